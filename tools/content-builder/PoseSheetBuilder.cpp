/// @file
/// Pose sheets: a cut-out character (one SVG whose parts are groups with
/// "data-part" and "data-pivot") drawn once per frame of a pose, every part
/// rendered by librsvg under the transform its key gives at that frame and
/// its parents' transforms, into the cells of one picture. Cell k is column
/// k mod columns, row k div columns from the top: the order the engine's atlas
/// animation ("net" material) reads.
#include "Builders.h"

#include "CairoSupport.h"
#include "ColourBleed.h"
#include "CutoutModel.h"
#include "SceneTrack.h"
#include "SvgDocument.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Content
{

namespace
{

using Node = SvgDocument::Node;

struct PosedPart
{
    Node node = nullptr;
    std::string name;
    /// Index of the enclosing part (earlier in the list), or -1.
    int parent = -1;
    bool hasPivot = false;
    double pivotX = 0.0;
    double pivotY = 0.0;
    /// Its own parts, drawn each on their own.
    std::vector<Node> hidden;
    SceneTrack track;
};

class PoseSheet
{
public:
    PoseSheet(const Recipe& recipe, ContentBuild& build)
        : recipe(recipe), build(build), source(recipe.Text("svg")), svg(CheckedDrawing(recipe, build)),
          width(recipe.Integer("width", 1024, 1, 2048)), height(recipe.Integer("height", 1024, 1, 2048))
    {
        const std::vector<double> net = recipe.Numbers("net", 2);
        const auto whole = [](double value) { return value >= 1.0 && value <= 64.0 && value == std::floor(value); };
        if (!whole(net[0]) || !whole(net[1]) || width % static_cast<int>(net[0]) != 0 ||
            height % static_cast<int>(net[1]) != 0)
            throw RecipeError("net \"" + recipe.Text("net") + "\" is no whole count of columns and rows that divides " +
                              std::to_string(width) + " x " + std::to_string(height));
        columns = static_cast<int>(net[0]);
        rows = static_cast<int>(net[1]);
        frames = recipe.Integer("frames", columns * rows, 1, columns * rows);
    }

    void Run()
    {
        ReadParts();
        for (const Recipe& key : recipe.Children("key"))
            ReadKey(key);
        const SurfacePointer surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
            throw RecipeError("cannot make a picture of " + std::to_string(width) + " x " + std::to_string(height));
        DrawFrames(surface.get());
        Canvas canvas(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
        CopySurface(surface.get(), canvas);
        BleedColour(canvas);
        build.Emit(recipe, recipe.Text("out"), PngOf(canvas));
    }

private:
    void ReadParts()
    {
        const std::vector<Node> nodes = svg.ElementsWith("data-part");
        if (nodes.empty())
            throw RecipeError("\"" + source + "\" has no element with data-part");
        std::map<std::string, long> lines;
        for (Node node : nodes)
        {
            PosedPart part;
            part.node = node;
            part.name = SvgDocument::Attribute(node, "data-part");
            if (!lines.emplace(part.name, SvgDocument::Line(node)).second)
                throw RecipeError("\"" + source + "\" names the part \"" + part.name + "\" twice, at lines " +
                                  std::to_string(lines[part.name]) + " and " + std::to_string(SvgDocument::Line(node)));
            const Node parent = SvgDocument::AncestorWith(node, "data-part", nullptr);
            part.parent = parent == nullptr ? -1 : static_cast<int>(std::find(nodes.begin(), nodes.end(), parent) -
                                                                    nodes.begin());
            std::copy_if(nodes.begin(), nodes.end(), std::back_inserter(part.hidden),
                         [&](Node other) { return SvgDocument::Contains(node, other); });
            part.hasPivot = SvgDocument::Has(node, "data-pivot");
            if (part.hasPivot &&
                !SvgDocument::ReadPoint(SvgDocument::Attribute(node, "data-pivot"), part.pivotX, part.pivotY))
                throw RecipeError("\"" + source + "\" " + SvgDocument::Describe(node, "data-pivot") +
                                  " is not two numbers \"x y\"");
            parts.push_back(std::move(part));
        }
    }

    void ReadKey(const Recipe& key)
    {
        const std::string name = key.Text("part");
        const auto part = std::find_if(parts.begin(), parts.end(), [&](const PosedPart& p) { return p.name == name; });
        if (part == parts.end())
            throw RecipeError("\"" + source + "\" has no part \"" + name + "\"");
        if (!part->track.Empty())
            throw RecipeError("the part \"" + name + "\" has two keys");
        try
        {
            part->track = SceneTrack(key.Text("track"), frames);
        }
        catch (const RecipeError& error)
        {
            throw RecipeError("the key of the part \"" + name + "\": " + error.what());
        }
        if (!part->track.WipeEdge().empty())
            throw RecipeError("the key of the part \"" + name + "\" wipes, which a pose cannot");
        for (int frame = 0; frame < frames && !part->hasPivot; ++frame)
        {
            const PartPose pose = part->track.At(frame);
            if (pose.turn != 0.0 || pose.scaleX != 1.0 || pose.scaleY != 1.0)
                throw RecipeError("\"" + source + "\" gives the part \"" + name +
                                  "\" no data-pivot to turn or scale it about");
        }
    }

    /// One context per frame, clipped to its cell, mapping the drawing's units onto it.
    std::vector<ContextPointer> CellContexts(cairo_surface_t* surface) const
    {
        const double cellWidth = double(width) / columns;
        const double cellHeight = double(height) / rows;
        const SvgBox& box = svg.ViewBox();
        std::vector<ContextPointer> contexts;
        for (int frame = 0; frame < frames; ++frame)
        {
            ContextPointer context(cairo_create(surface));
            cairo_t* c = context.get();
            const double left = (frame % columns) * cellWidth;
            const double top = (frame / columns) * cellHeight;
            cairo_rectangle(c, left, top, cellWidth, cellHeight);
            cairo_clip(c);
            cairo_translate(c, left, top);
            cairo_scale(c, cellWidth / box.width, cellHeight / box.height);
            cairo_translate(c, -box.x, -box.y);
            contexts.push_back(std::move(context));
        }
        return contexts;
    }

    void DrawFrames(cairo_surface_t* surface)
    {
        const std::vector<ContextPointer> contexts = CellContexts(surface);
        std::vector<std::vector<Affine>> world(static_cast<std::size_t>(frames), std::vector<Affine>(parts.size()));
        std::vector<std::vector<bool>> shown(static_cast<std::size_t>(frames), std::vector<bool>(parts.size()));
        for (std::size_t i = 0; i < parts.size(); ++i)
        {
            const PosedPart& part = parts[i];
            std::vector<cairo_t*> drawn;
            for (std::size_t frame = 0; frame < contexts.size(); ++frame)
            {
                const PartPose pose = part.track.At(static_cast<int>(frame));
                world[frame][i] = PoseTransform(part.pivotX, part.pivotY, pose);
                shown[frame][i] = pose.shown;
                if (part.parent >= 0)
                {
                    const auto parent = static_cast<std::size_t>(part.parent);
                    world[frame][i] = world[frame][i].Then(world[frame][parent]);
                    shown[frame][i] = shown[frame][i] && shown[frame][parent];
                }
                if (!shown[frame][i])
                    continue;
                const Affine& m = world[frame][i];
                cairo_matrix_t matrix;
                cairo_matrix_init(&matrix, m.a, m.b, m.c, m.d, m.e, m.f);
                cairo_save(contexts[frame].get());
                cairo_transform(contexts[frame].get(), &matrix);
                drawn.push_back(contexts[frame].get());
            }
            svg.Draw(part.node, part.hidden, drawn);
            for (cairo_t* context : drawn)
                cairo_restore(context);
        }
        cairo_surface_flush(surface);
    }

    const Recipe& recipe;
    ContentBuild& build;
    const std::string source;
    SvgDocument svg;
    const int width;
    const int height;
    int columns = 1;
    int rows = 1;
    int frames = 1;
    std::vector<PosedPart> parts;
};

} // namespace

void BuildPoseSheet(const Recipe& recipe, ContentBuild& build)
{
    PoseSheet(recipe, build).Run();
}

} // namespace Content
