/// @file
/// Strict attribute readers of a recipe.
#include "Recipe.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace Content
{

// Converts the text of XML attributes to typed values and throws RecipeError when a required one
// is missing or a value is malformed. The typed readers fetch the raw text through Text, parse it
// and report bad input through Fail, which does not return. A fallback replaces only a missing
// attribute, never a malformed one. ParseNumber and ParseColour return false instead of throwing,
// which leaves the message to the caller.
bool ParseNumber(const std::string& text, double& value)
{
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars accepts a leading minus but not a plus, so the plus is skipped here.
    if (first != last && *first == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    // Requiring end to reach last refuses trailing text: "12px" parses as 12 but stops at the p.
    // isfinite is needed because from_chars also accepts "inf" and "nan". The value may have been
    // overwritten even when the result is false.
    return error == std::errc() && end == last && std::isfinite(value);
}

bool ParseColour(const std::string& text, Colour& colour)
{
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return false;
    // Alpha starts at 1, so the six-digit form, which never reaches index 3, comes out opaque.
    colour = {0.0f, 0.0f, 0.0f, 1.0f};
    for (std::size_t i = 1; i < text.size(); i += 2)
    {
        unsigned byte = 0;
        const auto [end, error] = std::from_chars(text.data() + i, text.data() + i + 2, byte, 16);
        if (error != std::errc() || end != text.data() + i + 2)
            return false;
        // The digit pairs start at 1, 3, 5 and 7, which i / 2 maps to channels 0 to 3. "#ff8000"
        // gives 1.0, 128 / 255 (about 0.502) and 0.0.
        colour[i / 2] = static_cast<float>(byte) / 255.0f;
    }
    return true;
}

bool Recipe::Has(const char* attribute) const
{
    return node.GetAttribute(attribute, GameTools::XMLSilent) != nullptr;
}

std::string Recipe::Text(const char* attribute) const
{
    const GameTools::XMLValue* value = node.GetAttribute(attribute, GameTools::XMLSilent);
    if (value == nullptr)
        throw RecipeError("<" + Kind() + "> needs the attribute \"" + attribute + "\"");
    return value->GetString();
}

std::string Recipe::Text(const char* attribute, const std::string& fallback) const
{
    return Has(attribute) ? Text(attribute) : fallback;
}

void Recipe::Fail(const char* attribute, const std::string& value, const char* expected) const
{
    throw RecipeError("<" + Kind() + "> attribute \"" + std::string(attribute) + "\" is \"" + value +
                      "\", expected " + expected);
}

double Recipe::Number(const char* attribute) const
{
    const std::string text = Text(attribute);
    double value = 0.0;
    if (!ParseNumber(text, value))
        Fail(attribute, text, "a number");
    return value;
}

double Recipe::Number(const char* attribute, double fallback) const
{
    return Has(attribute) ? Number(attribute) : fallback;
}

int Recipe::Integer(const char* attribute, int fallback, int low, int high) const
{
    if (!Has(attribute))
        return fallback;
    const double value = Number(attribute);
    // The range is tested while the value is still a double, so the cast below cannot overflow.
    // "4.0" passes as 4 and "2.5" is refused. The fallback returned above is not checked against
    // the range.
    if (value != std::floor(value) || value < low || value > high)
        Fail(attribute, Text(attribute),
             ("a whole number from " + std::to_string(low) + " to " + std::to_string(high)).c_str());
    return static_cast<int>(value);
}

bool Recipe::Flag(const char* attribute, bool fallback) const
{
    if (!Has(attribute))
        return fallback;
    const std::string text = Text(attribute);
    // The match is exact, so "True" and "1" are refused.
    if (text != "true" && text != "false")
        Fail(attribute, text, "true or false");
    return text == "true";
}

Colour Recipe::ColourValue(const char* attribute, const Colour& fallback) const
{
    if (!Has(attribute))
        return fallback;
    const std::string text = Text(attribute);
    Colour colour{};
    if (!ParseColour(text, colour))
        Fail(attribute, text, "#rrggbb or #rrggbbaa");
    return colour;
}

std::vector<double> Recipe::Numbers(const char* attribute, std::size_t count) const
{
    const std::string text = Text(attribute);
    std::istringstream words(text);
    std::vector<double> values;
    // Splitting is on whitespace only: "8 4" gives two values, while "8, 4" fails on the word
    // "8,".
    for (std::string word; words >> word;)
    {
        double value = 0.0;
        if (!ParseNumber(word, value))
            Fail(attribute, text, "numbers");
        values.push_back(value);
    }
    if (values.size() != count)
        Fail(attribute, text, (std::to_string(count) + " numbers").c_str());
    return values;
}

std::vector<Recipe> Recipe::Children() const
{
    std::vector<Recipe> children;
    // Nodes without a name are skipped. Each Recipe refers to its node instead of copying it, so
    // the XML tree must outlive the returned list.
    for (const auto& child : node.GetAllChildren())
        if (!child->GetName().empty())
            children.emplace_back(*child);
    return children;
}

std::vector<Recipe> Recipe::Children(const std::string& kind) const
{
    std::vector<Recipe> children;
    for (const Recipe& child : Children())
        if (child.Kind() == kind)
            children.push_back(child);
    return children;
}

} // namespace Content
