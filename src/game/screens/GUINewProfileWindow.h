/// @file
/// A new player profile: the player types a name; a free name makes a new
/// profile, current at once, and a taken one (in any letter case) leads to
/// the name-conflict message. Shown while no profile exists, its leave
/// button reads "Exit" and leads to the exit question.
#pragma once

#include "framework/GUIProfileWindowBases.h"
#include "game/screens/GUIMenuButton.h"
#include "game/screens/GUIMenuScreen.h"
#include "game/screens/GUIProfileNameEntry.h"

namespace GameFramework
{
class ProfileManagerBase;
}

namespace Pastrino
{

class GUINewProfileWindow : public GUIMenuScreen<GameFramework::GUINewProfileWindowBase>
{
public:
    static constexpr const char* kDescription = "window_new_profile";
    /// Leave, with no profile to go back to.
    static constexpr GameFramework::WindowResultCode kExit = 4;
    /// Leave, or a profile made.
    static constexpr GameFramework::WindowResultCode kDone = 5;
    static constexpr GameFramework::WindowResultCode kNameTaken = 9;

    GUINewProfileWindow(GUIMenuWindowManager* windows, GameFramework::GameAudio* audio, GameData* tables,
                        GUITools::GUIToolManager* tools, Nerovane::GUIWindow* parent,
                        GameFramework::ProfileManagerBase& profiles);

    using GUIMenuScreen::Show;
    /// With `clear` (not 0) the box is emptied; back from the name conflict it keeps the name typed.
    void Show(GameFramework::WindowResultCode code, int clear) override;
    void Update() override;

    const GUIProfileNameEntry& GetEntry() const { return entry; }
    const GUIMenuButton& GetLeave() const { return leaveButton; }

private:
    void Accept();

    GameFramework::ProfileManagerBase& profileManager;
    GUIProfileNameEntry entry;
    GUIMenuButton leaveButton;
    bool listWasEmpty = false;
};

} // namespace Pastrino
