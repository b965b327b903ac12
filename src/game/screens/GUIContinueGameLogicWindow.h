/// @file
/// The choice between continuing a saved game, starting it again and going
/// back. Its show answers "start again" at once, so the game's handler
/// starts the profile anew in the same pass and the window is never drawn.
#pragma once

#include "framework/GUIPlainWindowBases.h"
#include "game/screens/GUIMenuButton.h"
#include "game/screens/GUIMenuScreen.h"

namespace GameFramework
{
class ProfileManagerBase;
}

namespace Pastrino
{

class GUIContinueGameLogicWindow : public GUIMenuScreen<GameFramework::GUIContinueGameLogicWindowBase>
{
public:
    static constexpr const char* kDescription = "window_continue_game_logic";
    static constexpr GameFramework::WindowResultCode kContinue = 14;
    static constexpr GameFramework::WindowResultCode kStartAgain = 13;
    static constexpr GameFramework::WindowResultCode kBack = 3;

    GUIContinueGameLogicWindow(GUIMenuWindowManager* windows, GameFramework::GameAudio* audio,
                               GameData* tables, GUITools::GUIToolManager* tools, Nerovane::GUIWindow* parent,
                               const GameFramework::ProfileManagerBase& profiles);

    using GUIMenuScreen::Show;
    /// Answers "start again" in this pass; the texts show the saved level ("stage-level", from 1) and score.
    void Show(GameFramework::WindowResultCode code) override;
    void Update() override;

private:
    const GameFramework::ProfileManagerBase& profileManager;
    GUITools::GUITextControl* levelText = nullptr;
    GUITools::GUITextControl* scoreText = nullptr;
    GUIMenuButton continueButton;
    GUIMenuButton startAgainButton;
    GUIMenuButton backButton;
};

} // namespace Pastrino
