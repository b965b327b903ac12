/// @file
/// The window that stays on screen while a day is played: the day's money,
/// the buttons for the in-day menu, minimising and closing, the full-screen
/// box, the pause and menu keys, the picture that fades over the café as the
/// day begins, and the statistics lines that "d_show_statistics" turns on.
/// It shows and hides at once, outside the one-at-a-time menu windows.
#pragma once

#include "framework/GUIGameLogicWindowBase.h"
#include "game/screens/GUITransitionPicture.h"
#include "tools/GUIWindowBase.h"

#include <memory>

namespace GUITools
{
class GUIButtonControl;
class GUICheckBoxControl;
class GUITextControl;
class GUIWindowControl;
} // namespace GUITools

namespace Pastrino
{

class GameData;

class GUIGameLogicWindow : public GameFramework::GUIGameLogicWindowBase, public GUITools::GUIWindowBase
{
public:
    static constexpr const char* kDescription = "window_game_logic";
    /// The statistics lines, from the top one down.
    static constexpr float kStatisticsX = 8.0f;
    static constexpr float kStatisticsTop = 512.0f;
    static constexpr float kStatisticsLineStep = 15.0f;

    GUIGameLogicWindow(bool& fullScreenSetting, GameFramework::ProfileManagerBase& profiles, GameData* dataKeeper,
                       GUITools::GUIToolManager* tools, Nerovane::GUIWindow* parent);

    using GUIGameLogicWindowBase::Show;
    using GUIWindowBase::Show;
    /// Active, the box set to the full-screen flag, the window on screen and the picture's fade restarted.
    void Show(GameFramework::WindowResultCode code, GameFramework::GameLogicBase* level) override;
    void Hide() override;
    /// The menu and close buttons take input only while active.
    void SetActive(bool value) override;
    /// One update for both bases.
    void Update() override;

    const GUITransitionPicture& GetTransitionPicture() const { return transition; }
    Nerovane::GUIWindow* GetStatisticsWindow() const { return statisticsWindow.get(); }

private:
    void ToggleFullScreen();
    void QueueStatistics() const;
    void ShowMoney() const;
    GameFramework::WindowResultCode ChosenResult() const;

    GUITools::GUIWindowControl* rootControl = nullptr;
    GUITools::GUIButtonControl* menuButton = nullptr;
    GUITools::GUIButtonControl* minimizeButton = nullptr;
    GUITools::GUIButtonControl* closeButton = nullptr;
    GUITools::GUICheckBoxControl* fullScreenBox = nullptr;
    GUITools::GUITextControl* moneyText = nullptr;
    std::unique_ptr<Nerovane::GUIWindow, RegisteredWindowRelease> statisticsWindow;
    GUITransitionPicture transition;
};

} // namespace Pastrino
