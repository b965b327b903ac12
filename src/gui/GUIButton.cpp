/// @file
/// Button states, clicks and sounds.
#include "gui/GUIButton.h"

#include "gui/GUISoundManager.h"

namespace Nerovane
{

// Turns pointer input into a button state, a click flag and sounds. The base window's HandleInput
// runs first and the press logic then works from `hover`. UpdateVisual later shows the resulting
// state through the virtual GetFrame, so a subclass can change the look by overriding that alone.
// Hiding and disabling both drop the hold, which is what links a press to its release.
GUIButton::GUIButton(GUIModelFactory& models, GUIWindow* parent, GUIFontManager* fontManager,
                     GUISoundManager* sounds, std::int32_t flags, std::pair<float, float> position,
                     std::pair<float, float> size, const GUIModel* sourceModel, const ShaderDescriptor* material)
    : GUIWindow(models, parent, fontManager, flags, position, size, sourceModel, material), soundManager(sounds)
{
}

void GUIButton::PlaySound(const std::string& name) const
{
    if (soundManager != nullptr)
        soundManager->Play(name);
}

bool GUIButton::HandleInput(std::pair<float, float> point, bool down, bool pressed)
{
    clicked = false;
    if (!GUIWindow::HandleInput(point, down, pressed) || state == kButtonDisabled)
        return false;
    if (hover && pressed && !held)
    {
        held = true;
        PlaySound(clickSound);
    }
    if (held)
    {
        // Leaving the button while held shows it normal but keeps the hold, so coming back shows
        // it pressed again; only the release decides whether it is a click.
        if (down)
            state = hover ? kButtonPressed : kButtonNormal;
        else
        {
            clicked = hover;
            held = false;
        }
    }
    // Tested again rather than as an else, so the call that releases the hold also leaves the
    // pressed state.
    if (!held)
    {
        state = hover ? kButtonHover : kButtonNormal;
        if (hover && !lastHover)
            PlaySound(selectSound);
    }
    lastHover = hover;
    return true;
}

bool GUIButton::UpdateVisual()
{
    if (!GUIWindow::UpdateVisual())
        return false;
    GUIModel* const quad = GetQuad();
    if (quad == nullptr)
        return true;
    const float frame = static_cast<float>(GetFrame());
    if (quad->GetStageFrameCount() > 1)
        quad->SetStagePosition(frame);
    else if (quad->GetAnimationFrameCount() >= 2)
        quad->SetAnimationPosition(frame);
    return true;
}

void GUIButton::UpdateVisibility()
{
    const bool wasVisible = IsVisible();
    GUIWindow::UpdateVisibility();
    if (!IsVisible())
        held = false;
    else if (!wasVisible && state != kButtonDisabled)
        state = kButtonNormal;
}

void GUIButton::SetEnabled(bool enable)
{
    // Without this return, enabling an enabled button would reset its hover or pressed state to
    // normal.
    if (enable == IsEnabled())
        return;
    state = enable ? kButtonNormal : kButtonDisabled;
    held = held && enable;
}

std::int32_t GUIButton::GetFrame() const
{
    return state == kButtonHover || state == kButtonPressed || state == kButtonDisabled ? state : kButtonNormal;
}

} // namespace Nerovane
