/// @file
/// The demo's screens with behaviour of their own.
#include "DemoScreens.h"

#include "core/Timer.h"
#include "core/TimerManager.h"
#include "framework/GameAudio.h"
#include "framework/GameLogicBase.h"
#include "framework/HighScoresTable.h"
#include "framework/LevelEntries.h"
#include "framework/LevelManagerBase.h"
#include "framework/ProfileBase.h"
#include "framework/ProfileManagerBase.h"
#include "framework/ScoreKeeper.h"
#include "gui/GUIEditBox.h"
#include "tools/DataKeeper.h"
#include "tools/GUIBackgroundBase.h"
#include "tools/GUIButtonControl.h"
#include "tools/GUIControl.h"
#include "tools/GUIEditBoxControl.h"
#include "tools/GUITextControl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ShellDemo
{

namespace
{

// Widens char by char and decodes nothing, so it suits ASCII such as formatted numbers; a UTF-8
// character of several bytes would come out as several wrong ones.
std::wstring Wide(const std::string& text)
{
    return {text.begin(), text.end()};
}

std::wstring Number(std::int64_t value)
{
    return Wide(std::to_string(value));
}

/// Seconds with one decimal, as "12.5".
std::wstring Seconds(float seconds)
{
    char text[32];
    // snprintf never writes past the buffer: a longer text is cut at 31 characters and still ends
    // with a null.
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(seconds));
    return Wide(text);
}

// Without a timer manager a frame counts as zero seconds, so the logos would then wait for a
// click.
float FrameSeconds()
{
    const Nerovane::TimerManager* timers = Nerovane::TimerManager::Get();
    return timers != nullptr ? timers->frameTime : 0.0f;
}

} // namespace

void DemoLogosWindow::Show(GameFramework::WindowResultCode code)
{
    DescribedScreen::Show(code);
    // The wait starts again at each showing; otherwise a second showing would end on its first
    // frame.
    seconds = 0.0f;
}

void DemoLogosWindow::Updated()
{
    seconds += FrameSeconds();
    if (seconds >= kSeconds)
        result = 1;
}

void DemoLoadingWindow::Show(GameFramework::WindowResultCode code, GameTools::DataKeeper* tables)
{
    GUILoadingWindowBase::Show(code, tables);
    ShowScreen();
    // ShowSegments skips segments whose state already matches `lit`. Claiming that all ten are lit
    // makes the call with 0.0 switch off each one, whatever an earlier load left on.
    lit = kSegments;
    ShowSegments(0.0f);
}

void DemoLoadingWindow::Updated()
{
    // With no keeper there is nothing to load: the loop below is skipped and the full bar is shown
    // without touching the null pointer.
    if (contentTables == nullptr)
        done = true;
    for (int i = 0; i < kStepsPerFrame && !done; ++i)
    {
        contentTables->LoadStep();
        // Tested after each step, so that no further step runs on a complete keeper. With 20 extra
        // steps, loading is done once the step count reaches 121.
        done = contentTables->GetStep() >= contentTables->GetExtraSteps() + 101;
    }
    // A finished load passes exactly 1.0, since rounding down a progress of 0.99 would leave the
    // last segment dark.
    ShowSegments(done ? 1.0f : contentTables->GetProgress());
    if (done)
        result = 1;
}

void DemoLoadingWindow::ShowSegments(float progress)
{
    // Rounding down lights a segment only when its whole tenth is done: 0.37 gives 3.7, so
    // segments 0 to 2 are lit. The clamp keeps a progress outside 0 to 1 within the bar.
    const int wanted = std::clamp(static_cast<int>(std::floor(progress * kSegments)), 0, kSegments);
    for (int i = 0; i < kSegments; ++i)
    {
        // Only segments that change are touched: going from 3 lit to 5, just segments 3 and 4 pass
        // this test.
        if ((i < wanted) == (i < lit))
            continue;
        // The path starts with the screen's own name because this class serves both the "loading"
        // and the "level_loading" description.
        const std::string path = screen.GetName() + "/bar/segment_" + std::to_string(i);
        screen.EnableControl(path, i < wanted);
        if (i < wanted)
            screen.GetControl(path)->Show(true, false);
    }
    lit = wanted;
}

