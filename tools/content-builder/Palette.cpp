/// @file
/// The drawing palette and its check.
#include "Palette.h"

#include "ContentXml.h"
#include "Recipe.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <memory>

namespace Content
{

namespace
{

// Reads the palette and checks the text of a drawing against it. Palette::Read fills a map from
// colour to name. CheckDrawing blanks the comments, looks for text elements, then searches for
// each property listed here, cuts out the value that follows it and passes it to CheckColour. The
// search works on plain characters and not on parsed XML, so one pass covers attributes, style
// attributes and style sheets, and a character offset is enough to name the line of an error.
constexpr std::array<const char*, 6> kColourProperties{"fill",        "stroke",         "stop-color",
                                                       "flood-color", "lighting-color", "color"};

// Tells whether a match is a whole name or just a part of a longer one.
bool IsNameCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == ':';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Lines count from 1: the line feeds before the offset, plus one.
std::string Line(const std::string& text, std::size_t at)
{
    return "line " +
           std::to_string(1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

/// "#rgb", "#rgba", "#rrggbb" or "#rrggbbaa" as 0xRRGGBB; false for anything else.
bool ParseHex(const std::string& value, std::uint32_t& rgb)
{
    if (value.empty() || value[0] != '#')
        return false;
    std::string digits = value.substr(1);
    // Short forms double each digit and a fourth digit, the alpha, is dropped: "#f80" and "#f80c"
    // both give ff8800. The eight-digit form loses its alpha in the next branch.
    if (digits.size() == 3 || digits.size() == 4)
        digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
    else if (digits.size() == 6 || digits.size() == 8)
        digits.resize(6);
    else
        return false;
    // from_chars stops at the first character that is no hex digit and still reports success, so
    // the end is compared too. Otherwise "#12xx34" would pass as 0x12.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), rgb, 16);
    return error == std::errc() && end == digits.data() + digits.size();
}

/// The text with every comment blanked out (its line feeds kept, so lines still count).
std::string WithoutComments(std::string text)
{
    for (std::size_t open = text.find("<!--"); open != std::string::npos; open = text.find("<!--", open))
    {
        // An unclosed comment runs to the end of the text: find gives npos, min cuts it to size -
        // 3, and adding 3 gives the size. The text holds "<!--" here, so the subtraction cannot
        // wrap.
        const std::size_t close = std::min(text.find("-->", open + 4), text.size() - 3) + 3;
        std::replace_if(
            text.begin() + static_cast<std::ptrdiff_t>(open),
            text.begin() + static_cast<std::ptrdiff_t>(close), [](char c) { return c != '\n'; }, ' ');
    }
    return text;
}

} // namespace

Palette Palette::Read(const std::string& file, const std::string& bytes)
{
    const std::unique_ptr<GameTools::XMLNode> root = ParseNamedXml(file, bytes);
    if (root->GetName() != "palette")
        throw RecipeError(file + ": the root element is <" + root->GetName() + ">, not <palette>");
    Palette palette;
    for (const auto& colour : root->GetAllChildren())
    {
        // Children without an element name are passed over, not refused as bad entries.
        if (colour->GetName().empty())
            continue;
        const GameTools::XMLValue* name = colour->GetAttribute("name", GameTools::XMLSilent);
        const GameTools::XMLValue* value = colour->GetAttribute("value", GameTools::XMLSilent);
        std::uint32_t rgb = 0;
        // The length of 7 admits the "#rrggbb" form alone; ParseHex would also take the short
        // forms and those with alpha.
        if (colour->GetName() != "colour" || name == nullptr || value == nullptr ||
            value->GetString().size() != 7 || !ParseHex(value->GetString(), rgb))
            throw RecipeError(file + ": an entry is no <colour name=... value=\"#rrggbb\"/>");
        // emplace leaves an existing key alone and reports it, so one colour cannot have two
        // names. Two colours may share a name.
        if (!palette.names.emplace(rgb, name->GetString()).second)
            throw RecipeError(file + ": " + value->GetString() + " is listed twice");
    }
    return palette;
}

bool Palette::Contains(std::uint32_t rgb) const
{
    return names.contains(rgb);
}

// Compares red, green and blue only, as ParseHex drops the alpha. A colour word such as "red"
// fails to parse and is refused, whatever the palette holds.
void Palette::CheckColour(const std::string& value, const std::string& svg, std::size_t at) const
{
    if (value.empty() || value == "none" || value == "transparent" || value == "currentColor" ||
        value == "inherit" || value.starts_with("url("))
        return;
    std::uint32_t rgb = 0;
    if (!ParseHex(value, rgb))
        throw RecipeError(Line(svg, at) + ": the colour \"" + value +
                          "\" is not a palette colour (write palette colours as #rrggbb)");
    if (!Contains(rgb))
        throw RecipeError(Line(svg, at) + ": the colour " + value + " is not in the palette");
}

void Palette::CheckDrawing(const std::string& original) const
{
    const std::string svg = WithoutComments(original);
    for (std::size_t at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1))
    {
        std::size_t name = at + 1;
        if (svg.compare(name, 4, "svg:") == 0)
            name += 4;
        // The character after "text" must end the name, or "<textPath" would match. A closing tag
        // has '/' after '<' and is not caught.
        if (svg.compare(name, 4, "text") == 0 && (name + 4 == svg.size() || !IsNameCharacter(svg[name + 4])))
            throw RecipeError(Line(svg, at) + ": a <text> element; lettering is drawn as paths");
    }
    for (const char* property : kColourProperties)
    {
        const std::size_t length = std::char_traits<char>::length(property);
        for (std::size_t at = svg.find(property); at != std::string::npos;
             at = svg.find(property, at + length))
        {
            // "color" is also found inside "stop-color", where the '-' before it shows that it is
            // just the tail of a longer name.
            if (at > 0 && IsNameCharacter(svg[at - 1]))
                continue;
            std::size_t i = at + length;
            while (i < svg.size() && IsBlank(svg[i]))
                ++i;
            // Skips longer names such as "fill-opacity", where '-' follows the match, and places
            // where the word is no property at all.
            if (i >= svg.size() || (svg[i] != '=' && svg[i] != ':'))
                continue;
            // '=' introduces an XML attribute and ':' a CSS declaration. The two end their values
            // differently.
            const bool attribute = svg[i] == '=';
            for (++i; i < svg.size() && IsBlank(svg[i]); ++i)
            {
            }
            // An attribute value has to be quoted; an '=' without a quote after it is passed over.
            if (attribute && (i >= svg.size() || (svg[i] != '"' && svg[i] != '\'')))
                continue;
            const std::size_t first = attribute ? i + 1 : i;
            // An attribute ends at the quote that opened it. A declaration ends at the first of
            // several marks: in style="fill:#fff;stroke:#000" the value of fill stops at ';' and
            // is "#fff". Without an end mark the value runs to the end of the text.
            const std::size_t end =
                attribute ? svg.find(svg[i], first) : svg.find_first_of(";\"'}<\n", first);
            std::string value = svg.substr(first, (end == std::string::npos ? svg.size() : end) - first);
            while (!value.empty() && IsBlank(value.back()))
                value.pop_back();
            // "!important" has 10 characters. Blanks are trimmed before and after this step, so
            // "#fff !important " shrinks to "#fff".
            if (value.ends_with("!important"))
                value.resize(value.size() - 10);
            while (!value.empty() && IsBlank(value.back()))
                value.pop_back();
            CheckColour(value, svg, at);
        }
    }
}

} // namespace Content
