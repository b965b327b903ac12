/// @file
/// Page packs from a drawing: every named group rendered alone at the
/// recipe's scale (its box rounded out to whole texels), packed onto the pages
/// of the game's page pack.
#include "Builders.h"

#include "ColourBleed.h"
#include "PagePackCut.h"
#include "formats/PagePackWriter.h"

namespace Content
{

namespace
{

// Turns a drawing into the files of a page pack. BuildPagePack checks the scale, has
// CutNamedGroups find the pictures and passes each cut to RenderPicture, which draws it on a
// canvas of its own size. The finished pictures go together to the pack writer, and the files it
// returns are emitted into the recipe's folder.
Formats::PagePackPicture RenderPicture(SvgDocument& svg, const PagePackCut& cut, double scale)
{
    const std::uint32_t width = cut.Width();
    const std::uint32_t height = cut.Height();
    if (width > Formats::kPagePackMaxSide || height > Formats::kPagePackMaxSide)
        throw RecipeError("\"" + svg.FileName() + "\" " + SvgDocument::Describe(cut.node, "data-name") + ": " +
                          std::to_string(width) + " x " + std::to_string(height) + " texels do not fit a page");
    Canvas canvas(width, height);
    // The cut is in texels and the render box in drawing units, hence the division. At scale 2,
    // texels 3 to 10 become x 1.5 and width 3.5, drawn onto 7 texels.
    const SvgBox box{cut.left / scale, cut.top / scale, (cut.right - cut.left) / scale,
                     (cut.bottom - cut.top) / scale};
    svg.Render(cut.node, cut.nested, {box, {0.0, 0.0, double(width), double(height)}}, canvas);
    BleedColour(canvas);
    return {SvgDocument::Attribute(cut.node, "data-name"), width, height, canvas.Bytes(4)};
}

} // namespace

void BuildPagePack(const Recipe& recipe, ContentBuild& build)
{
    SvgDocument svg(CheckedDrawing(recipe, build));
    const double scale = recipe.Number("scale", 1.0);
    // Written as a negated range so that a NaN, which fails both comparisons, is refused as well.
    if (!(scale > 0.0 && scale <= 16.0))
        throw RecipeError("scale " + recipe.Text("scale") + " is not above 0 and at most 16");
    const std::string folder = recipe.Text("out");
    std::vector<Formats::PagePackPicture> pictures;
    for (const PagePackCut& cut : CutNamedGroups(svg, scale))
        pictures.push_back(RenderPicture(svg, cut, scale));
    const Formats::PagePack pack = Formats::WritePagePack(pictures, recipe.Integer("quality", 90, 1, 100));
    for (const auto& [name, bytes] : pack.Files())
        build.Emit(recipe, folder + "/" + name, bytes);
}

} // namespace Content