void DemoWelcomeWindow::Choose(const std::string& path, GameFramework::WindowResultCode code)
{
    if (code != 3)
        return DescribedScreen::Choose(path, code);
    const std::wstring& name = screen.GetEditBoxControl("welcome/panel/name")->GetEditBox()->GetText();
    // Returning without setting a result keeps the click from being reported, so the player can
    // type a name and try again.
    if (name.empty())
        return;
    // A name that is already known selects its profile instead of adding a second one.
    GameFramework::ProfileBase* profile = profileManager.FindProfile(name);
    if (profile == nullptr)
        profile = profileManager.AddProfile(name);
    // AddProfile can fail too; then the current profile, the list and the result stay as they
    // were.
    if (profile == nullptr)
        return;
    profileManager.SetCurrent(profile);
    profileManager.SaveList();
    // Set last, so that a reader of the result finds the player already current and the list
    // saved.
    result = code;
}

void DemoExitWindow::Choose(const std::string& path, GameFramework::WindowResultCode code)
{
    // The comparison and the && bind before the ?:, so only code 3 without a current profile turns
    // into 2; other codes pass unchanged.
    DescribedScreen::Choose(path, code == 3 && profileManager.GetCurrent() == nullptr ? 2 : code);
}

void DemoMainMenuWindow::Show(GameFramework::WindowResultCode code)
{
    DescribedScreen::Show(code);
    // Asked at each showing, because the current player may have changed since the last one;
    // without a player the name is empty.
    const GameFramework::ProfileBase* profile = profileManager.GetCurrent();
    screen.GetTextControl("main_menu/panel/player")
        ->SetVariable(L"name", profile != nullptr ? profile->GetName() : L"");
}

DemoOptionsWindow::DemoOptionsWindow(const ScreenContext& context, Nerovane::EngineSettings& settings,
                                     GameFramework::GameAudio& gameAudio,
                                     GameFramework::ProfileManagerBase& profiles)
    : DescribedScreen(context, "options", settings, gameAudio, profiles)
{
    for (const auto& [width, height] : {std::pair{800, 600}, {1024, 768}, {1280, 1024}})
        AddVideoMode(width, height);
}

void DemoOptionsWindow::Choose(const std::string& path, GameFramework::WindowResultCode code)
{
    // Decided by path and not by code: a result button other than "ok" counts as cancelling. The
    // volumes need restoring because the volume buttons change the audio at once.
    if (path == "options/panel/ok")
        Apply();
    else
        RestoreVolumes();
    result = code;
}

// Polls a button that needs no "result" attribute and so never reaches Choose. HasControl is asked
// first, so a description may leave the button out.
bool DemoOptionsWindow::Clicked(const std::string& name) const
{
    const std::string path = "options/panel/" + name;
    return screen.HasControl(GUITools::GUIWindowBase::ButtonControls, path) &&
           IsClicked(*screen.GetButtonControl(path));
}

void DemoOptionsWindow::Updated()
{
    const int count = static_cast<int>(GetVideoModes().size());
    // The count check prevents a division by zero. The choice wraps around: with three modes, 2 is
    // followed by 0, and an unset -1 also leads to 0.
    if (Clicked("mode") && count > 0)
        selected = (selected + 1) % count;
    if (Clicked("full_screen"))
        fullScreen = !fullScreen;
    // The limits hold for volumes off the 0.25 grid as well: 0.1 goes down to 0.0, and 0.9 goes up
    // to 1.0.
    if (Clicked("sound_down"))
        audio.SetSoundVolume(std::max(audio.GetSoundVolume() - kVolumeStep, 0.0f));
    if (Clicked("sound_up"))
        audio.SetSoundVolume(std::min(audio.GetSoundVolume() + kVolumeStep, 1.0f));
    ShowChoice();
}

void DemoOptionsWindow::ShowChoice()
{
    // The selection may match no listed mode; the label is then empty instead of read from outside
    // the list.
    const bool listed = selected >= 0 && selected < static_cast<int>(GetVideoModes().size());
    GUITools::GUITextControl& mode = *screen.GetTextControl("options/panel/mode/label");
    mode.SetVariable(L"mode",
                     listed ? Wide(GetVideoModes()[static_cast<std::size_t>(selected)]->label) : L"");
    screen.GetTextControl("options/panel/full_screen/label")
        ->SetVariable(L"state", fullScreen ? L"on" : L"off");
    screen.GetTextControl("options/panel/volume")
        ->SetVariable(L"volume", Number(std::lround(audio.GetSoundVolume() * 100.0f)));
}

