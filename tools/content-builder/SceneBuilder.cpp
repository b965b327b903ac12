/// @file
/// Scenes: every named group of one SVG drawing becomes its own picture and a
/// flat model placed where it is drawn (a cut-out model when it has parts or
/// key tracks); every marker rectangle becomes a model whose box is the
/// rectangle, drawn with a fully transparent material.
#include "Builders.h"

#include "ColourBleed.h"
#include "CutoutModel.h"
#include "SceneCharacters.h"
#include "SvgDocument.h"
#include "formats/MaterialWriter.h"
#include "formats/PngWriter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>
#include <sstream>

namespace Content
{

namespace
{

using Node = SvgDocument::Node;

/// Pictures are powers of two up to this side.
constexpr std::uint32_t kMaxSide = 2048;
/// Texels left free between the parts of one picture, so filtering never reaches a neighbour.
constexpr std::uint32_t kGutter = 2;

/// One part of a named group while its picture is laid out.
struct PartSource
{
    Node node = nullptr;
    // Nodes inside this one that are left out when it is measured and rendered: groups with their
    // own data-name, and the parts below it.
    std::vector<Node> hidden;
    CutoutPart part;
    /// Texels at the recipe's scale, then the cell on the picture.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    SvgBox cell;
};

// Gives "props/door.png" for the folder "props", and plain "door.png" for an empty folder, without
// a leading slash.
std::string Path(const std::string& folder, const std::string& name, const char* extension)
{
    return (folder.empty() ? name : folder + "/" + name) + "." + extension;
}

// A missing attribute gives the fallback, which is not checked against the range. The range test
// comes before the cast, so the conversion to int cannot overflow.
int IntegerAttribute(Node node, const char* attribute, int fallback, int low, int high)
{
    if (!SvgDocument::Has(node, attribute))
        return fallback;
    double value = 0.0;
    if (!ParseNumber(SvgDocument::Attribute(node, attribute), value) || value != std::floor(value) ||
        value < low || value > high)
        throw RecipeError(SvgDocument::Describe(node, attribute) + " is no whole number from " +
                          std::to_string(low) + " to " + std::to_string(high));
    return static_cast<int>(value);
}

/// Places the cells in rows, tallest first; returns the width and height used.
std::pair<std::uint32_t, std::uint32_t> ShelfLayout(std::vector<PartSource*>& cells)
{
    // Rows filled in falling height waste little space. The stable sort keeps cells of equal
    // height in their given order, so the same drawing gives the same layout each time.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const PartSource* a, const PartSource* b) { return a->height > b->height; });
    double area = 0.0;
    std::uint32_t widest = 0;
    for (const PartSource* cell : cells)
    {
        area += double(cell->width + kGutter) * double(cell->height + kGutter);
        widest = std::max(widest, cell->width);
    }
    // Aims at a square: the side of the total area with gutters, but never below the widest cell,
    // so that each cell fits in a row. Three cells of 100 by 50 give an area of 15912 and a row
    // width of 127; each then takes its own row at y 0, 52 and 104, and the result is 100 by 154.
    const auto rowWidth = std::max(widest, static_cast<std::uint32_t>(std::ceil(std::sqrt(area))));
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t rowHeight = 0;
    std::uint32_t usedWidth = 0;
    for (PartSource* cell : cells)
    {
        if (x > 0 && x + cell->width > rowWidth)
        {
            x = 0;
            y += rowHeight + kGutter;
            rowHeight = 0;
        }
        cell->cell = {double(x), double(y), double(cell->width), double(cell->height)};
        usedWidth = std::max(usedWidth, x + cell->width);
        x += cell->width + kGutter;
        rowHeight = std::max(rowHeight, cell->height);
    }
    return {usedWidth, y + rowHeight};
}

/// A material blending the picture by its own alpha (an opacity file of "32bit").
Bytes Material(const std::string& picture, bool invisible)
{
    Formats::MaterialRecord material;
    material.flags = 1;
    material.sourceBlend = 4;
    material.destinationBlend = 5;
    // Used for markers: the model still has a material and a picture, but the first colour's
    // fourth component is zero.
    if (invisible)
        material.colours[0][3] = 0.0f;
    Formats::MaterialStageRecord stage;
    stage.colourFile = EnginePath(picture);
    material.stages.push_back(stage);
    return Formats::WriteMaterial(material);
}

// Builds one scene. The constructor checks and loads the drawing and adds the characters; Run then
// takes each named element through BuildNamed to a marker or a group, and both end in Emit.
class SceneBuild
{
public:
    SceneBuild(const Recipe& recipe, ContentBuild& build)
        : recipe(recipe), build(build), svg(CheckedDrawing(recipe, build)), folder(recipe.Text("out", "")),
          scale(recipe.Number("scale", 1.28))
    {
        // Must come before Run, so that the copied figures are measured and rendered as part of
        // the groups they stand in.
        DrawSceneCharacters(svg, recipe, build);
        // Written as a negated range so that a value that is not a number is refused too.
        if (!(scale > 0.0 && scale <= 16.0))
            throw RecipeError("scale " + recipe.Text("scale") + " is not above 0 and at most 16");
    }

