/// @file
/// The questions the day's menu asks: whether to leave the day for the main
/// menu, and whether to start it again. "no" goes back to the menu (16);
/// "yes" hides the question at once, fades the scene-change picture in over
/// the day and answers half a second later, once, while the picture covers
/// the screen (leave 3, restart 13). The picture then fades out over the
/// main menu, or stays until the day has started again.
#pragma once

#include "framework/GUIPlainWindowBases.h"
#include "game/screens/GUIDialogFaders.h"
#include "game/screens/GUIMenuButton.h"
#include "game/screens/GUIMenuScreen.h"
#include "game/screens/GUITransitionPicture.h"

namespace Pastrino
{

template <class FrameworkBase> class GUIGameLogicQuestion : public GUIMenuScreen<FrameworkBase>
{
public:
    static constexpr GameFramework::WindowResultCode kNo = 16;

    using GUIMenuScreen<FrameworkBase>::Show;
    /// The backdrop at full strength at once: the menu that asked left it so.
    void Show(GameFramework::WindowResultCode code) override;
    /// Only while shown: towards the main menu the backdrop fades quickly, else it holds.
    void Hide() override;
    /// The picture first, even once hidden; then the buttons while visible.
    void Update() override;

    const GUIDialogFaders& GetFaders() const { return faders; }
    const GUITransitionPicture& GetPicture() const { return picture; }

protected:
    /// `yes`: the answer after the picture; `holdPicture`: opaque until it hides rather than fading out.
    GUIGameLogicQuestion(const char* description, GameFramework::WindowResultCode yes, bool holdPicture,
                         GUIMenuWindowManager* manager, GameFramework::GameAudio* audio, GameData* tables,
                         GUITools::GUIToolManager* tools, Nerovane::GUIWindow* parent);

private:
    void UpdatePicture();

    GameFramework::WindowResultCode yesAnswer;
    bool holdPicture;
    GUIDialogFaders faders;
    GUIMenuButton noButton;
    GUIMenuButton yesButton;
    GUITransitionPicture picture;
    /// Whether the answer after the picture has been given.
    bool done = true;
};

class GUIGameLogicMenuExitWindow : public GUIGameLogicQuestion<GameFramework::GUIGameLogicMenuExitWindowBase>
{
public:
    static constexpr const char* kDescription = "window_game_logic_menu_exit";
    static constexpr GameFramework::WindowResultCode kLeave = 3;

    GUIGameLogicMenuExitWindow(GUIMenuWindowManager* manager, GameFramework::GameAudio* audio, GameData* tables,
                               GUITools::GUIToolManager* tools, Nerovane::GUIWindow* parent);
};

class GUIGameLogicRestartWindow : public GUIGameLogicQuestion<GameFramework::GUIGameLogicRestartWindowBase>
{
public:
    static constexpr const char* kDescription = "window_game_logic_restart";
    static constexpr GameFramework::WindowResultCode kRestart = 13;

    GUIGameLogicRestartWindow(GUIMenuWindowManager* manager, GameFramework::GameAudio* audio, GameData* tables,
                              GUITools::GUIToolManager* tools, Nerovane::GUIWindow* parent);
};

} // namespace Pastrino
