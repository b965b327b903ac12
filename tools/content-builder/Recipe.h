/// @file
/// One recipe of the content manifest: an XML element whose attributes are
/// read strictly, so a mistyped number or colour stops the build instead of
/// quietly becoming zero.
#pragma once

#include "core/XMLNode.h"

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

namespace Content
{

/// A mistake in a recipe; the builder reports it with the recipe's name and stops.
class RecipeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// R, G, B, A in 0..1.
using Colour = std::array<float, 4>;

class Recipe
{
public:
    explicit Recipe(const GameTools::XMLNode& node) : node(node) {}

    const std::string& Kind() const { return node.GetName(); }
    bool Has(const char* attribute) const;
    /// A required attribute.
    std::string Text(const char* attribute) const;
    std::string Text(const char* attribute, const std::string& fallback) const;
    double Number(const char* attribute) const;
    double Number(const char* attribute, double fallback) const;
    /// A whole number within [low, high].
    int Integer(const char* attribute, int fallback, int low, int high) const;
    bool Flag(const char* attribute, bool fallback) const;
    /// "#rrggbb" or "#rrggbbaa".
    Colour ColourValue(const char* attribute, const Colour& fallback) const;
    /// Whitespace-separated numbers, exactly `count` of them.
    std::vector<double> Numbers(const char* attribute, std::size_t count) const;
    std::vector<Recipe> Children() const;
    /// The children of that element name.
    std::vector<Recipe> Children(const std::string& kind) const;

private:
    [[noreturn]] void Fail(const char* attribute, const std::string& value, const char* expected) const;

    const GameTools::XMLNode& node;
};

/// Reads a whole number or decimal; false when the text is not exactly one number.
bool ParseNumber(const std::string& text, double& value);
/// Reads "#rrggbb" (opaque) or "#rrggbbaa"; false for anything else.
bool ParseColour(const std::string& text, Colour& colour);

} // namespace Content
