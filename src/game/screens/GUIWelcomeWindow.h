/// @file
/// The first run's welcome: the new player types a name and becomes the
/// first profile, or leaves for the exit question.
#pragma once

#include "framework/GUIPlainWindowBases.h"
#include "game/screens/GUIMenuButton.h"
#include "game/screens/GUIMenuScreen.h"
#include "game/screens/GUIProfileNameEntry.h"

namespace Pastrino
{

class GUIWelcomeWindow : public GUIMenuScreen<GameFramework::GUIWelcomeWindowBase>
{
public:
    static constexpr const char* kDescription = "window_welcome";
    static constexpr GameFramework::WindowResultCode kLeave = 4;
    static constexpr GameFramework::WindowResultCode kAccepted = 3;

    GUIWelcomeWindow(GUIMenuWindowManager* windows, GameFramework::GameAudio* audio, GameData* tables,
                     GUITools::GUIToolManager* tools, Nerovane::GUIWindow* parent,
                     GameFramework::ProfileManagerBase& profiles);

    using GUIMenuScreen::Show;
    /// The box emptied.
    void Show(GameFramework::WindowResultCode code) override;
    void Update() override;

    const GUIProfileNameEntry& GetEntry() const { return entry; }

private:
    GameFramework::ProfileManagerBase& profileManager;
    GUIProfileNameEntry entry;
    GUIMenuButton leaveButton;
};

} // namespace Pastrino
