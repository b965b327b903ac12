/// @file
/// Writes the tools layer's font tables: an XML document "fonts" with one
/// element per font naming its font file, colour image and opacity image,
/// its size, switches and spacing properties, and optional per-language
/// elements that override the size, the three files and the properties.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Formats
{

struct FontPropertiesRecord
{
    std::optional<float> space;
    std::optional<float> shift;
    std::optional<float> virtualSize;
};

struct FontLanguageRecord
{
    /// The language code, used as the element name ("en").
    std::string code;
    std::optional<float> size;
    /// The language's own files; empty keeps the font's.
    std::string descriptionFile;
    std::string colourImage;
    std::string opacityImage;
    std::optional<FontPropertiesRecord> properties;
};

struct FontTableEntry
{
    std::string name;
    float size = 16.0f;
    /// Data-relative paths as the font table names them.
    std::string descriptionFile;
    std::string colourImage;
    std::string opacityImage;
    bool temporaryTextures = false;
    bool monospace = false;
    /// "lower", "upper" or empty.
    std::string letterCase;
    std::optional<FontPropertiesRecord> properties;
    std::vector<FontLanguageRecord> languages;
};

/// The XML text. The engine's XML reader keeps entities as typed, so values holding '"', '<' or '&'
/// cannot be written: they throw Nerovane::Error.
std::string WriteFontTable(const std::vector<FontTableEntry>& fonts);

} // namespace Formats
