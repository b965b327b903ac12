/// @file
/// The game's bitmap fonts by name, read from the font tables
/// "data\ui\fonts\fonts_basic.xml" (at construction) and
/// "data\ui\fonts\fonts_additional.xml" (later, by `LoadAdditionalFonts`).
/// Each font gets the next integer id in the GUI font manager and a material
/// instance made from its colour and opacity images; values in the font's
/// child element named after the language code win over the font's own.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace GameTools
{
class XMLNode;
}

namespace Nerovane
{
class GUIFontManager;
class ShaderUser;
} // namespace Nerovane

namespace GUITools
{

class GUIFontTool
{
public:
    static constexpr const char* kBasicFonts = "data\\ui\\fonts\\fonts_basic.xml";
    static constexpr const char* kAdditionalFonts = "data\\ui\\fonts\\fonts_additional.xml";

    /// Reads the basic table into the GUI manager's font manager.
    explicit GUIFontTool(const std::string& language);
    /// Unloads every font the tool created and removes every material instance it made.
    virtual ~GUIFontTool();
    GUIFontTool(const GUIFontTool&) = delete;
    GUIFontTool& operator=(const GUIFontTool&) = delete;

    /// Reads the additional table; its ids continue from the basic table's.
    void LoadAdditionalFonts();
    /// The id of the font of exactly that name, or -1.
    std::int32_t FindFont(const std::string& name) const;

    const std::string& GetLanguage() const { return language; }

private:
    /// A table that cannot be read is logged and adds nothing.
    void ReadTable(const char* path);
    /// Builds one font element; an element that lacks a required value is logged and skipped.
    void AddFont(const GameTools::XMLNode& element, std::size_t index);

    Nerovane::GUIFontManager* fontManager = nullptr;
    std::string language;
    /// A later font of a used name takes the name over; the earlier one stays loaded until the end.
    std::map<std::string, std::int32_t> fontsByName;
    std::map<std::string, Nerovane::ShaderUser*> materialsByName;
    /// Every font and material instance created, duplicates included, for the destructor.
    std::vector<std::int32_t> createdIds;
    std::vector<Nerovane::ShaderUser*> createdMaterials;
    std::int32_t nextId = 0;
};

} // namespace GUITools
