/// @file
/// The main menu: start, high scores, options, change player and exit, under
/// a title that greets the current player. Its buttons stay disabled from
/// its show until its frame is on screen, so no click reaches a menu that is
/// still waiting for the previous one to hide.
#pragma once

#include "framework/GUIPlainWindowBases.h"
#include "game/screens/GUIMenuButton.h"
#include "game/screens/GUIMenuScreen.h"

#include <array>

namespace GameFramework
{
class ProfileManagerBase;
}

namespace Pastrino
{

class GUIMainMenuWindow : public GUIMenuScreen<GameFramework::GUIMainMenuWindowBase>
{
public:
    static constexpr const char* kDescription = "window_main_menu";
    static constexpr GameFramework::WindowResultCode kChangePlayer = 5;
    static constexpr GameFramework::WindowResultCode kStart = 24;
    static constexpr GameFramework::WindowResultCode kHighScores = 10;
    static constexpr GameFramework::WindowResultCode kOptions = 11;
    static constexpr GameFramework::WindowResultCode kExit = 4;

    /// The buttons in the order their titles follow their states.
    enum Button
    {
        kStartButton,
        kHighScoresButton,
        kOptionsButton,
        kChangePlayerButton,
        kExitButton,
        kButtonCount
    };

    GUIMainMenuWindow(GUIMenuWindowManager* windows, GameFramework::GameAudio* audio, GameData* tables,
                      GUITools::GUIToolManager* tools, Nerovane::GUIWindow* parent,
                      const GameFramework::ProfileManagerBase& profiles);

    using GUIMenuScreen::Show;
    /// The greeting names the current player; the buttons wait for the frame.
    void Show(GameFramework::WindowResultCode code) override;
    void Update() override;

    const GUIMenuButton& GetButton(Button button) const { return buttons[button]; }

private:
    void FollowFrame() const;
    void ReadButtons();

    const GameFramework::ProfileManagerBase& profileManager;
    std::array<GUIMenuButton, kButtonCount> buttons;
};

} // namespace Pastrino
