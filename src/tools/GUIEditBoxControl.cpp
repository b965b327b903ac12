/// @file
/// A described edit box and the settings it pushes every frame.
#include "tools/GUIEditBoxControl.h"

#include "gui/GUIEditBox.h"
#include "gui/GUIManager.h"
#include "render/ShaderUser.h"
#include "tools/GUIFontTool.h"

namespace GUITools
{

GUIEditBoxControl::GUIEditBoxControl(GameTools::DataKeeper* keeper, GUIFontTool* fonts,
                                     const ControlAttributes& attributes, Nerovane::GUIWindow* parent)
    : GUIControl(attributes.path, keeper), fontTool(fonts)
{
    // The layout is filled from the member defaults, so the box starts without a font (index -1)
    // and with a limit of 255 characters; values set on the control later arrive through Update.
    Nerovane::GUIEditBoxLayout layout;
    layout.fontId = fontIndex;
    layout.textColour = {fontColour[0], fontColour[1], fontColour[2], fontColour[3]};
    layout.textOffset = {textOffset[0], textOffset[1]};
    layout.maximumCharacters = maxCharacterCount;
    layout.maximumTextWidth = maxTextLength;
    layout.visibleWidth = visibleTextWidth;
    layout.caretCharacter = cursorCharacter;
    const std::unique_ptr<Nerovane::GUIModel> source = SourceModel(attributes.model);
    editBox = Nerovane::GUIManager::Get()->CreateEditBox(Nerovane::kWindowVertexColours, {position[0], position[1]},
                                                         {size[0], size[1]}, source.get(),
                                                         Material(attributes.shader), layout, parent);
    ScaleTexCoords(*editBox, attributes.uv);
    AttachWindow(attributes, editBox);
    // This must follow AttachWindow, which is what sets the body animation and would otherwise
    // leave it to be played on a show.
    DropBodyAnimation();
}

GUIEditBoxControl::~GUIEditBoxControl()
{
    Nerovane::GUIManager* const gui = Nerovane::GUIManager::Get();
    if (gui != nullptr && gui->GetEditBoxes().Remove(editBox))
        delete editBox;
}

void GUIEditBoxControl::SetFont(const std::string& name)
{
    fontName = name;
    // The name is resolved now and the index kept, so a font added to the table later is found
    // only by calling this again.
    fontIndex = fontTool != nullptr ? fontTool->FindFont(name) : -1;
}

void GUIEditBoxControl::Update()
{
    // The base step runs first because it may show or hide the box, and the test below relies on
    // the result. Settings changed while the box is hidden wait in the members until the first
    // visible update.
    GUIControl::Update();
    if (!editBox->IsVisible())
        return;
    editBox->SetFont(fontIndex);
    editBox->textColour = {fontColour[0], fontColour[1], fontColour[2], fontColour[3]};
    editBox->textOffset = {textOffset[0], textOffset[1]};
    editBox->SetCaretCharacter(cursorCharacter);
    editBox->SetLimits(maxCharacterCount, maxTextLength, visibleTextWidth);
}

} // namespace GUITools
