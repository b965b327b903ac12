/// @file
/// The font table writer.
#include "formats/FontTableWriter.h"

#include "core/Error.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace Formats
{

namespace
{

// Builds a font table as XML text by joining strings, from the innermost pieces outwards.
// WriteFontTable walks the fonts and calls Files, Properties and Language for the child elements;
// these pass attribute values through Attribute to Quoted, which rejects characters that would
// need escaping. An error thrown by any piece leaves the caller with no partial text, since the
// result is returned only at the end.
std::string Quoted(const std::string& value)
{
    if (value.find_first_of("\"<&") != std::string::npos)
        throw Nerovane::Error("font table value cannot be written as XML: " + value);
    return "\"" + value + "\"";
}

/// Shortest text that reads back as the same float.
std::string Number(float value)
{
    char text[32];
    // Tries more digits until the text reads back equal: 16 prints as "2e+01" with one digit,
    // which is 20, so two digits give "16", while 0.1 stops at the first try. Nine significant
    // digits are enough for any finite float.
    for (int digits = 1; digits <= 9; ++digits)
    {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value)
            break;
    }
    return text;
}

// The leading space lets attributes be appended straight after an element name or after one
// another.
std::string Attribute(const char* name, const std::string& value)
{
    return std::string(" ") + name + "=" + Quoted(value);
}

// Unset values are left out, so a record with nothing set still yields an empty properties
// element, unlike an absent record, for which callers write none.
std::string Properties(const FontPropertiesRecord& properties, const std::string& indent)
{
    std::string text = indent + "<properties";
    if (properties.space)
        text += Attribute("space", Number(*properties.space));
    if (properties.shift)
        text += Attribute("shift", Number(*properties.shift));
    if (properties.virtualSize)
        text += Attribute("virtual_size", Number(*properties.virtualSize));
    return text + "/>\n";
}

std::string Path(const char* element, const std::string& path, const std::string& indent)
{
    return indent + "<" + element + Attribute("path", path) + "/>\n";
}

/// The three file elements, each only when named.
std::string Files(const std::string& description, const std::string& colour, const std::string& opacity,
                  const std::string& indent)
{
    std::string text;
    if (!description.empty())
        text += Path("description_file_path", description, indent);
    if (!colour.empty())
        text += Path("diffuse_image_path", colour, indent);
    if (!opacity.empty())
        text += Path("opacity_image_path", opacity, indent);
    return text;
}

std::string Language(const FontLanguageRecord& language)
{
    // Takes unsigned char because isalnum is undefined for negative values, which a plain char can
    // hold for bytes outside ASCII.
    const auto nameCharacter = [](unsigned char c) { return std::isalnum(c) != 0 || c == '_' || c == '-'; };
    // The code becomes an element name and so never passes through Quoted; this check is what
    // keeps spaces and markup out of the tag.
    if (language.code.empty() || !std::all_of(language.code.begin(), language.code.end(), nameCharacter))
        throw Nerovane::Error("font table language code is not an element name: " + language.code);
    std::string text = "    <" + language.code;
    if (language.size)
        text += Attribute("size", Number(*language.size));
    // Children are gathered before the opening tag is finished, because whether there are any
    // decides between a self-closing element and an open and close pair.
    std::string children =
        Files(language.descriptionFile, language.colourImage, language.opacityImage, "      ");
    if (language.properties)
        children += Properties(*language.properties, "      ");
    if (children.empty())
        return text + "/>\n";
    return text + ">\n" + children + "    </" + language.code + ">\n";
}

} // namespace

std::string WriteFontTable(const std::vector<FontTableEntry>& fonts)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<fonts>\n";
    for (const FontTableEntry& font : fonts)
    {
        // Name and size are written for every font, whereas the attributes below appear only when
        // they are set.
        text += "  <font" + Attribute("name", font.name) + Attribute("size", Number(font.size));
        // The reader takes switches as integers.
        if (font.temporaryTextures)
            text += Attribute("temporary_textures", "1");
        if (font.monospace)
            text += Attribute("monospace", "1");
        if (!font.letterCase.empty())
            text += Attribute("case", font.letterCase);
        text += ">\n";
        text += Files(font.descriptionFile, font.colourImage, font.opacityImage, "    ");
        if (font.properties)
            text += Properties(*font.properties, "    ");
        // Languages keep the order of the list, and repeated codes are written as they stand.
        for (const FontLanguageRecord& language : font.languages)
            text += Language(language);
        text += "  </font>\n";
    }
    return text + "</fonts>\n";
}

} // namespace Formats