    void Run()
    {
        const std::vector<Node> named = svg.ElementsWith("data-name");
        if (named.empty())
            throw RecipeError("no element of \"" + svg.FileName() + "\" carries data-name");
        // Names become file names, so a repeated one is refused before anything is emitted.
        CheckNames(named);
        for (Node node : named)
        {
            try
            {
                BuildNamed(node, named);
            }
            catch (const RecipeError& error)
            {
                throw RecipeError("\"" + svg.FileName() + "\" " + SvgDocument::Describe(node, "data-name") +
                                  ": " + error.what());
            }
        }
    }

private:
    void CheckNames(const std::vector<Node>& named) const
    {
        std::map<std::string, Node> seen;
        for (Node node : named)
        {
            const std::string name = SvgDocument::Attribute(node, "data-name");
            // A failed emplace leaves the first node in the map, so the message can give both
            // lines.
            if (!seen.emplace(name, node).second)
                throw RecipeError("\"" + svg.FileName() + "\" names \"" + name + "\" twice, at lines " +
                                  std::to_string(SvgDocument::Line(seen[name])) + " and " +
                                  std::to_string(SvgDocument::Line(node)));
        }
    }

    void BuildNamed(Node node, const std::vector<Node>& named)
    {
        const std::string name = SvgDocument::Attribute(node, "data-name");
        if (name.empty())
            throw RecipeError("data-name is empty");
        const std::string element = SvgDocument::ElementName(node);
        if (SvgDocument::Attribute(node, "data-marker") == "1")
        {
            if (element != "rect")
                throw RecipeError("a marker (data-marker=\"1\") is a <rect>, not a <" + element + ">");
            BuildMarker(node, name);
            return;
        }
        if (element != "g")
            throw RecipeError("data-name belongs on a <g> group or a marker <rect>, not on a <" + element +
                              ">");
        // Named elements inside this group, markers included, get their own files, so they are
        // collected here to be hidden from this group's picture.
        std::vector<Node> nested;
        std::copy_if(named.begin(), named.end(), std::back_inserter(nested),
                     [&](Node other) { return SvgDocument::Contains(node, other); });
        BuildGroup(node, name, nested);
    }

    void BuildMarker(Node node, const std::string& name)
    {
        CutoutPart part;
        part.box = svg.Measure(node, {}, false, true);
        if (part.box.Empty())
            throw RecipeError("the marker rectangle has no area");
        // Emit writes a picture for a marker as well, so a small blank one is enough. The marker
        // has one part, one frame and a rate of 0.
        Canvas clear(4, 4);
        Emit(name, clear, {part}, 1, 0.0f, true);
    }

    // The order matters: Parts measures, Layout assigns the cells, Render fills them, and the
    // colour bleed runs once over the finished picture.
    void BuildGroup(Node group, const std::string& name, const std::vector<Node>& nested)
    {
        const int frames = IntegerAttribute(group, "data-frames", 1, 1, 100000);
        double fps = 30.0;
        if (SvgDocument::Has(group, "data-fps") &&
            (!ParseNumber(SvgDocument::Attribute(group, "data-fps"), fps) || !(fps > 0.0)))
            throw RecipeError(SvgDocument::Describe(group, "data-fps") + " is no number above 0");
        std::vector<PartSource> parts = Parts(group, nested, frames);
        // Holds pointers into `parts`, which must not grow or be moved from while they are in use.
        // Layout writes the texture rectangles through them.
        std::vector<PartSource*> drawn;
        for (PartSource& source : parts)
            if (source.part.drawn)
                drawn.push_back(&source);
        if (drawn.empty())
            throw RecipeError("the group draws nothing");
        Canvas canvas = Layout(drawn);
        for (PartSource* source : drawn)
            svg.Render(source->node, source->hidden, {source->part.box, source->cell}, canvas);
        BleedColour(canvas);
        // Copied only after Layout has set the texture rectangles. Parts that draw nothing are
        // copied too, because parent indices count positions in the whole list; dropping one would
        // shift the indices behind it.
        std::vector<CutoutPart> cutout;
        for (const PartSource& source : parts)
            cutout.push_back(source.part);
        Emit(name, canvas, cutout, frames, static_cast<float>(fps), false);
    }

