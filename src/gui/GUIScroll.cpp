/// @file
/// Scroll navigation with auto-repeat under the frame clock.
#include "gui/GUIScroll.h"

#include "core/TimerManager.h"

#include <algorithm>

namespace Nerovane
{

namespace
{

/// The frame clock's time, which it clamps to [0.001, 0.1] s; without a clock, its shortest frame.
float FrameTime()
{
    // Without a clock the 0.001 s still exceeds the 0.0001 s threshold in Repeat, so a press steps
    // the value at once.
    const TimerManager* const timers = TimerManager::Get();
    return timers != nullptr ? timers->frameTime : 0.001f;
}

} // namespace

GUIScroll::GUIScroll(GUIModelFactory& modelFactory, GUIWindow* parent, GUIFontManager* fontManager,
                     GUISoundManager* sounds, std::pair<float, float> position, std::pair<float, float> size,
                     const GUIModel* sourceModel, const ShaderDescriptor* material, std::pair<float, float> trackStart,
                     std::pair<float, float> trackEnd)
    : GUISlider(modelFactory, parent, fontManager, sounds, position, size, sourceModel, material, trackStart,
                trackEnd)
{
    // The slider's constructor has already made a thumb with the slider's sounds; this call
    // replaces it with one that has the scroll's layer and sounds. Both navigation buttons are
    // also made here, without quad and with size (0, 0), because the methods below use them
    // without a null check.
    GUIScroll::CreateThumb({0.0f, 0.0f}, nullptr, nullptr);
    CreateUpButton(nullptr, nullptr, {0.0f, 0.0f}, {0.0f, 0.0f});
    CreateDownButton(nullptr, nullptr, {0.0f, 0.0f}, {0.0f, 0.0f});
}

// The navigation buttons go first, then the slider's thumb.
GUIScroll::~GUIScroll()
{
    upButton.reset();
    downButton.reset();
}

std::unique_ptr<GUIButton> GUIScroll::MakeNavigationButton(const GUIModel* sourceModel,
                                                           const ShaderDescriptor* material,
                                                           std::pair<float, float> position,
                                                           std::pair<float, float> size)
{
    std::unique_ptr<GUIButton> button = MakeChildButton(position, size, sourceModel, material);
    button->selectSound = "gui_default_scroll_navigation_select";
    button->clickSound = "gui_default_scroll_navigation_click";
    return button;
}

void GUIScroll::CreateUpButton(const GUIModel* sourceModel, const ShaderDescriptor* material,
                               std::pair<float, float> position, std::pair<float, float> size)
{
    // The old button is destroyed before the new one is built, so the two are never children of
    // the scroll together. A reference taken from GetUpButton is invalid after this.
    upButton.reset();
    upButton = MakeNavigationButton(sourceModel, material, position, size);
}

void GUIScroll::CreateDownButton(const GUIModel* sourceModel, const ShaderDescriptor* material,
                                 std::pair<float, float> position, std::pair<float, float> size)
{
    downButton.reset();
    downButton = MakeNavigationButton(sourceModel, material, position, size);
}

void GUIScroll::CreateThumb(std::pair<float, float> size, const GUIModel* sourceModel,
                            const ShaderDescriptor* material)
{
    GUISlider::CreateThumb(size, sourceModel, material);
    // Layer 2 puts the thumb two order steps below the scroll's z, which is further to the front.
    // The sound names overwrite those set by the slider's CreateThumb.
    thumb->SetLayer(2);
    thumb->selectSound = "gui_default_scroll_toddler_select";
    thumb->clickSound = "gui_default_scroll_toddler_click";
}

bool GUIScroll::HandleInput(std::pair<float, float> point, bool down, bool pressed)
{
    // A hidden or disabled scroll ends here: the buttons get no input and the repeat starts afresh
    // next time.
    if (!GUISlider::HandleInput(point, down, pressed))
    {
        repeatTime = 0.0f;
        return false;
    }
    upButton->HandleInput(point, down, pressed);
    downButton->HandleInput(point, down, pressed);
    // A held button steps only while the pointer is over it. Moving off resets the repeat time, so
    // moving back on steps at once.
    const bool up = upButton->IsHeld() && upButton->hover;
    const bool downward = downButton->IsHeld() && downButton->hover;
    if (inverted)
        Repeat(downward, up);
    else
        Repeat(up, downward);
    return true;
}

void GUIScroll::Repeat(bool increase, bool decrease)
{
    if (!increase && !decrease)
    {
        repeatTime = 0.0f;
        return;
    }
    // UsedPositions is at least 2, so last is at least 1. Signed 64-bit arithmetic lets next -
    // step fall below zero and be clamped instead of wrapping.
    const auto last = static_cast<std::int64_t>(UsedPositions() - 1u);
    repeatTime += FrameTime();
    while (repeatTime > 0.0001f)
    {
        // Each step takes 0.15 s off the time, which leaves it negative until the next step is
        // due. With frames of 0.016 s the press steps at once and leaves -0.134; nine frames later
        // the time is 0.010 and the value steps again.
        repeatTime -= kRepeatInterval;
        std::int64_t next = value;
        if (increase)
            next = std::min(last, next + step);
        // The upper limit matters here too, as positions may have been lowered: with value 20,
        // step 1 and last 4, the result is 4, not 19.
        if (decrease)
            next = std::min(last, std::max<std::int64_t>(next - step, 0));
        value = static_cast<std::uint32_t>(next);
    }
}

bool GUIScroll::UpdateVisual()
{
    if (!GUISlider::UpdateVisual())
        return false;
    upButton->UpdateVisual();
    downButton->UpdateVisual();
    return true;
}

void GUIScroll::SetColor(const ColourRGBA& colour)
{
    GUISlider::SetColor(colour);
    upButton->SetColor(colour);
    downButton->SetColor(colour);
}

void GUIScroll::SetAlpha(float alpha)
{
    GUISlider::SetAlpha(alpha);
    upButton->SetAlpha(alpha);
    downButton->SetAlpha(alpha);
}

void GUIScroll::SetEnabled(bool enable)
{
    // The test has to come before the slider's SetEnabled, which changes the state that IsEnabled
    // reads; afterwards it would match every time and the buttons would be skipped.
    if (enable == IsEnabled())
        return;
    GUISlider::SetEnabled(enable);
    upButton->SetEnabled(enable);
    downButton->SetEnabled(enable);
}

bool GUIScroll::IsDragging() const
{
    // A held navigation button counts as dragging even when the pointer has left it, as hover is
    // not asked here.
    return GUISlider::IsDragging() || upButton->IsHeld() || downButton->IsHeld();
}

} // namespace Nerovane
