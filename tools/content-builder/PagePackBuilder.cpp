/// @file
/// Page packs from a drawing: every named group rendered alone at the
/// recipe's scale (its box rounded out to whole texels), packed onto the pages
/// of the game's page pack.
#include "Builders.h"

#include "ColourBleed.h"
#include "SvgDocument.h"
#include "formats/PagePackWriter.h"

#include <algorithm>
#include <cmath>

namespace Content
{

namespace
{

using Node = SvgDocument::Node;

Formats::PagePackPicture RenderPicture(SvgDocument& svg, Node node, const std::vector<Node>& named,
                                       double scale)
{
    const std::string where = "\"" + svg.FileName() + "\" " + SvgDocument::Describe(node, "data-name");
    std::vector<Node> nested;
    std::copy_if(named.begin(), named.end(), std::back_inserter(nested),
                 [&](Node other) { return SvgDocument::Contains(node, other); });
    const SvgBox ink = svg.Measure(node, nested, true);
    if (ink.Empty())
        throw RecipeError(where + ": the group draws nothing");
    const double left = std::floor(ink.x * scale);
    const double top = std::floor(ink.y * scale);
    const double right = std::ceil((ink.x + ink.width) * scale);
    const double bottom = std::ceil((ink.y + ink.height) * scale);
    const auto width = static_cast<std::uint32_t>(right - left);
    const auto height = static_cast<std::uint32_t>(bottom - top);
    if (width > Formats::kPagePackMaxSide || height > Formats::kPagePackMaxSide)
        throw RecipeError(where + ": " + std::to_string(width) + " x " + std::to_string(height) +
                          " texels do not fit a page");
    Canvas canvas(width, height);
    const SvgBox box{left / scale, top / scale, (right - left) / scale, (bottom - top) / scale};
    svg.Render(node, nested, {box, {0.0, 0.0, double(width), double(height)}}, canvas);
    BleedColour(canvas);
    return {SvgDocument::Attribute(node, "data-name"), width, height, canvas.Bytes(4)};
}

} // namespace

void BuildPagePack(const Recipe& recipe, ContentBuild& build)
{
    SvgDocument svg(CheckedDrawing(recipe, build));
    const double scale = recipe.Number("scale", 1.0);
    if (!(scale > 0.0 && scale <= 16.0))
        throw RecipeError("scale " + recipe.Text("scale") + " is not above 0 and at most 16");
    const std::string folder = recipe.Text("out");
    const std::vector<Node> named = svg.ElementsWith("data-name");
    if (named.empty())
        throw RecipeError("no element of \"" + svg.FileName() + "\" carries data-name");
    std::vector<Formats::PagePackPicture> pictures;
    for (Node node : named)
    {
        if (SvgDocument::ElementName(node) != "g")
            throw RecipeError("\"" + svg.FileName() + "\" " + SvgDocument::Describe(node, "data-name") +
                              ": a page pack takes <g> groups only");
        pictures.push_back(RenderPicture(svg, node, named, scale));
    }
    const Formats::PagePack pack = Formats::WritePagePack(pictures, recipe.Integer("quality", 90, 1, 100));
    for (const auto& [name, bytes] : pack.Files())
        build.Emit(recipe, folder + "/" + name, bytes);
}

} // namespace Content