    /// The group itself first (its drawing without its parts), then every part in document order.
    std::vector<PartSource> Parts(Node group, const std::vector<Node>& nested, int frames)
    {
        std::vector<Node> nodes{group};
        // A part inside a nested named group belongs to that group's model and is skipped here.
        for (Node node : svg.ElementsWith("data-part"))
            if (SvgDocument::Contains(group, node) &&
                std::none_of(nested.begin(), nested.end(),
                             [&](Node inner) { return SvgDocument::Contains(inner, node); }))
                nodes.push_back(node);
        for (Node node : svg.ElementsWith("data-frames"))
            if (SvgDocument::Contains(group, node))
                throw RecipeError(SvgDocument::Describe(node, "data-frames") +
                                  ": frames belong on the group that carries data-name");
        std::vector<PartSource> parts(nodes.size());
        for (std::size_t i = 0; i < nodes.size(); ++i)
        {
            PartSource& source = parts[i];
            source.node = nodes[i];
            source.hidden = nested;
            // Parts found below this one are drawn in their own cells, so they are hidden here and
            // no piece is drawn twice. Looking only at later nodes is enough, since a descendant
            // follows its ancestor in document order.
            for (std::size_t j = i + 1; j < nodes.size(); ++j)
                if (SvgDocument::Contains(nodes[i], nodes[j]))
                    source.hidden.push_back(nodes[j]);
            if (i > 0)
            {
                // A part hangs on the part that encloses it, or on the group at index 0 if there
                // is none. With an arm in the group and a hand in the arm, the list is group, arm,
                // hand; the arm's parent is 0 and the hand's is 1.
                const Node parent = SvgDocument::AncestorWith(nodes[i], "data-part", group);
                source.part.parent = static_cast<int>(
                    std::find(nodes.begin(), nodes.end(), parent != nullptr ? parent : group) -
                    nodes.begin());
            }
            ReadPart(source, frames);
        }
        return parts;
    }

    void ReadPart(PartSource& source, int frames)
    {
        const Node node = source.node;
        CutoutPart& part = source.part;
        // Measured without the hidden nodes, so the box covers only what this part itself draws.
        // An empty result marks a part that can still carry a pivot and a track but gets no cell.
        const SvgBox ink = svg.Measure(node, source.hidden, true);
        part.drawn = !ink.Empty();
        // One texel of transparent margin keeps the anti-aliased edge whole.
        const double margin = 1.0 / scale;
        // At the scale 1.28 the margin is 0.78125 drawing units. Ink 100 units wide becomes a box
        // of 101.5625, which is 130 texels: 128 for the ink and one on each side.
        part.box = {ink.x - margin, ink.y - margin, ink.width + 2 * margin, ink.height + 2 * margin};
        // The pivot starts in the middle of the box. A part without ink has no useful box, so it
        // takes the middle of the view box; data-pivot replaces either.
        part.pivotX =
            part.drawn ? part.box.x + part.box.width / 2 : svg.ViewBox().x + svg.ViewBox().width / 2;
        part.pivotY =
            part.drawn ? part.box.y + part.box.height / 2 : svg.ViewBox().y + svg.ViewBox().height / 2;
        if (SvgDocument::Has(node, "data-pivot") &&
            !SvgDocument::ReadPoint(SvgDocument::Attribute(node, "data-pivot"), part.pivotX, part.pivotY))
            throw RecipeError(SvgDocument::Describe(node, "data-pivot") + " is not two numbers \"x y\"");
        if (SvgDocument::Has(node, "data-track"))
        {
            try
            {
                part.track = SceneTrack(SvgDocument::Attribute(node, "data-track"), frames);
            }
            catch (const RecipeError& error)
            {
                throw RecipeError(SvgDocument::Describe(node, "data-track") + ": " + error.what());
            }
        }
        source.width = static_cast<std::uint32_t>(std::ceil(part.box.width * scale));
        source.height = static_cast<std::uint32_t>(std::ceil(part.box.height * scale));
    }

