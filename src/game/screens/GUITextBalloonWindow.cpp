/// @file
/// A speech balloon's windows, texts, answers and its fade cycle.
#include "game/screens/GUITextBalloonWindow.h"

#include "framework/GameAudio.h"
#include "game/simulation/FrameClock.h"
#include "game/simulation/WindowRelease.h"
#include "gui/GUIFont.h"
#include "gui/GUIManager.h"
#include "input/Controls.h"
#include "tools/DataKeeper.h"
#include "tools/GUIFontTool.h"
#include "tools/GUITextControl.h"
#include "tools/GUITextTool.h"
#include "tools/GUIToolManager.h"

#include <algorithm>
#include <array>

namespace Pastrino
{

namespace
{

/// A kind's model and the rectangle its texts go in.
struct KindLayout
{
    const char* suffix;
    std::pair<float, float> position;
    std::pair<float, float> size;
};

// The index is the balloon kind. The two left kinds share the left edge x = 90 and grow to the
// right; the right kinds grow to the left from a right edge near 715, as in 508 + 207 and 462 +
// 253. A new kind goes at the end, or the existing numbers change meaning.
constexpr std::array<KindLayout, 5> kKinds{{
    {"_balloon_left_small", {90.0f, 390.0f}, {207.0f, 84.0f}},
    {"_balloon_left_big", {90.0f, 390.0f}, {253.0f, 104.0f}},
    {"_balloon_right_small", {508.0f, 369.0f}, {207.0f, 84.0f}},
    {"_balloon_right_big", {462.0f, 368.0f}, {253.0f, 104.0f}},
    {"_balloon_right_very_big", {414.0f, 368.0f}, {303.0f, 104.0f}},
}};

// Null for a kind outside 0..4. The callers test for it and go on without a model or a layout, so
// an unknown kind is not an error.
const KindLayout* FindKind(std::int32_t kind)
{
    if (kind < 0 || kind >= static_cast<std::int32_t>(kKinds.size()))
        return nullptr;
    return &kKinds[static_cast<std::size_t>(kind)];
}

constexpr std::pair<float, float> kScreenSize{800.0f, 600.0f};
constexpr std::int32_t kBalloonOrder = 1;
constexpr std::int32_t kOverlayOrder = 100;
// Absorbs float rounding where the alpha is compared, both for "half shown" and for "faded out".
constexpr float kAlphaMargin = 0.0001f;
const std::string kHintKey = "common/hit_mouse_button";
const std::string kHintFont = "common";
const std::string kTextFont = "common_2";
const std::string kHoveredFont = "common_0";
const std::string kAnswerFont = "common_1";
constexpr std::pair<float, float> kDirectHintOffset{0.0f, 5.0f};

} // namespace

// An unknown kind gives {0, 0} here, although the balloon's own text area then keeps the whole 800
// by 600 screen.
std::pair<float, float> GUITextBalloonWindow::TextAreaSize(std::int32_t kind)
{
    const KindLayout* layout = FindKind(kind);
    return layout != nullptr ? layout->size : std::pair<float, float>{0.0f, 0.0f};
}

const std::string& GUITextBalloonWindow::TextFont()
{
    return kTextFont;
}

GUITextBalloonWindow::GUITextBalloonWindow(std::int32_t balloonKind, Nerovane::GUIWindow* parent,
                                           GameFramework::GameAudio* audio, GameTools::DataKeeper* keeper,
                                           GUITools::GUIToolManager* tools, const std::string& characterName,
                                           bool allowHint)
    : audioPlayer(audio), dataKeeper(keeper), fontTool(tools->GetFontTool()),
      textTool(tools->GetTextTool()), kind(balloonKind), hintAllowed(allowHint)
{
    Nerovane::GUIManager& gui = *Nerovane::GUIManager::Get();
    const KindLayout* layout = FindKind(kind);
    std::unique_ptr<Nerovane::GUIModel> model;
    // The model name is the character's name followed by the kind's suffix: kind 3 of a character
    // "x" loads "ui/characters/x_balloon_right_big".
    if (layout != nullptr)
        model = gui.WrapModel(*dataKeeper->GetModel("ui/characters/" + characterName + layout->suffix));
    balloonWindow =
        gui.CreateWindow(Nerovane::kWindowVertexColours, {0.0f, 0.0f}, {1.0f, 1.0f}, model.get(), nullptr, parent);
    balloonWindow->SetLayer(kBalloonOrder);
    // Text area and overlay are children of the balloon window. The area starts at screen size and
    // is cut down below once the kind is known.
    textArea = gui.CreateWindow(Nerovane::kWindowShown, {0.0f, 0.0f}, kScreenSize, nullptr, nullptr, balloonWindow);
    overlay = gui.CreateWindow(Nerovane::kWindowShown, {0.0f, 0.0f}, kScreenSize, nullptr, nullptr, balloonWindow);
    overlay->SetLayer(kOverlayOrder);
    if (layout != nullptr)
    {
        textArea->position[0] = layout->position.first;
        textArea->position[1] = layout->position.second;
        textArea->size[0] = layout->size.first;
        textArea->size[1] = layout->size.second;
    }
    // The hint is kept in two forms: the plain string for DrawDirectHint, and a control that fades
    // by itself. hintAllowed selects which of them a balloon uses.
    hintText = textTool->GetText(kHintKey);
    hintControl = MakeText(overlay, kHintFont, {275.0f, 25.0f}, {250.0f, 52.0f});
    hintControl->SetAlignmentH("center");
    hintControl->SetAlignmentV("center");
    hintControl->SetMultiline(true);
    hintControl->SetAutoFontSize(true);
    hintControl->SetText(kHintKey);
}

GUITextBalloonWindow::~GUITextBalloonWindow()
{
    // Controls go before the windows they were created in, and the child windows before the
    // balloon window that is their parent.
    hintControl.reset();
    DeleteTexts();
    DeleteRegisteredWindow(overlay);
    DeleteRegisteredWindow(textArea);
    DeleteRegisteredWindow(balloonWindow);
}

std::unique_ptr<GUITools::GUITextControl> GUITextBalloonWindow::MakeText(Nerovane::GUIWindow* parent,
                                                                         const std::string& font,
                                                                         std::pair<float, float> position,
                                                                         std::pair<float, float> size) const
{
    GUITools::ControlAttributes attributes;
    attributes.path = "text";
    auto control = std::make_unique<GUITools::GUITextControl>(dataKeeper, fontTool, textTool, attributes, parent);
    control->position = {position.first, position.second};
    control->size = {size.first, size.second};
    control->SetFont(font);
    // Texts and hint fade at the balloon's own speed, which keeps them in step with its alpha.
    control->fader.name = "text_fader";
    control->fader.type = GUITools::ControlFader::kTimed;
    control->fader.showSpeed = kFadeSpeed;
    control->fader.hideSpeed = kFadeSpeed;
    return control;
}

// The position is taken as it is, but the size is a fraction of the text area: {1.0, 0.5} in a
// small balloon gives 207 by 42. An answerId of 0 means plain text; any other value makes the text
// a clickable answer.
void GUITextBalloonWindow::AddText(const std::string& alignmentH, const std::wstring& text,
                                   const std::string& alignmentV, bool wrap, std::pair<float, float> position,
                                   std::pair<float, float> sizeFractions, std::int32_t answerId)
{
    const std::pair<float, float> size{textArea->size[0] * sizeFractions.first,
                                       textArea->size[1] * sizeFractions.second};
    std::unique_ptr<GUITools::GUITextControl> control = MakeText(textArea, kTextFont, position, size);
    control->SetAlignmentH(alignmentH);
    control->SetAlignmentV(alignmentV);
    control->SetMultiline(wrap);
    control->SetString(text);
    control->SetAutoFontSize(true);
    Nerovane::GUIButton* region = nullptr;
    if (answerId != 0)
    {
        region = Nerovane::GUIManager::Get()->CreateButton(Nerovane::kWindowShown, position, size, nullptr, nullptr,
                                                          textArea);
        hasAnswers = true;
        // Collects the smallest size at which an answer fits, for ShareAnswerSize. It is read
        // after the text and automatic sizing are set, since the fitted size depends on both.
        smallestAnswerSize = std::min(smallestAnswerSize, control->GetEffectiveFontSize());
    }
    // A text added to a balloon on screen joins it at once; one added while it fades out goes with it.
    if (active && appearing)
        control->Show(true, true);
    // The three lists run in parallel, so plain texts also store an entry: id 0 and a null region.
    // FollowAnswers skips id 0 before it touches the region.
    texts.push_back(std::move(control));
    answerIds.push_back(answerId);
    answerRegions.push_back(region);
}

void GUITextBalloonWindow::AddTextByKey(const std::string& alignmentH, const std::string& key,
                                        const std::string& alignmentV, bool wrap, std::pair<float, float> position,
                                        std::pair<float, float> sizeFractions, std::int32_t answerId)
{
    AddText(alignmentH, textTool->GetText(key), alignmentV, wrap, position, sizeFractions, answerId);
}

// Starts a showing from alpha 0. The standing mark and the link to another balloon are not reset
// here, so they can be set beforehand; ReturnToIdle clears them. The texts are told to show now,
// but advance only once Update gets past the delay.
void GUITextBalloonWindow::Show(float showDelay)
{
    delay = showDelay;
    active = true;
    appearing = true;
    hoveredAnswer = 0;
    soundPending = true;
    fadeAlpha = 0.0f;
    balloonWindow->SetVisible(true);
    balloonWindow->SetAlpha(fadeAlpha);
    if (hasAnswers)
        ShareAnswerSize();
    for (const std::unique_ptr<GUITools::GUITextControl>& text : texts)
        text->Show(true, true);
    hintShown = true;
    if (hintAllowed && !hasAnswers && !standing && linkedBalloon == nullptr)
        hintControl->Show(true, true);
}

void GUITextBalloonWindow::ShareAnswerSize()
{
    // The shared size is taken once: a second showing of the same answers keeps the size they have.
    if (smallestAnswerSize >= kNoAnswerSize)
        return;
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        if (answerIds[i] == 0)
            continue;
        // Automatic sizing has to go off for the fixed size to hold. Answers that fit at 18 and 14
        // are then both drawn at 14.
        texts[i]->SetAutoFontSize(false);
        texts[i]->SetFontSize(smallestAnswerSize);
    }
    smallestAnswerSize = kNoAnswerSize;
}

