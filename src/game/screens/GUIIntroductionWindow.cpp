/// @file
/// The opening comic and its script.
#include "game/screens/GUIIntroductionWindow.h"

#include "framework/GameAudio.h"
#include "gui/GUIFont.h"
#include "gui/GUIManager.h"
#include "gui/GUIModel.h"
#include "gui/GUIWindow.h"
#include "input/Controls.h"
#include "render/AnimationControl.h"
#include "tools/GUIBackgroundLayer.h"
#include "tools/GUIFontTool.h"
#include "tools/GUITextControl.h"
#include "tools/GUITextTool.h"
#include "tools/GUIToolManager.h"
#include "tools/GUIWindowControl.h"

#include <algorithm>
#include <array>
#include <utility>

namespace Pastrino
{

namespace
{

/// One balloon of the script: its control, its text, the text's rectangle and the click symbol's place.
struct ComicBalloon
{
    // ShowBalloon looks this name up under the window's name. Two entries may share a control, as
    // indexes 1 and 3 do, provided that the first is clicked away before the second is shown.
    const char* control;
    const char* key;
    // Read as x, y, width and height: the first two go to the text control's position, the last
    // two to its size.
    std::array<float, 4> text;
    std::array<float, 2> mouse;
};

// The index is what the script passes to ShowBalloon, so moving an entry changes which step shows
// it.
constexpr std::array<ComicBalloon, 8> kBalloons{{
    {"comics_balloon_160", "introduction/balloon_0", {209, 401, 207, 85}, {178, 375}},
    {"comics_balloon_175_1", "introduction/balloon_1", {335, 394, 252, 105}, {306, 364}},
    {"comics_balloon_175_0", "introduction/balloon_2", {161, 243, 206, 86}, {132, 211}},
    {"comics_balloon_175_1", "introduction/balloon_3", {335, 394, 252, 105}, {306, 366}},
    {"comics_balloon_250_0", "introduction/balloon_4", {219, 423, 254, 105}, {456, 398}},
    {"comics_balloon_250_1", "introduction/balloon_5", {539, 235, 206, 85}, {509, 204}},
    {"comics_balloon_300", "introduction/balloon_6", {356, 469, 208, 85}, {549, 443}},
    {"comics_balloon_382", "introduction/balloon_7", {268, 392, 215, 94}, {240, 368}},
}};

/// A balloon takes no click in its first half second, and the next step waits as long after one.
constexpr float kClickDelay = 0.5f;
/// The title page's hint: it appears after 1.5 s; a key puts the clock at 2.5 s, from where it fades out,
/// and the page turns at 3.6 s.
constexpr float kHintStart = 1.5f;
constexpr float kHintClicked = 2.5f;
constexpr float kHintDone = 3.6f;
constexpr const char* kHintKey = "common/hit_mouse_button";
constexpr const char* kHintFont = "common";
constexpr std::pair<float, float> kHintOffset{0.0f, 5.0f};
constexpr std::pair<float, float> kOverlaySize{800.0f, 600.0f};

constexpr const char* kFaderName = "fader";
/// The last page's fade: its panel and the page out at this speed, the page 1.25 s after the panel.
constexpr float kPageHideSpeed = 0.67f;
// At speed 0.67 a full fade takes about 1.5 s, so the page is gone about 2.75 s after the start.
// Step 28 waits 3.1 s and must stay longer than that sum.
constexpr float kPageHideOffset = 1.25f;
/// The figure of the last page loops between these frames of its panel's model.
constexpr std::int32_t kLoopRange = 2;
constexpr std::uint32_t kLoopFirst = 4;
constexpr std::uint32_t kLoopLast = 5;

// Without a Controls object this is false, so the script stops at the title hint and at each
// balloon instead of running through them.
bool AnyKeyPressed()
{
    const Nerovane::Controls* controls = Nerovane::Controls::Get();
    return controls != nullptr && controls->AnyKeyPressed();
}

// Accepts null because the controls come from lookups by name; a missing picture then costs only
// its display, and the script goes on.
void StartHiding(GUITools::GUIControl* control)
{
    if (control != nullptr)
        control->Show(false, true);
}

} // namespace

GUIIntroductionWindow::GUIIntroductionWindow(Nerovane::GUIWindow* parent, GameFramework::GameAudio* audio,
                                             ProfileManager& profiles, GameTools::DataKeeper* keeper,
                                             GUITools::GUIToolManager* tools)
    : GUIWindowBase(keeper, tools, parent, kDescription), audioPlayer(audio), profileManager(profiles)
{
    // One text control and one click symbol serve all the balloons: ShowBalloon moves them and
    // sets the new text.
    balloonText = GetTextControl(name + "/comics_balloon_text");
    mouse = Control("comics_mouse");
    // The hint is drawn into this separate window, a child of the same parent, and not into a
    // control of the description.
    overlay = Nerovane::GUIManager::Get()->CreateWindow(Nerovane::kWindowShown, {0.0f, 0.0f}, kOverlaySize,
                                                         nullptr, nullptr, parent);
    overlay->SetLayer(kOverlayLayer);
}

GUIIntroductionWindow::~GUIIntroductionWindow()
{
    Nerovane::GUIManager* gui = Nerovane::GUIManager::Get();
    // The overlay is deleted only if the manager still held it; with no manager, or once it has
    // been taken out, the pointer is left alone.
    if (gui != nullptr && gui->GetWindows().Remove(overlay))
        delete overlay;
}

GUITools::GUIWindowControl* GUIIntroductionWindow::Control(const std::string& part) const
{
    return GetWindowControl(name + "/" + part);
}

// Splits at the slash: "1_2/0" becomes "comics_frame_1_2_anim_0". The slash is required, since
// without one the whole string would be used for both halves.
GUITools::GUIWindowControl* GUIIntroductionWindow::Frame(const std::string& frame) const
{
    const std::size_t slash = frame.find('/');
    return Control("comics_frame_" + frame.substr(0, slash) + "_anim_" + frame.substr(slash + 1));
}

void GUIIntroductionWindow::Show(GameFramework::WindowResultCode code)
{
    GUIFrameworkWindow::Show(code);
    for (const auto& control : GetControls())
        if (control->GetPath().find(kComicMark) != std::string::npos)
            EnableControl(control->GetPath(), false);
    GUIWindowBase::Show(true);
    // Must come after the loop above, because this page carries the comic mark too and would be
    // disabled again.
    if (GUITools::GUIWindowControl* page = Control("comics_background_0"))
        page->Show(true, true);
    clock = 0.0f;
    // The script stands still here: no step function has a case for the idle step, so time passes
    // without effect until Start.
    step = kIdle;
}

// The step and clock keep their values; the next Show puts them back to the start.
void GUIIntroductionWindow::Hide()
{
    closed = true;
    GUIWindowBase::Show(false);
}

void GUIIntroductionWindow::Start()
{
    step = 1;
    clock = 0.0f;
}

void GUIIntroductionWindow::Update()
{
    // Cleared before the visibility test, so the finished code lasts for one Update only and a
    // hidden window reports 0. The owner has to read it before the next call.
    result = 0;
    if (!GUIWindowBase::IsVisible())
        return;
    clock += GUITools::FrameDelta();
    // Several steps can complete in one frame. The loop ends because each wait returns false until
    // its time or click has come, and steps that start a wait set the clock to 0 first.
    while (RunStep())
    {
    }
    // Comes after the steps, so a balloon shown in this frame has its hint at once. The hint takes
    // the text's fade value and so comes and goes with it.
    if (balloonText != nullptr && balloonText->IsVisible())
        DrawHint(balloonText->GetFadeValue());
    GUIWindowBase::Update();
}

// Always true, so that "return Next(n)" both selects the step and keeps Update's loop running. The
// clock is not touched: a step that needs a fresh wait resets it itself.
bool GUIIntroductionWindow::Next(int nextStep)
{
    step = nextStep;
    return true;
}

// The step number only picks the function that holds the case; it is not the playing order. The
// script runs 18, 20, 21, 22, 19, 23, so it goes from the last group back into the page group
// once.
bool GUIIntroductionWindow::RunStep()
{
    if (step <= 7)
        return RunLetterSteps();
    if (step <= 21)
        return RunPageSteps();
    return RunLastSteps();
}

// The waits add up: 1 + 3.5 + 0.5 + 1 + 5.5, so the last picture of the letter appears at least
// 11.5 s after Start. Each reset drops the time by which a frame overshot.
bool GUIIntroductionWindow::RunLetterSteps()
{
    switch (step)
    {
    case 1:
        clock = 0.0f;
        return Next(2);
    case 2:
        if (clock < 1.0f)
            return false;
        ShowControls({"comics_paper", "comics_photo", "comics_clip"});
        clock = 0.0f;
        return Next(3);
    case 3:
        if (clock < 3.5f)
            return false;
        ShowText("comics_text_0");
        clock = 0.0f;
        return Next(4);
    case 4:
        if (clock < 0.5f)
            return false;
        ShowText("comics_text_1");
        clock = 0.0f;
        return Next(5);
    case 5:
        if (clock < 1.0f)
            return false;
        ShowText("comics_text_2");
        clock = 0.0f;
        return Next(6);
    case 6:
        if (clock < 5.5f)
            return false;
        ShowControls({"comics_accepted"});
        clock = 0.0f;
        // The flag is still true after the last balloon of an earlier run; left so, the hint would
        // fade out without a key.
        clicked = false;
        return Next(7);
    case 7:
        if (!HintClickedAway())
            return false;
        if (GUITools::GUIWindowControl* page = Control("comics_background_1"))
        {
            page->fader.name = kFaderName;
            page->fader.min = 0.0f;
            page->fader.max = 1.0f;
            page->fader.showSpeed = 1.0f;
            page->Show(true, true);
        }
        clock = 0.0f;
        return Next(8);
    default: return false;
    }
}

bool GUIIntroductionWindow::RunPageSteps()
{
    switch (step)
    {
    case 8:
        if (clock < 2.0f)
            return false;
        ShowFrames({"0_0/0", "0_1/0", "0_2/0", "0_3/0"});
        clock = 0.0f;
        return Next(9);
    case 9:
        if (clock < 6.0f)
            return false;
        SwapFrames({"0_0/0", "0_1/0", "0_2/0", "0_3/0"}, {"0_0/1", "0_1/1", "0_2/1", "0_3/1"});
        clock = 0.0f;
        return Next(10);
    case 10:
        // Runs in the same frame as step 9 and leaves the clock alone, so step 11 counts its 4.5 s
        // from the swap.
        ShowFrames({"1_0/0", "1_3/0"});
        // The two panels get opposite ranges with the same offset, so 1_1 goes while 1_2 comes.
        // Both are through after about 2.5 + 1 = 3.5 s, before the balloon at 4.5 s.
        ShowFaded(Frame("1_1/0"), 1.0f, 0.0f, 2.5f);
        ShowFaded(Frame("1_2/0"), 0.0f, 1.0f, 2.5f);
        return Next(11);
    case 11:
        if (clock < 4.5f)
            return false;
        ShowBalloon(0);
        return Next(12);
    case 12:
        if (!BalloonClickedAway())
            return false;
        // The lists need not match: 1_1 has no second picture and just drops out, while the panels
        // of page 2 join.
        SwapFrames({"1_0/0", "1_1/0", "1_2/0", "1_3/0"}, {"1_0/1", "1_2/1", "1_3/1", "2_0/0", "2_1/0", "2_2/0"});
        clock = 0.0f;
        return Next(13);
    case 13:
        if (clock < 0.8f)
            return false;
        ShowBalloon(1);
        return Next(14);
    case 14:
        if (!BalloonClickedAway())
            return false;
        ShowBalloon(2);
        return Next(15);
    case 15:
        if (!BalloonClickedAway())
            return false;
        ShowBalloon(3);
        return Next(16);
    case 16:
        if (!BalloonClickedAway())
            return false;
        SwapFrames({"1_0/1", "1_2/1", "1_3/1", "2_0/0", "2_1/0", "2_2/0"},
                   {"1_0/2", "1_2/2", "1_3/2", "2_0/1", "2_1/1", "2_2/1"});
        clock = 0.0f;
        return Next(17);
    case 17:
        if (clock < 4.0f)
            return false;
        ShowBalloon(4);
        return Next(18);
    case 18:
        if (!BalloonClickedAway())
            return false;
        ShowBalloon(5);
        // Skips 19, which is the wait for balloon 6 and is entered from step 22.
        return Next(20);
    case 19:
        if (!BalloonClickedAway())
            return false;
        // Panel 3_2 first appears here, with its variant 1; step 21 shows nothing for it.
        SwapFrames({"3_0/0", "3_1/0", "3_3/0"}, {"3_0/1", "3_1/1", "3_2/1", "3_3/1"});
        clock = 0.0f;
        return Next(23);
    case 20:
        if (!BalloonClickedAway())
            return false;
        SwapFrames({"1_0/2", "1_2/2", "1_3/2", "2_0/1", "2_1/1", "2_2/1"},
                   {"1_0/3", "1_2/3", "1_3/3", "2_0/2", "2_1/2", "2_2/2"});
        clock = 0.0f;
        return Next(21);
    case 21:
        ShowFrames({"3_0/0", "3_3/0"});
        ShowFaded(Frame("3_1/0"), 0.0f, 1.0f, 0.9f);
        clock = 0.0f;
        return Next(22);
    default: return false;
    }
}

bool GUIIntroductionWindow::RunLastSteps()
{
    switch (step)
    {
    case 22:
        if (clock <= 2.8f)
            return false;
        ShowBalloon(6);
        return Next(19);
    case 23:
        ShowFrames({"4_0/0", "4_1/0", "4_2/0", "4_3/0"});
        clock = 0.0f;
        return Next(24);
    case 24:
        if (clock <= 4.5f)
            return false;
        ShowBalloon(7);
        return Next(25);
    case 25:
        if (!BalloonClickedAway())
            return false;
        SwapFrames({"4_0/0", "4_1/0", "4_2/0", "4_3/0"}, {"4_0/1", "4_1/1", "4_2/1", "4_3/1"});
        return Next(26);
    case 26:
        ShowFrames({"5_0/0", "5_1/0"});
        // Has to precede the show in the next line, which would otherwise start the panel's own
        // animation range.
        LoopFigure(Frame("5_2/0"));
        ShowFaded(Frame("5_2/0"), 1.0f, 0.0f, 9.5f);
        clock = 0.0f;
        return Next(27);
    case 27:
        // The figure's fade starts at 9.5 s and takes about 1 s, so it is over well before the
        // page goes at 12.5 s.
        if (clock <= 12.5f)
            return false;
        FadeOutPage();
        clock = 0.0f;
        return Next(28);
    case 28:
        if (clock < 3.1f)
            return false;
        return Next(kLastStep);
    case kLastStep:
        result = kFinished;
        step = kIdle;
        // False leaves Update's loop with the result set; the idle step then keeps the script from
        // reporting again.
        return false;
    default: return false;
    }
}

// Works in two phases told apart by the clicked flag. The first waits for a key, hides the balloon
// and restarts the clock; the second lets the pause run out. It relies on ShowBalloon having reset
// both values, which also keeps one press from dismissing two balloons.
bool GUIIntroductionWindow::BalloonClickedAway()
{
    if (clicked)
        return clock >= kClickDelay;
    if (clock < kClickDelay || !AnyKeyPressed())
        return false;
    StartHiding(balloon);
    StartHiding(balloonText);
    StartHiding(mouse);
    clock = 0.0f;
    clicked = true;
    return false;
}

bool GUIIntroductionWindow::HintClickedAway()
{
    if (clock <= kHintStart)
        return false;
    if (!clicked && AnyKeyPressed())
    {
        clicked = true;
        // The clock is set, not advanced: a key at 10 s puts it back to 2.5 s, so the fade-out has
        // the same length however long the player waited.
        clock = kHintClicked;
    }
    // Before a key the alpha climbs from 0 at 1.5 s to 1 at 2.5 s and stays there. After it, the
    // alpha falls from 1 to 0 by 3.5 s, just ahead of the page turn.
    DrawHint(clicked ? 1.0f - std::clamp(clock - kHintClicked, 0.0f, 1.0f)
                     : std::clamp(clock - kHintStart, 0.0f, 1.0f));
    // The flag has to be tested as well, because an unanswered wait also runs past 3.6 s.
    return clicked && clock >= kHintDone;
}

void GUIIntroductionWindow::DrawHint(float alpha) const
{
    overlay->AddText(kHintOffset, Nerovane::ColourRGBA{1.0f, 1.0f, 1.0f, alpha}, Nerovane::kAlignCentreX,
                     toolManager->GetFontTool()->FindFont(kHintFont), toolManager->GetTextTool()->GetText(kHintKey));
}

void GUIIntroductionWindow::ShowControls(std::initializer_list<const char*> parts) const
{
    for (const char* part : parts)
        if (GUITools::GUIWindowControl* control = Control(part))
            control->Show(true, true);
}

void GUIIntroductionWindow::ShowFrames(std::initializer_list<const char*> frames) const
{
    for (const char* frame : frames)
        if (GUITools::GUIWindowControl* control = Frame(frame))
            control->Show(true, true);
}

void GUIIntroductionWindow::ShowText(const std::string& part) const
{
    if (GUITools::GUITextControl* text = GetTextControl(name + "/" + part))
        text->Show(true, true);
}

// Sets the fader before the show that uses it. A min above max turns the show into a fade-out, as
// for frames 1_1/0 and 5_2/0. The values stay on the control afterwards.
void GUIIntroductionWindow::ShowFaded(GUITools::GUIControl* control, float min, float max, float offset) const
{
    if (control == nullptr)
        return;
    control->fader.name = kFaderName;
    control->fader.min = min;
    control->fader.max = max;
    control->fader.showSpeed = 1.0f;
    control->fader.fadeOffset = offset;
    control->Show(true, true);
}

void GUIIntroductionWindow::SwapFrames(std::initializer_list<const char*> from,
                                       std::initializer_list<const char*> to)
{
    // The old panels are disabled at once, without a fade; names that find no control are skipped.
    for (const char* frame : from)
        if (const GUITools::GUIWindowControl* control = Frame(frame))
            EnableControl(control->GetPath(), false);
    ShowFrames(to);
}

void GUIIntroductionWindow::ShowBalloon(std::size_t index)
{
    const ComicBalloon& shown = kBalloons[index];
    // Remembered so that BalloonClickedAway hides this one. It may be null, and the text, sound
    // and click still work.
    balloon = Control(shown.control);
    if (balloon != nullptr)
        balloon->Show(true, true);
    if (balloonText != nullptr)
    {
        balloonText->position = {shown.text[0], shown.text[1]};
        balloonText->size = {shown.text[2], shown.text[3]};
        balloonText->SetText(shown.key);
        balloonText->Show(true, true);
    }
    if (mouse != nullptr)
    {
        mouse->position = shown.mouse;
        mouse->Show(true, true);
    }
    if (audioPlayer != nullptr)
        audioPlayer->PlaySound(kBalloonSound);
    // Starts the half second in which no click counts, and arms the wait for the next one.
    clock = 0.0f;
    clicked = false;
}

void GUIIntroductionWindow::LoopFigure(GUITools::GUIWindowControl* panel) const
{
    if (panel == nullptr || panel->GetWindow()->GetQuad() == nullptr)
        return;
    Nerovane::AnimationControl* animation = panel->GetWindow()->GetQuad()->GetAnimation();
    // Frames count from 0, so the loop's last frame 5 needs a model of at least 6; a shorter one
    // keeps its own animation.
    if (animation == nullptr || animation->frameCount <= kLoopLast)
        return;
    // The panel's show would otherwise replay its own range over the loop.
    panel->TakeBodyAnimation();
    animation->AddRange(kLoopRange, kLoopFirst, kLoopLast);
    animation->currentRange = kLoopRange;
    animation->position = 0.0f;
    animation->repeat = true;
    animation->Restart();
}

void GUIIntroductionWindow::FadeOutPage()
{
    // These are compared with whole control paths, so they have to be built from the window's name
    // exactly as the lookups do.
    const std::string lastPanel = name + "/comics_frame_5_0_anim_0";
    const std::string page = name + "/comics_background_0";
    for (const auto& control : GetControls())
    {
        const std::string& path = control->GetPath();
        if (path.find(kComicMark) == std::string::npos)
            continue;
        // Everything else of the comic vanishes at once, including the other panels of the last
        // page; only this panel and the page behind it fade. Controls without the comic mark were
        // passed over above.
        if (path != lastPanel && path != page)
        {
            EnableControl(path, false);
            continue;
        }
        control->fader.name = kFaderName;
        control->fader.min = 0.0f;
        control->fader.max = 1.0f;
        control->fader.hideSpeed = kPageHideSpeed;
        // Only the page is held back, so it stays behind the panel while that fades.
        if (path == page)
            control->fader.hideOffset = kPageHideOffset;
        control->Show(false, true);
    }
}

} // namespace Pastrino