    /// Lays the parts out on one picture of power-of-two sides, stretched to fill it; sets each part's cell
    /// and texture rectangle. Parts too large together for the largest picture are drawn smaller.
    static Canvas Layout(const std::vector<PartSource*>& drawn)
    {
        // ShelfLayout sorts the list it is given, so it works on a copy and the caller's parts
        // keep their document order.
        std::vector<PartSource*> cells = drawn;
        auto [width, height] = ShelfLayout(cells);
        while (width > kMaxSide || height > kMaxSide)
        {
            // The gutters do not shrink with the cells and the rows may break elsewhere, so one
            // pass need not be enough. The 0.98 leaves some slack: a layout 4096 wide and 1000
            // high gives a factor of 0.49, and a cell 4096 wide becomes 2007.
            const double shrink = std::min(double(kMaxSide) / width, double(kMaxSide) / height) * 0.98;
            for (PartSource* cell : cells)
            {
                // At least one texel is kept, so a thin part cannot vanish when it is rounded
                // down.
                cell->width = std::max(1u, static_cast<std::uint32_t>(std::floor(cell->width * shrink)));
                cell->height = std::max(1u, static_cast<std::uint32_t>(std::floor(cell->height * shrink)));
            }
            std::tie(width, height) = ShelfLayout(cells);
        }
        // The largest side is itself a power of two, so rounding up cannot pass it. A layout of
        // 100 by 154 becomes a picture of 128 by 256.
        const std::uint32_t pictureWidth = std::bit_ceil(width);
        const std::uint32_t pictureHeight = std::bit_ceil(height);
        const double stretchX = double(pictureWidth) / width;
        const double stretchY = double(pictureHeight) / height;
        for (PartSource* source : cells)
        {
            SvgBox& cell = source->cell;
            // Edges are rounded, not sizes, so that the texture rectangle falls on whole texels.
            // In a layout 154 high stretched to 256, a cell at y 52 with height 50 gets the top 86
            // and the bottom 170.
            const double left = std::round(cell.x * stretchX);
            const double top = std::round(cell.y * stretchY);
            const double right = std::round((cell.x + cell.width) * stretchX);
            const double bottom = std::round((cell.y + cell.height) * stretchY);
            cell = {left, top, right - left, bottom - top};
            source->part.umin = static_cast<float>(left / pictureWidth);
            source->part.umax = static_cast<float>(right / pictureWidth);
            // Rows are counted from the top but v from the bottom, so the bottom edge gives the
            // smaller v. The edges 86 and 170 of 256 give v from about 0.336 to 0.664.
            source->part.vmin = static_cast<float>(1.0 - bottom / pictureHeight);
            source->part.vmax = static_cast<float>(1.0 - top / pictureHeight);
        }
        return Canvas(pictureWidth, pictureHeight);
    }

    // Writes the picture, the material that names it and the model under one stem. The material
    // must get the same path the picture was emitted under.
    void Emit(const std::string& name, const Canvas& picture, const std::vector<CutoutPart>& parts,
              int frames, float fps, bool invisible)
    {
        const std::string picturePath = Path(folder, name, "png");
        build.Emit(recipe, picturePath, PngOf(picture));
        build.Emit(recipe, Path(folder, name, "srf"), Material(picturePath, invisible));
        build.Emit(recipe, Path(folder, name, "nvm"),
                   Formats::WriteModel(MakeCutoutModel(parts, frames, fps, svg.ViewBox())));
    }

    const Recipe& recipe;
    ContentBuild& build;
    SvgDocument svg;
    const std::string folder;
    const double scale;
};

} // namespace

Bytes PngOf(const Canvas& canvas)
{
    // The writer is given a pointer into these bytes, so they need a variable that lives through
    // the call.
    const std::vector<std::uint8_t> pixels = canvas.Bytes(4);
    return Formats::WritePng({canvas.Width(), canvas.Height(), 4, pixels.data()});
}

// Checks the drawing's text against the palette before returning its path. Callers load the
// document from the result, so a drawing that fails the check is not loaded.
std::filesystem::path CheckedDrawing(const Recipe& recipe, const ContentBuild& build)
{
    const std::string source = recipe.Text("svg");
    const std::filesystem::path file = build.SourceFile(source);
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw RecipeError("cannot read the drawing \"" + source + "\"");
    try
    {
        build.DrawingPalette().CheckDrawing(
            {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    }
    catch (const RecipeError& error)
    {
        throw RecipeError("\"" + file.filename().string() + "\" " + error.what());
    }
    return file;
}

void BuildScene(const Recipe& recipe, ContentBuild& build)
{
    SceneBuild(recipe, build).Run();
}

} // namespace Content