void GUITextBalloonWindow::Update()
{
    if (!active)
        return;
    const float frameTime = FrameTime();
    // With a delay of 0.5 and frames of 0.2 the balloon begins on the third frame (0.3, 0.1,
    // -0.1). Sound, fade and clicks all wait for that.
    delay -= frameTime;
    if (delay > 0.0f)
        return;
    if (soundPending)
    {
        soundPending = false;
        if (audioPlayer != nullptr)
            audioPlayer->PlaySound(kBalloonSound);
    }
    // The fade comes first, so the click test below sees this frame's alpha. Going idle comes last
    // because it deletes the texts updated in between.
    FadeBalloon(frameTime);
    DrawDirectHint();
    const bool close = DecideClose();
    for (const std::unique_ptr<GUITools::GUITextControl>& text : texts)
        text->Update();
    hintControl->Update();
    if (close)
        StartClosing();
    if (!appearing && fadeAlpha < kAlphaMargin)
        ReturnToIdle();
}

void GUITextBalloonWindow::FadeBalloon(float frameTime)
{
    // The fade is kept here as well as on the window: a balloon of an unknown kind has no quad, and a window
    // without one always reads back as opaque, which would keep the balloon from ever going.
    const float step = frameTime * kFadeSpeed;
    // The clamp makes a long frame end exactly at 0 or 1. Reaching 0 while fading out is what lets
    // Update return the balloon to idle.
    fadeAlpha = std::clamp(fadeAlpha + (appearing ? step : -step), 0.0f, 1.0f);
    balloonWindow->SetAlpha(fadeAlpha);
}

