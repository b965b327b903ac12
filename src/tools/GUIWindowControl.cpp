/// @file
/// A described panel over a plain engine window.
#include "tools/GUIWindowControl.h"

#include "gui/GUIManager.h"
#include "render/ShaderUser.h"

namespace GUITools
{

// Builds the panel from its attributes: a temporary source model feeds a vertex-coloured engine
// window, whose texture coordinates are scaled before it is attached to the base control.
// Destruction goes back through the GUI manager.
GUIWindowControl::GUIWindowControl(GameTools::DataKeeper* keeper, const ControlAttributes& attributes,
                                   Nerovane::GUIWindow* parent)
    : GUIControl(attributes.path, keeper)
{
    const std::unique_ptr<Nerovane::GUIModel> source = SourceModel(attributes.model);
    Nerovane::GUIWindow* const made =
        Nerovane::GUIManager::Get()->CreateWindow(Nerovane::kWindowVertexColours, {position[0], position[1]},
                                                  {size[0], size[1]}, source.get(), Material(attributes.shader),
                                                  parent);
    ScaleTexCoords(*made, attributes.uv);
    AttachWindow(attributes, made);
}

GUIWindowControl::~GUIWindowControl()
{
    Nerovane::GUIManager* const gui = Nerovane::GUIManager::Get();
    // The removal result decides ownership: without a manager, or when its store does not report
    // the window as removed, nothing is deleted here.
    if (gui != nullptr && gui->GetWindows().Remove(GetWindow()))
        delete GetWindow();
}

} // namespace GUITools
