/// @file
/// Reading the font tables and creating their fonts.
#include "tools/GUIFontTool.h"

#include "core/Error.h"
#include "core/MessageManager.h"
#include "core/XMLNode.h"
#include "core/XMLParser.h"
#include "gui/GUIFontManager.h"
#include "gui/GUIManager.h"
#include "render/ShaderDescriptor.h"
#include "render/ShaderManager.h"
#include "render/ShaderUser.h"

#include <cmath>
#include <memory>

namespace GUITools
{

namespace
{

using GameTools::XMLNode;
using GameTools::XMLSilent;
using GameTools::XMLValue;

constexpr const char* kOrigin = "(GUIFontTool::GUIFontTool): ";

void LogError(const std::string& text)
{
    // Without a message manager the text is dropped and loading carries on.
    if (Nerovane::MessageManager* log = Nerovane::MessageManager::Get())
        log->LogError(text);
}

/// The attribute of the first of the elements that has it.
const XMLValue* FirstAttribute(std::initializer_list<const XMLNode*> elements, const char* name)
{
    // The order of the list is the priority, and null entries are allowed, so callers can pass a
    // language element that may not exist.
    for (const XMLNode* element : elements)
        if (element != nullptr)
            if (const XMLValue* value = element->GetAttribute(name, XMLSilent))
                return value;
    return nullptr;
}

/// The "path" of the named child element of the first of the elements that has one.
const XMLValue* FirstPath(std::initializer_list<const XMLNode*> elements, const char* child)
{
    // An element whose child lacks a "path" does not end the search; the next element is tried.
    for (const XMLNode* element : elements)
        if (element != nullptr)
            if (const XMLNode* found = element->GetChild(child, XMLSilent))
                if (const XMLValue* path = found->GetAttribute("path", XMLSilent))
                    return path;
    return nullptr;
}

/// A float attribute that is present and finite.
bool ReadFinite(const XMLNode& element, const char* name, float& out)
{
    const XMLValue* value = element.GetAttribute(name, XMLSilent);
    // On failure the output is left untouched, so a missing or non-finite attribute keeps the
    // value the font already has.
    if (value == nullptr || !std::isfinite(value->GetFloat()))
        return false;
    out = value->GetFloat();
    return true;
}

void ApplyProperties(const XMLNode* element, Nerovane::GUIFont& font)
{
    const XMLNode* properties = element == nullptr ? nullptr : element->GetChild("properties", XMLSilent);
    if (properties == nullptr)
        return;
    ReadFinite(*properties, "space", font.spaceWidth);
    ReadFinite(*properties, "shift", font.advanceFactor);
    float virtualSize = 0.0f;
    // The factor is relative to the real size, so the font's size must be set before this runs. A
    // virtual size of 24 on a font of size 32 gives 0.75.
    if (ReadFinite(*properties, "virtual_size", virtualSize))
        font.heightFactor = virtualSize / font.size;
}

} // namespace

GUIFontTool::GUIFontTool(const std::string& givenLanguage)
    : fontManager(&Nerovane::GUIManager::Get()->GetFontManager()), language(givenLanguage)
{
    ReadTable(kBasicFonts);
}

GUIFontTool::~GUIFontTool()
{
    // Fonts go before the materials they were loaded with. The font manager pointer was stored at
    // construction, so that manager must outlive this object, whereas the shader manager is looked
    // up again and may be gone.
    for (const std::int32_t id : createdIds)
        fontManager->UnloadFont(id);
    if (Nerovane::ShaderManager* materials = Nerovane::ShaderManager::Get())
        for (Nerovane::ShaderUser* material : createdMaterials)
            materials->RemoveShaderUser(material);
}

void GUIFontTool::LoadAdditionalFonts()
{
    ReadTable(kAdditionalFonts);
}

std::int32_t GUIFontTool::FindFont(const std::string& name) const
{
    const auto found = fontsByName.find(name);
    return found == fontsByName.end() ? -1 : found->second;
}

void GUIFontTool::ReadTable(const char* path)
{
    std::unique_ptr<XMLNode> document = std::make_unique<XMLNode>();
    // A file error is logged and leaves the table without new fonts, so a missing file does not
    // stop the caller. Other exceptions pass through.
    try
    {
        XMLNode* root = document.get();
        GameTools::XMLParser().ParseFile(path, root);
    }
    catch (const Nerovane::FileError& error)
    {
        LogError(error.message);
        return;
    }
    const XMLNode* fonts = document->GetChild("fonts", XMLSilent);
    if (fonts == nullptr)
        return;
    const auto& elements = fonts->GetAllChildren();
    for (std::size_t i = 0; i < elements.size(); ++i)
        AddFont(*elements[i], i);
}

// All required attributes are checked before a material or font is created, so a rejected element
// leaves nothing behind and the table continues with the next one.
void GUIFontTool::AddFont(const XMLNode& element, std::size_t index)
{
    const XMLValue* nameValue = element.GetAttribute("name", XMLSilent);
    if (nameValue == nullptr)
    {
        LogError(std::string(kOrigin) + "font with \"" + std::to_string(index) + "\" index have not name");
        return;
    }
    const std::string name = nameValue->GetString();
    // The child named after the language overrides the shared values one by one. If the element
    // has size 32 and the child only a size of 28, the font uses 28 with the shared files.
    const XMLNode* local = element.GetChild(language, XMLSilent);
    const auto missing = [&name](const char* what) {
        LogError(std::string(kOrigin) + "font with \"" + name + "\" name have not " + what);
    };
    // A size that is not a positive number cannot scale the font (the virtual scale divides by it).
    const XMLValue* sizeValue = FirstAttribute({local, &element}, "size");
    const float size = sizeValue == nullptr ? 0.0f : sizeValue->GetFloat();
    // The negated comparison also rejects a NaN, which a plain test for zero or less would let
    // through; infinity is caught by the second test.
    if (!(size > 0.0f) || !std::isfinite(size))
        return missing("size");
    const XMLValue* file = FirstPath({local, &element}, "description_file_path");
    if (file == nullptr)
        return missing("description file");
    const XMLValue* colour = FirstPath({local, &element}, "diffuse_image_path");
    if (colour == nullptr)
        return missing("diffuse image");
    const XMLValue* opacity = FirstPath({local, &element}, "opacity_image_path");
    if (opacity == nullptr)
        return missing("opacity image");

    const XMLValue* temporary = element.GetAttribute("temporary_textures", XMLSilent);
    Nerovane::ShaderUser* material = Nerovane::ShaderManager::Get()->CreateShaderUser(
        Nerovane::ShaderDescriptor(colour->GetString(), opacity->GetString()),
        temporary != nullptr && temporary->GetBool());
    createdMaterials.push_back(material);
    // The counter is a member, so fonts from the additional table continue the numbering instead
    // of reusing ids of the basic one.
    const std::int32_t id = nextId++;
    Nerovane::GUIFont& font = *fontManager->LoadFont(id, material, file->GetString());
    createdIds.push_back(id);
    // A duplicate is logged but still loaded, and the later font takes over the name. The earlier
    // one stays loaded under its own id, so indices already handed out keep working, and the
    // destructor still unloads it.
    if (fontsByName.contains(name))
        LogError(std::string(kOrigin) + "font with \"" + name + "\" name is dublicated");
    fontsByName[name] = id;
    materialsByName[name] = material;

    // This comes before the properties are applied, because the virtual size is divided by it.
    font.size = size;
    const XMLValue* monospace = element.GetAttribute("monospace", XMLSilent);
    if (monospace != nullptr && monospace->GetBool())
        font.monospace = 1;
    const XMLValue* letterCase = element.GetAttribute("case", XMLSilent);
    if (letterCase != nullptr && letterCase->GetString() == "lower")
        font.UseLowerCaseForUpper();
    else if (letterCase != nullptr && letterCase->GetString() == "upper")
        font.UseUpperCaseForLower();
    // The shared properties go first so that those of the language overwrite them: a space of 4
    // here and 6 in the language child ends as 6, and anything the child omits keeps the shared
    // value.
    ApplyProperties(&element, font);
    ApplyProperties(local, font);
}

} // namespace GUITools
