/// @file
/// Described push buttons and check boxes.
#include "tools/GUIButtonControl.h"

#include "gui/GUICheckBox.h"
#include "gui/GUIManager.h"
#include "render/ShaderUser.h"

namespace GUITools
{

// The engine button is created with the members' default position (0, 0) and size (1, 1), since
// the attributes carry no placement; the base class writes the current values to it whenever an
// update places the window.
GUIButtonControl::GUIButtonControl(GameTools::DataKeeper* keeper, const ControlAttributes& attributes,
                                   Nerovane::GUIWindow* parent)
    : GUIControl(attributes.path, keeper)
{
    const std::unique_ptr<Nerovane::GUIModel> source = SourceModel(attributes.model);
    button = Nerovane::GUIManager::Get()->CreateButton(Nerovane::kWindowVertexColours, {position[0], position[1]},
                                                       {size[0], size[1]}, source.get(),
                                                       Material(attributes.shader), parent);
    ScaleTexCoords(*button, attributes.uv);
    AttachWindow(attributes, button);
}

GUIButtonControl::~GUIButtonControl()
{
    Nerovane::GUIManager* const gui = Nerovane::GUIManager::Get();
    // The remove call doubles as the ownership test: the button is deleted just when the store
    // gave it up. With no manager, or a button already taken out of the store, the pointer is left
    // alone, which avoids a second delete.
    if (gui != nullptr && gui->GetButtons().Remove(button))
        delete button;
}

GUICheckBoxControl::GUICheckBoxControl(GameTools::DataKeeper* keeper, const ControlAttributes& attributes,
                                       Nerovane::GUIWindow* parent)
    : GUIControl(attributes.path, keeper)
{
    // The wrapped source model is lent to the creation call by raw pointer and destroyed when this
    // constructor returns.
    const std::unique_ptr<Nerovane::GUIModel> source = SourceModel(attributes.model);
    checkBox = Nerovane::GUIManager::Get()->CreateCheckBox({position[0], position[1]}, {size[0], size[1]},
                                                           source.get(), Material(attributes.shader), parent);
    ScaleTexCoords(*checkBox, attributes.uv);
    AttachWindow(attributes, checkBox);
}

GUICheckBoxControl::~GUICheckBoxControl()
{
    Nerovane::GUIManager* const gui = Nerovane::GUIManager::Get();
    if (gui != nullptr && gui->GetCheckBoxes().Remove(checkBox))
        delete checkBox;
}

} // namespace GUITools
