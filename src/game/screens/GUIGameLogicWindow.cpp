/// @file
/// The day's heads-up window.
#include "game/screens/GUIGameLogicWindow.h"

#include "core/Config.h"
#include "core/NumberText.h"
#include "core/TimerManager.h"
#include "core/Timer.h"
#include "core/Window.h"
#include "framework/GameLogicBase.h"
#include "game/screens/GUIMenuWindow.h"
#include "game/simulation/Finances.h"
#include "game/simulation/GameData.h"
#include "game/simulation/GameLogic.h"
#include "gui/GUIButton.h"
#include "gui/GUICheckBox.h"
#include "gui/GUIManager.h"
#include "gui/GUIWindow.h"
#include "input/Controls.h"
#include "platform/win32/User32.h"
#include "render/ModelManager.h"
#include "tools/GUIButtonControl.h"
#include "tools/GUIFontTool.h"
#include "tools/GUITextControl.h"
#include "tools/GUIWindowControl.h"

#include <string>

namespace Pastrino
{

namespace
{

// Runs the window shown during a day: each update refreshes both bases and the fading picture,
// then, with a visible window and a level set, handles the minimise button and the full-screen
// box, draws the statistics and the money, and turns clicks and keys into a result code. Only that
// last step depends on the window being active. The full-screen flag is shared with the
// configuration, so the check box is a copy that is set again from the flag on show and during a
// mode change.
constexpr const char* kWindowModeCommand = "v_window_change_mode";
constexpr const char* kStatisticsVariable = "d_show_statistics";
constexpr std::int32_t kStatisticsLayerOrder = 20;
constexpr GameFramework::WindowResultCode kCloseResult = 4;
constexpr GameFramework::WindowResultCode kPauseResult = 15;
constexpr GameFramework::WindowResultCode kMenuResult = 16;

// A control that was not found counts as not clicked, so callers need no null check of their own.
bool IsClicked(const GUITools::GUIButtonControl* control)
{
    return control != nullptr && control->GetButton()->IsClicked();
}

bool IsClicked(const GUITools::GUICheckBoxControl* control)
{
    return control != nullptr && control->GetCheckBox()->IsClicked();
}

bool IsKeyPressed(const char* key)
{
    const Nerovane::Controls* controls = Nerovane::Controls::Get();
    return controls != nullptr && controls->IsKeyPressed(key);
}

// The keyboard shortcuts are ignored while this list holds a window, so a key meant for that
// window does not also pause the day or open the menu.
bool IsModalListEmpty()
{
    return Nerovane::GUIManager::Get()->modal.empty();
}

// Each char becomes one wide character without decoding, which is right for plain ASCII such as
// the digits passed in here, but not for multi-byte text.
std::wstring Widen(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

} // namespace

// The controls are looked up once by their path under the window's name, and any of them may be
// null afterwards. Members are initialised in the order of the class declaration, so rootControl
// has to stay declared ahead of statisticsWindow, which takes it as parent and falls back to
// ownWindow.
GUIGameLogicWindow::GUIGameLogicWindow(bool& fullScreen, GameFramework::ProfileManagerBase& profiles,
                                       GameData* keeper, GUITools::GUIToolManager* tools,
                                       Nerovane::GUIWindow* parent)
    : GUIGameLogicWindowBase(fullScreen, profiles), GUIWindowBase(keeper, tools, parent, kDescription),
      rootControl(GetWindowControl(name)), menuButton(GetButtonControl(name + "/menu")),
      minimizeButton(GetButtonControl(name + "/minimize")), closeButton(GetButtonControl(name + "/close")),
      fullScreenBox(GetCheckBoxControl(name + "/fullscreen")), moneyText(GetTextControl(name + "/money/text_right")),
      statisticsWindow(Nerovane::GUIManager::Get()->CreateWindow(
          rootControl != nullptr ? rootControl->GetWindow() : ownWindow, Nerovane::kWindowShown)),
      transition(*keeper, parent)
{
    statisticsWindow->SetLayer(kStatisticsLayerOrder);
    GUIMenuWindow::ApplyAdditionalLogos(*this, keeper);
}

void GUIGameLogicWindow::Show(GameFramework::WindowResultCode code, GameFramework::GameLogicBase* level)
{
    GUIGameLogicWindowBase::Show(code, level);
    GUIWindowBase::Show(true);
    if (fullScreenBox != nullptr)
        fullScreenBox->GetCheckBox()->checked = fullScreen;
    transition.Restart();
}

void GUIGameLogicWindow::Hide()
{
    GUIGameLogicWindowBase::Hide();
    GUIWindowBase::Show(false);
}

void GUIGameLogicWindow::SetActive(bool value)
{
    GUIGameLogicWindowBase::SetActive(value);
    // The minimise button and the full-screen box are left out on purpose of this list: Update
    // handles them whether the window is active or not.
    for (const GUITools::GUIButtonControl* button : {menuButton, closeButton})
        if (button != nullptr)
            button->GetButton()->SetEnabled(value);
}

void GUIGameLogicWindow::Update()
{
    GUIGameLogicWindowBase::Update();
    GUIWindowBase::Update();
    transition.UpdateFadeInAndOut();
    // This comes before the visibility check, so the box follows a mode change even while the
    // window is hidden.
    if (GameFramework::IsWindowModeChanging() && fullScreenBox != nullptr)
        fullScreenBox->GetCheckBox()->checked = fullScreen;
    // QueueStatistics reads the level's timer without a check of its own and relies on this return
    // when no level is set.
    if (rootControl == nullptr || !rootControl->IsVisible() || levelLogic == nullptr)
        return;
    if (IsClicked(minimizeButton))
        PostMessageA(Nerovane::Window::Get()->handle, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    if (IsClicked(fullScreenBox))
        ToggleFullScreen();
    QueueStatistics();
    ShowMoney();
    // The result is written on every active update, with 0 when nothing was chosen, so an earlier
    // choice does not linger. While inactive it keeps its last value.
    if (active)
        result = ChosenResult();
}

void GUIGameLogicWindow::ToggleFullScreen()
{
    // The box has already flipped when its click is reported, so its state is the wanted mode. The
    // setting must be written before the save, or the old mode would be stored.
    fullScreen = fullScreenBox->GetCheckBox()->checked;
    fullScreenSetting = fullScreen;
    Nerovane::Config* config = Nerovane::Config::Get();
    config->Save();
    // The game base completes the switch: the renderer changes mode two frames later.
    config->SetCommandIdle(kWindowModeCommand, false);
}

void GUIGameLogicWindow::QueueStatistics() const
{
    if (Nerovane::TextToInt(Nerovane::Config::Get()->GetValueString(kStatisticsVariable).c_str()) == 0)
        return;
    const std::int32_t font = fontTool != nullptr ? fontTool->FindFont("console") : -1;
    const std::wstring lines[] = {
        L"FPS: " + std::to_wstring(Nerovane::TimerManager::Get()->framesPerSecond),
        L"Model count: " + std::to_wstring(Nerovane::ModelManager::Get()->models.GetCount()),
        L"Triangle count: " + std::to_wstring(Nerovane::ModelManager::Get()->totalPrimitives),
        L"Time: " + Widen(std::to_string(levelLogic->GetTimer().GetTime())),
    };
    // The lines run downwards from the top one: 512, 497, 482 and 467.
    float y = kStatisticsTop;
    for (const std::wstring& line : lines)
    {
        statisticsWindow->AddText({kStatisticsX, y}, Nerovane::ColourRGBA{1.0f, 1.0f, 1.0f, 1.0f}, 0, font, line);
        y -= kStatisticsLineStep;
    }
}

void GUIGameLogicWindow::ShowMoney() const
{
    // A level of another type gives null here, and the money text then keeps what it showed
    // before.
    const auto* day = dynamic_cast<const GameLogic*>(levelLogic);
    if (moneyText == nullptr || day == nullptr)
        return;
    moneyText->SetVariable(L"MONEY", std::to_wstring(static_cast<std::uint32_t>(day->GetFinances().money)));
}

// The tests run from weakest to strongest and a later one overwrites an earlier: with P and ESCAPE
// in the same update the menu code 16 wins over the pause code 15. The menu button works even
// while a modal window is listed, unlike the keys. Without any input the answer is 0.
GameFramework::WindowResultCode GUIGameLogicWindow::ChosenResult() const
{
    GameFramework::WindowResultCode chosen = 0;
    if (IsClicked(closeButton))
        chosen = kCloseResult;
    if (IsModalListEmpty() && (IsKeyPressed("SPACE") || IsKeyPressed("P")))
        chosen = kPauseResult;
    if ((IsModalListEmpty() && IsKeyPressed("ESCAPE")) || IsClicked(menuButton))
        chosen = kMenuResult;
    return chosen;
}

} // namespace Pastrino
