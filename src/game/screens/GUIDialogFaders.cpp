/// @file
/// The in-day dialogs' fader changes.
#include "game/screens/GUIDialogFaders.h"

#include "game/screens/GUIMenuWindow.h"
#include "tools/GUITextControl.h"
#include "tools/GUIWindowControl.h"

namespace Pastrino
{

namespace
{

// Only an absent value is skipped; a given 0 is written like any other number.
void Take(const std::optional<float>& value, float& parameter)
{
    if (value)
        parameter = *value;
}

} // namespace

void FaderChange::ApplyTo(GUITools::GUIControl* control) const
{
    if (control == nullptr)
        return;
    GUITools::ControlFader& fader = control->fader;
    Take(showSpeed, fader.showSpeed);
    Take(hideSpeed, fader.hideSpeed);
    Take(min, fader.min);
    Take(max, fader.max);
    Take(fadeOffset, fader.fadeOffset);
    Take(showOffset, fader.showOffset);
    Take(hideOffset, fader.hideOffset);
}

// The search runs once, so controls added to the dialog later are not found. The list holds plain
// pointers to controls the dialog owns, and controls of other kinds are left out even if they use
// the same fader.
GUIDialogFaders::GUIDialogFaders(const GUIMenuWindow& window) : dialog(window)
{
    for (const auto& control : dialog.GetControls())
    {
        auto* windowControl = dynamic_cast<GUITools::GUIWindowControl*>(control.get());
        if (windowControl != nullptr && windowControl->fader.name == kBackdropFader)
            backdrop.push_back(windowControl);
    }
}

void GUIDialogFaders::ChangeBackdrop(const FaderChange& change) const
{
    for (GUITools::GUIControl* control : backdrop)
        change.ApplyTo(control);
}

void GUIDialogFaders::ChangeFrame(const FaderChange& change) const
{
    change.ApplyTo(dialog.GetFrameControl());
}

void GUIDialogFaders::ChangeTitle(const FaderChange& change) const
{
    change.ApplyTo(dialog.GetTitleControl());
}

// Reads the backdrop's hide speed as it is now, so a ChangeBackdrop that alters it has to come
// first. The first backdrop control stands for all of them; with no backdrop, a frame on a timed
// fade keeps its own speed.
void GUIDialogFaders::HoldFrameWhileBackdropHides(float animationSpeed) const
{
    GUITools::GUIControl* frame = dialog.GetFrameControl();
    if (frame == nullptr)
        return;
    if (frame->fader.type == GUITools::ControlFader::kModelAnimation)
        frame->fader.hideSpeed = animationSpeed;
    else if (!backdrop.empty())
        frame->fader.hideSpeed = backdrop.front()->fader.hideSpeed;
}

} // namespace Pastrino
