/// @file
/// The dialogs over a day that only answer: the pause screen (resume) and
/// the question whether to quit the program (no resumes, quit leaves). Their
/// backdrop fades in with them and away when play resumes; the frame keeps
/// full strength until it is gone.
#pragma once

#include "framework/GUIPlainWindowBases.h"
#include "game/screens/GUIDialogFaders.h"
#include "game/screens/GUIMenuButton.h"
#include "game/screens/GUIMenuScreen.h"

namespace Pastrino
{

/// A dialog over the day whose backdrop fades in on show and out on hide.
template <class FrameworkBase> class GUIGameLogicDialog : public GUIMenuScreen<FrameworkBase>
{
public:
    GUIGameLogicDialog(const char* description, GUIMenuWindowManager* manager, GameFramework::GameAudio* audio,
                       GameData* tables, GUITools::GUIToolManager* tools, Nerovane::GUIWindow* parent);

    using GUIMenuScreen<FrameworkBase>::Show;
    void Show(GameFramework::WindowResultCode code) override;
    void Hide() override;

    const GUIDialogFaders& GetFaders() const { return faders; }

protected:
    GUIDialogFaders faders;
};

class GUIGameLogicPauseWindow : public GUIGameLogicDialog<GameFramework::GUIGameLogicPauseWindowBase>
{
public:
    static constexpr const char* kDescription = "window_game_logic_pause";
    static constexpr GameFramework::WindowResultCode kResume = 19;

    GUIGameLogicPauseWindow(GUIMenuWindowManager* manager, GameFramework::GameAudio* audio, GameData* tables,
                            GUITools::GUIToolManager* tools, Nerovane::GUIWindow* parent);

    void Update() override;

private:
    GUIMenuButton resumeButton;
};

class GUIGameLogicGameExitWindow : public GUIGameLogicDialog<GameFramework::GUIGameLogicGameExitWindowBase>
{
public:
    static constexpr const char* kDescription = "window_game_logic_game_exit";
    static constexpr GameFramework::WindowResultCode kResume = 19;
    static constexpr GameFramework::WindowResultCode kQuit = 23;

    GUIGameLogicGameExitWindow(GUIMenuWindowManager* manager, GameFramework::GameAudio* audio, GameData* tables,
                               GUITools::GUIToolManager* tools, Nerovane::GUIWindow* parent);

    void Update() override;

private:
    GUIMenuButton noButton;
    GUIMenuButton quitButton;
};

} // namespace Pastrino
