/// @file
/// Slider value from the pointer, thumb placement and state.
#include "gui/GUISlider.h"

#include <algorithm>
#include <cmath>

namespace Nerovane
{

GUISlider::GUISlider(GUIModelFactory& modelFactory, GUIWindow* parent, GUIFontManager* fontManager,
                     GUISoundManager* sounds, std::pair<float, float> position, std::pair<float, float> size,
                     const GUIModel* sourceModel, const ShaderDescriptor* material, std::pair<float, float> start,
                     std::pair<float, float> end)
    : GUIWindow(modelFactory, parent, fontManager, kWindowVertexColours, position, size, sourceModel, material),
      models(modelFactory), soundManager(sounds), trackStart{start.first, start.second},
      trackEnd{end.first, end.second}
{
    // Needs the track points from the initialiser list, since the thumb's window is laid out from
    // them.
    GUISlider::CreateThumb({0.0f, 0.0f}, nullptr, nullptr);
    value = 0;
}

// Out of line: the thumb is deleted while the slider's window part still exists.
GUISlider::~GUISlider() = default;

std::unique_ptr<GUIButton> GUISlider::MakeChildButton(std::pair<float, float> position,
                                                      std::pair<float, float> size, const GUIModel* sourceModel,
                                                      const ShaderDescriptor* material)
{
    // The thumb is flagged as shown even while the slider is hidden, because a child is visible
    // only when its parent is. It needs the vertex-colour flag for SetColor and SetAlpha to have
    // an effect on its quad.
    const std::int32_t flags = (GetFlags() & kWindowVertexColours) != 0 ? kWindowShown | kWindowVertexColours
                                                                          : kWindowShown;
    return std::make_unique<GUIButton>(models, this, fontManager, soundManager, flags, position, size,
                                       sourceModel, material);
}

void GUISlider::CreateThumb(std::pair<float, float> size, const GUIModel* sourceModel,
                            const ShaderDescriptor* material)
{
    thumb.reset();
    thumbSize[0] = size.first;
    thumbSize[1] = size.second;
    // The window spans the thumb's whole reach. With a track from (10, 0) to (110, 0) and a thumb
    // of 20 by 10, it lies at (10, 0) and is 120 by 10, since at the last position the quad covers
    // x 110 to 130.
    thumb = MakeChildButton({trackStart[0], trackStart[1]},
                            {trackEnd[0] - trackStart[0] + size.first, trackEnd[1] - trackStart[1] + size.second},
                            sourceModel, material);
    // The slider places the thumb's quad at the value itself.
    thumb->quadFollowsWindow = false;
    thumb->selectSound = "gui_default_slider_toddler_select";
    thumb->clickSound = "gui_default_slider_toddler_click";
    // The owner may have lowered positions since the value was set.
    value = std::min(value, UsedPositions() - 1u);
}

void GUISlider::FitThumbWindow()
{
    thumb->size[0] = trackEnd[0] - trackStart[0] + thumbSize[0];
    thumb->size[1] = trackEnd[1] - trackStart[1] + thumbSize[1];
}

void GUISlider::SetThumbSize(std::pair<float, float> size)
{
    thumbSize[0] = size.first;
    thumbSize[1] = size.second;
    FitThumbWindow();
}

void GUISlider::SetTrackStart(std::pair<float, float> point)
{
    trackStart[0] = point.first;
    trackStart[1] = point.second;
    // The thumb's window begins at the track start, so its position moves as well as its size.
    // Both are read anew at each input and visual update, so nothing else has to be refreshed.
    thumb->position[0] = point.first;
    thumb->position[1] = point.second;
    FitThumbWindow();
}

void GUISlider::SetTrackEnd(std::pair<float, float> point)
{
    trackEnd[0] = point.first;
    trackEnd[1] = point.second;
    FitThumbWindow();
}

void GUISlider::SetPointerValue(std::pair<float, float> point)
{
    const int axis = orientation == 0 ? 0 : 1;
    const auto screen = GetScreenPosition();
    const float pointer = axis == 0 ? point.first : point.second;
    const float origin = axis == 0 ? screen.first : screen.second;
    // Half a thumb is taken off so that the thumb's centre goes to the pointer. With the slider at
    // x 0, a track from 10 to 110 and a thumb 20 wide, pointer 83 gives (83 - 10 - 10) / 100 =
    // 0.63; with 5 positions that is 2.52, rounded to 3. The divisor is at least 1, so a track of
    // no length does not divide by zero.
    float t = (pointer - origin - trackStart[axis] - thumbSize[axis] * 0.5f) /
              std::max(trackEnd[axis] - trackStart[axis], 1.0f);
    t = std::clamp(t, 0.0f, 1.0f);
    if (inverted)
        t = 1.0f - t;
    const std::uint32_t last = UsedPositions() - 1u;
    const float f = t * static_cast<float>(last);
    const auto whole = static_cast<std::uint32_t>(f);
    // Halves round up.
    const std::uint32_t rounded = f - std::floor(f) < 0.5f ? whole : whole + 1u;
    // With very many positions, last may round up when converted to float, so the result is
    // limited again as an integer.
    value = std::min(rounded, last);
}

bool GUISlider::HandleInput(std::pair<float, float> point, bool down, bool pressed)
{
    if (!GUIWindow::HandleInput(point, down, pressed))
        return false;
    if (!thumb->HandleInput(point, down, pressed))
        return false;
    // The window and the thumb have taken the pointer by now; a disabled slider keeps its state
    // and value.
    if (state == kSliderDisabled)
        return false;
    state = hover ? kSliderHover : kSliderNormal;
    // Hover is not asked, so a held thumb follows the pointer outside the slider too;
    // SetPointerValue clamps it to the track ends.
    if (thumb->IsHeld())
        SetPointerValue(point);
    return true;
}

bool GUISlider::UpdateVisual()
{
    if (!GUIWindow::UpdateVisual())
        return false;
    if (GUIModel* const thumbQuad = thumb->GetQuad())
    {
        // The value is limited only for display, as the owner can change value and positions at
        // will. Value 1 of 5 positions gives 0.25, or 0.75 when inverted. The divisor is at least
        // 1.
        float t = static_cast<float>(std::min(value, UsedPositions() - 1u)) /
                  static_cast<float>(UsedPositions() - 1u);
        if (inverted)
            t = 1.0f - t;
        const auto [sx, sy] = GetScreenPosition();
        Matrix4 placement = Matrix4::Identity();
        placement.At(0, 0) = thumbSize[0];
        placement.At(1, 1) = thumbSize[1];
        placement.At(0, 3) = sx + trackStart[0] + (trackEnd[0] - trackStart[0]) * t;
        placement.At(1, 3) = sy + trackStart[1] + (trackEnd[1] - trackStart[1]) * t;
        Matrix4 world;
        thumbQuad->SetWorld(Matrix4::Multiply(placement, thumbQuad->GetBase(), world));
    }
    // The thumb's own update leaves the quad where it was just placed, because quadFollowsWindow
    // is off.
    thumb->UpdateVisual();
    GUIModel* const quad = GetQuad();
    // The state's number is the frame shown: 0 normal, 1 hover, 2 disabled. A quad without stages
    // has no frames to choose from.
    if (quad != nullptr && quad->GetStageCount() > 0)
        quad->SetStagePosition(static_cast<float>(state));
    return true;
}

void GUISlider::SetColor(const ColourRGBA& colour)
{
    GUIWindow::SetColor(colour);
    // The window's SetColor changes only its own quad and does not pass the colour to children.
    thumb->SetColor(colour);
}

void GUISlider::SetAlpha(float alpha)
{
    GUIWindow::SetAlpha(alpha);
    thumb->SetAlpha(alpha);
}

void GUISlider::UpdateVisibility()
{
    // Read before the base call changes it. A slider that has just appeared drops a hover state
    // left from when it was last visible, but stays disabled if it was.
    const bool wasVisible = IsVisible();
    GUIWindow::UpdateVisibility();
    if (IsVisible() && !wasVisible && state != kSliderDisabled)
        state = kSliderNormal;
}

void GUISlider::SetEnabled(bool enable)
{
    if (enable == IsEnabled())
        return;
    state = enable ? kSliderNormal : kSliderDisabled;
    thumb->SetEnabled(enable);
}

bool GUISlider::IsDragging() const
{
    return thumb->IsHeld();
}

} // namespace Nerovane
