/// @file
/// The house upgrades file from the drawing of the house: one placement per
/// picture that the house page pack cuts from it, where it was drawn.
#include "Builders.h"

#include "ContentXml.h"
#include "PagePackCut.h"
#include "core/StringUtils.h"
#include "core/XMLNode.h"
#include "formats/HouseUpgradesWriter.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace Content
{

namespace
{

/// The house file keeps a name's length in one byte.
constexpr std::size_t kMaxNameLength = 255;

/// The part names of the upgrades table a recipe names (`parts`): its root's children, none when it names
/// none.
std::vector<std::string> TableParts(const Recipe& recipe, const ContentBuild& build)
{
    const std::string table = recipe.Text("parts", "");
    if (table.empty())
        return {};
    std::ifstream in(build.SourceFile(table), std::ios::binary);
    if (!in)
        throw RecipeError("cannot read the upgrades table \"" + table + "\"");
    const std::unique_ptr<GameTools::XMLNode> root =
        ParseNamedXml(table, {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    std::vector<std::string> parts;
    for (const auto& part : root->GetAllChildren())
        parts.push_back(Nerovane::ToLower(part->GetName()));
    return parts;
}

} // namespace

void BuildHouseUpgrades(const Recipe& recipe, ContentBuild& build)
{
    SvgDocument svg(CheckedDrawing(recipe, build));
    // The house shows each picture at its size in texels as GUI units, so the pack is cut at one texel per unit.
    const double top = svg.ViewBox().y + svg.ViewBox().height;
    const std::vector<PagePackCut> cuts = CutNamedGroups(svg, 1.0);
    Formats::HouseUpgradesRecord file;
    for (const std::string& part : TableParts(recipe, build))
        if (std::ranges::none_of(cuts, [&](const PagePackCut& cut)
                                 { return Nerovane::ToLower(SvgDocument::Attribute(cut.node, "data-name")) == part; }))
            throw RecipeError("\"" + svg.FileName() + "\" has no group data-name=\"" + part + "\" for the house part of \"" +
                              recipe.Text("parts") + "\"");
    for (const PagePackCut& cut : cuts)
    {
        // The pack stores its names lower-cased; the layer is named as the picture.
        const std::string name = Nerovane::ToLower(SvgDocument::Attribute(cut.node, "data-name"));
        if (name.size() > kMaxNameLength)
            throw RecipeError("\"" + svg.FileName() + "\" line " + std::to_string(SvgDocument::Line(cut.node)) +
                              ": the name is " + std::to_string(name.size()) + " bytes, over the " +
                              std::to_string(kMaxNameLength) + " the house upgrades file can store");
        // A window stands on its lower-left corner with y up.
        file.placements.push_back(
            {name, name, static_cast<float>(cut.left - svg.ViewBox().x), static_cast<float>(top - cut.bottom)});
    }
    build.Emit(recipe, recipe.Text("out"), Formats::WriteHouseUpgrades(file));
}

} // namespace Content