void DemoHighScoresWindow::Show(GameFramework::WindowResultCode code,
                                const GameFramework::HighScoreEntry* entry)
{
    GUIHighScoresWindowBase::Show(code, entry);
    ShowScreen();
    const auto& entries = highScores.GetEntries();
    for (int line = 0; line < kLines; ++line)
    {
        std::wstring text;
        if (static_cast<std::size_t>(line) < entries.size())
        {
            const GameFramework::HighScoreEntry& shown = *entries[static_cast<std::size_t>(line)];
            // The second entry with 300 points reads "2. Player  300  *" if it is the new one, and
            // lacks the star otherwise.
            text = Number(line + 1) + L". " + shown.name + L"  " + Number(shown.score) +
                   (IsNewEntry(shown) ? L"  *" : L"");
        }
        screen.GetTextControl("high_scores/panel/line_" + std::to_string(line))->SetString(text);
    }
}

DemoLevelWindow::DemoLevelWindow(const ScreenContext& context, bool& fullScreenSetting,
                                 GameFramework::ProfileManagerBase& profiles,
                                 GUITools::GUIBackgroundBase& levelBackground)
    : DescribedScreen(context, "level", fullScreenSetting, profiles), background(levelBackground)
{
}

void DemoLevelWindow::Show(GameFramework::WindowResultCode code, GameFramework::GameLogicBase* level)
{
    GUIGameLogicWindowBase::Show(code, level);
    ShowScreen();
    // The background is no part of the described screen, so Show and Hide have to switch it along
    // with the window.
    background.SetVisible(true, false, 0.0f);
}

void DemoLevelWindow::Hide()
{
    DescribedScreen::Hide();
    background.SetVisible(false, false, 0.0f);
}

void DemoLevelWindow::Choose(const std::string& path, GameFramework::WindowResultCode code)
{
    // A click while the window is inactive is dropped, not kept for later.
    if (active)
        DescribedScreen::Choose(path, code);
}

void DemoLevelWindow::Updated()
{
    background.Update();
    // The background is updated even without a level, but the score and time then keep their last
    // text.
    if (levelLogic == nullptr)
        return;
    GUITools::GUITextControl& hud = *screen.GetTextControl("level/hud");
    hud.SetVariable(L"score", Number(levelLogic->GetScoreKeeper().score));
    hud.SetVariable(L"time", Seconds(levelLogic->GetTimer().GetTime()));
}

void DemoLevelCompleteWindow::Show(GameFramework::WindowResultCode code, const GameFramework::LevelEntry& won,
                                   float seconds)
{
    GUILevelCompleteWindowBase::Show(code, won, seconds);
    ShowScreen();
    GUITools::GUITextControl& summary = *screen.GetTextControl("level_complete/panel/summary");
    // Stage and level count from zero, while the player sees them from one.
    summary.SetVariable(L"stage", Number(stage + 1));
    summary.SetVariable(L"level", Number(level + 1));
    summary.SetVariable(L"time", Seconds(time));
}

void DemoLevelCompleteWindow::Choose(const std::string& path, GameFramework::WindowResultCode code)
{
    // In a stage of three levels, level 2 gives 3 >= 3, so "next" (13) becomes 21. Other codes
    // pass unchanged.
    const bool lastOfStage = level + 1 >= levelManager.GetLevelCount(stage);
    DescribedScreen::Choose(path, code == 13 && lastOfStage ? 21 : code);
}

void DemoStageCompleteWindow::Choose(const std::string& path, GameFramework::WindowResultCode code)
{
    // The same test one step up: with two stages, stage 1 gives 2 >= 2 and 13 becomes 22.
    const bool lastStage = stage + 1 >= levelManager.GetStageCount();
    DescribedScreen::Choose(path, code == 13 && lastStage ? 22 : code);
}

void DemoNewProfileWindow::Show(GameFramework::WindowResultCode code, int variant)
{
    GUINewProfileWindowBase::Show(code, variant);
    // DescribedScreen shows the screen itself only in the Show that takes just a code, so an
    // overload with more arguments must call ShowScreen. Without it `shown` would not be set here,
    // and the buttons would go unread.
    ShowScreen();
}

void DemoRenameProfileWindow::Show(GameFramework::WindowResultCode code, bool takeName,
                                   const std::wstring& name)
{
    GUIRenameProfileWindowBase::Show(code, takeName, name);
    ShowScreen();
}

void DemoDeleteProfileWindow::Show(GameFramework::WindowResultCode code, const std::wstring& name)
{
    GUIDeleteProfileWindowBase::Show(code, name);
    ShowScreen();
}

} // namespace ShellDemo
