/// @file
/// Check box toggling and frames.
#include "gui/GUICheckBox.h"

namespace Nerovane
{

// Adds a checked flag to the button: the base class detects the click, and the flag then shifts
// the frame that the base UpdateVisual shows.
GUICheckBox::GUICheckBox(GUIModelFactory& models, GUIWindow* parent, GUIFontManager* fontManager,
                         GUISoundManager* soundManager, std::pair<float, float> position,
                         std::pair<float, float> size, const GUIModel* sourceModel, const ShaderDescriptor* material)
    : GUIButton(models, parent, fontManager, soundManager, kWindowVertexColours, position, size, sourceModel,
                material)
{
    selectSound = "gui_default_check_box_select";
    clickSound = "gui_default_check_box_click";
}

bool GUICheckBox::HandleInput(std::pair<float, float> point, bool down, bool pressed)
{
    const bool handled = GUIButton::HandleInput(point, down, pressed);
    if (handled && IsClicked())
        checked = !checked;
    return handled;
}

std::int32_t GUICheckBox::GetFrame() const
{
    // Handled before the offset is added: the disabled state is 3, which is also the frame of a
    // checked normal box. A checked hover gives 1 + 3 = 4.
    if (GetState() == kButtonDisabled)
        return checked ? 7 : 6;
    return GUIButton::GetFrame() + (checked ? 3 : 0);
}

} // namespace Nerovane
