/// @file
/// The main menu.
#include "game/screens/GUIMainMenuWindow.h"

#include "framework/ProfileBase.h"
#include "framework/ProfileManagerBase.h"
#include "gui/GUIButton.h"
#include "tools/GUITextControl.h"
#include "tools/GUIWindowControl.h"

namespace Pastrino
{

namespace
{

// Turns the clicks on five described buttons into the window's result code. The constructor looks
// the buttons up by these paths, which must stay in the order of the `Button` enum because its
// values index the array. Show disables them all; while the window is visible, each Update clears
// the result, lets the buttons and titles follow the frame and the mouse, and then reads the
// clicks.
constexpr std::array<const char*, GUIMainMenuWindow::kButtonCount> kButtonPaths{
    "/window/start", "/window/high_scores", "/window/options", "/window/change_player", "/window/exit"};

// Any state but hover and pressed, disabled included, gets the plain font. An absent button reads
// as disabled and so falls here too.
const char* TitleFont(std::int32_t state)
{
    if (state == Nerovane::kButtonHover)
        return "main_menu_1";
    if (state == Nerovane::kButtonPressed)
        return "main_menu_2";
    return "main_menu_0";
}

} // namespace

GUIMainMenuWindow::GUIMainMenuWindow(GUIMenuWindowManager* windows, GameFramework::GameAudio* audio,
                                     GameData* tables, GUITools::GUIToolManager* tools,
                                     Nerovane::GUIWindow* parent,
                                     const GameFramework::ProfileManagerBase& profiles)
    : GUIMenuScreen(kDescription, windows, audio, tables, tools, parent), profileManager(profiles)
{
    for (std::size_t i = 0; i < buttons.size(); ++i)
        buttons[i] = GUIMenuButton(*this, name + kButtonPaths[i], true);
}

void GUIMainMenuWindow::Show(GameFramework::WindowResultCode code)
{
    GUIMenuScreen::Show(code);
    const GameFramework::ProfileBase* current = profileManager.GetCurrent();
    // The title may be missing from the description, and with no current player the name is set to
    // empty, replacing one left from an earlier show.
    if (GetTitleControl() != nullptr)
        GetTitleControl()->SetVariable(L"PROFILE_NAME",
                                       current != nullptr ? current->GetName() : std::wstring());
    // FollowFrame enables them again once the frame is visible.
    for (const GUIMenuButton& button : buttons)
        button.SetEnabled(false);
}

void GUIMainMenuWindow::Update()
{
    GUIMenuScreen::Update();
    if (!IsVisible())
        return;
    FollowFrame();
    ReadButtons();
}

void GUIMainMenuWindow::FollowFrame() const
{
    // A description without a frame has nothing to wait for.
    const bool frameVisible = GetFrameControl() == nullptr || GetFrameControl()->IsVisible();
    for (const GUIMenuButton& button : buttons)
    {
        // The state is read before SetEnabled below, so a title shows a button's enabling one
        // update later.
        button.SetTitleFont(TitleFont(button.GetState()));
        button.SetEnabled(frameVisible);
    }
}

void GUIMainMenuWindow::ReadButtons()
{
    // Every button is tested and a later one overwrites the result, so the order here is the
    // precedence: start and options clicked in one frame give 11, and exit beats all the others.
    if (buttons[kChangePlayerButton].IsClicked())
        result = kChangePlayer;
    if (buttons[kStartButton].IsClicked())
        result = kStart;
    if (buttons[kHighScoresButton].IsClicked())
        result = kHighScores;
    if (buttons[kOptionsButton].IsClicked())
        result = kOptions;
    if (buttons[kExitButton].IsClicked())
        result = kExit;
}

} // namespace Pastrino
