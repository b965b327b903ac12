/// @file
/// The house upgrades file from the drawing of the house: one placement per
/// picture that the house page pack cuts from it, where it was drawn.
#include "Builders.h"

#include "PagePackCut.h"
#include "core/StringUtils.h"
#include "formats/HouseUpgradesWriter.h"

namespace Content
{

void BuildHouseUpgrades(const Recipe& recipe, ContentBuild& build)
{
    SvgDocument svg(CheckedDrawing(recipe, build));
    // The house shows each picture at its size in texels as GUI units, so the pack is cut at one texel per unit.
    const double top = svg.ViewBox().y + svg.ViewBox().height;
    Formats::HouseUpgradesRecord file;
    for (const PagePackCut& cut : CutNamedGroups(svg, 1.0))
    {
        // The pack stores its names lower-cased; the layer is named as the picture.
        const std::string name = Nerovane::ToLower(SvgDocument::Attribute(cut.node, "data-name"));
        // A window stands on its lower-left corner with y up.
        file.placements.push_back(
            {name, name, static_cast<float>(cut.left - svg.ViewBox().x), static_cast<float>(top - cut.bottom)});
    }
    build.Emit(recipe, recipe.Text("out"), Formats::WriteHouseUpgrades(file));
}

} // namespace Content