void GUITextBalloonWindow::DrawDirectHint()
{
    if (!hintShown)
        return;
    // Switched off for the rest of the showing, not just skipped: StartClosing drops the link, and
    // without this the hint would appear during the fade-out of a linked balloon.
    if (hasAnswers || standing || linkedBalloon != nullptr)
    {
        hintShown = false;
        return;
    }
    if (hintAllowed)
        return;
    overlay->AddText(kDirectHintOffset, Nerovane::ColourRGBA{1.0f, 1.0f, 1.0f, fadeAlpha}, Nerovane::kAlignCentreX,
                     fontTool->FindFont(kHintFont), hintText);
}

bool GUITextBalloonWindow::IsHalfShown() const
{
    return fadeAlpha + kAlphaMargin > kClickAlpha;
}

// True in the frame in which the balloon should start to fade. A linked balloon ignores clicks and
// follows its partner. Otherwise a clicked answer closes it; without answers any key does, once
// half shown; a standing one waits for closeNow, which has no effect on other balloons.
// chosenAnswer is 0 unless an answer was clicked.
bool GUITextBalloonWindow::DecideClose()
{
    if (linkedBalloon != nullptr)
    {
        if (!appearing || linkedBalloon->IsAppearing())
            return false;
        chosenAnswer = 0;
        return true;
    }
    // Called before the appearing test so that hoveredAnswer is also cleared while the balloon
    // fades out.
    const std::int32_t clicked = FollowAnswers();
    if (!appearing)
        return false;
    if (clicked != 0)
    {
        chosenAnswer = clicked;
        return true;
    }
    const bool plainClick = !standing && !hasAnswers && IsHalfShown() && Nerovane::Controls::Get()->AnyKeyPressed();
    if (!plainClick && !(standing && closeNow))
        return false;
    chosenAnswer = 0;
    return true;
}

