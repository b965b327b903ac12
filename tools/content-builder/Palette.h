/// @file
/// The named colours every drawing of the content folder takes its fills and
/// strokes from (style/palette.xml), and the check of a drawing against them.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Content
{

class Palette
{
public:
    /// Reads `<palette><colour name="ink" value="#rrggbb"/>...</palette>`. Throws RecipeError naming the
    /// file.
    static Palette Read(const std::string& file, const std::string& bytes);

    bool Contains(std::uint32_t rgb) const;
    std::size_t Size() const { return names.size(); }

    /// Throws RecipeError "line N: ..." for the first `<text>` element (no system font decides a look) or the
    /// first colour of a fill, stroke, stop or flood (attribute, style or style sheet) that is not a palette
    /// colour. A palette colour with an alpha part ("#rrggbbaa") is an opacity tint and passes; "none",
    /// "transparent", "currentColor", "inherit" and paint servers ("url(#...)") pass too.
    void CheckDrawing(const std::string& svg) const;

private:
    void CheckColour(const std::string& value, const std::string& svg, std::size_t at) const;

    /// Colour to name.
    std::map<std::uint32_t, std::string> names;
};

} // namespace Content