// Returns the clicked answer's id, or 0. Until the balloon is half shown nothing can be hovered or
// clicked, and the answers keep the font AddText gave them. Should regions overlap, the last one
// added wins.
std::int32_t GUITextBalloonWindow::FollowAnswers()
{
    hoveredAnswer = 0;
    std::int32_t clicked = 0;
    if (!appearing || !IsHalfShown())
        return clicked;
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        if (answerIds[i] == 0)
            continue;
        const Nerovane::GUIButton* region = answerRegions[i];
        if (!region->hover)
        {
            texts[i]->SetFont(kAnswerFont);
            continue;
        }
        texts[i]->SetFont(kHoveredFont);
        hoveredAnswer = answerIds[i];
        if (region->IsClicked())
            clicked = answerIds[i];
    }
    return clicked;
}

void GUITextBalloonWindow::StartClosing()
{
    appearing = false;
    for (const std::unique_ptr<GUITools::GUITextControl>& text : texts)
        text->Show(false, true);
    if (hintControl->IsVisible())
        hintControl->Show(false, true);
    // The partner is no longer needed once the fade has begun, so its pointer is not kept through
    // the fade-out.
    linkedBalloon = nullptr;
}

// Ends the showing without a fade. The hint must go at once too: Update returns early for an
// inactive balloon, so a fade started here would not advance. chosenAnswer is left as it was.
void GUITextBalloonWindow::Dismiss()
{
    appearing = false;
    fadeAlpha = 0.0f;
    if (hintControl->IsVisible())
        hintControl->Show(false, false);
    ReturnToIdle();
}

// Clears what belongs to one showing, so texts, link and standing mark must be set again for the
// next. chosenAnswer is kept and can still be read after the balloon has gone.
void GUITextBalloonWindow::ReturnToIdle()
{
    balloonWindow->SetVisible(false);
    DeleteTexts();
    active = false;
    hasAnswers = false;
    smallestAnswerSize = kNoAnswerSize;
    linkedBalloon = nullptr;
    standing = false;
    closeNow = false;
}

void GUITextBalloonWindow::DeleteTexts()
{
    // The list holds plain pointers, so clearing it would not delete the buttons; the text
    // controls are owned and go with their list. All three lists are emptied together to stay
    // parallel.
    for (Nerovane::GUIButton* region : answerRegions)
        DeleteRegisteredButton(region);
    texts.clear();
    answerIds.clear();
    answerRegions.clear();
}

} // namespace Pastrino
