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
#include "PosedFigure.h"

#include <cmath>

namespace Content
{

namespace
{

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
        const PosedFigure figure(svg, source, recipe.Children("key"), frames);
        const SurfacePointer surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
            throw RecipeError("cannot make a picture of " + std::to_string(width) + " x " + std::to_string(height));
        DrawFrames(figure, surface.get());
        Canvas canvas(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
        CopySurface(surface.get(), canvas);
        BleedColour(canvas);
        build.Emit(recipe, recipe.Text("out"), PngOf(canvas));
    }

private:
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

    void DrawFrames(const PosedFigure& figure, cairo_surface_t* surface)
    {
        const std::vector<ContextPointer> contexts = CellContexts(surface);
        std::vector<std::vector<PartAtFrame>> placed;
        for (int frame = 0; frame < frames; ++frame)
            placed.push_back(figure.At(frame));
        for (std::size_t i = 0; i < figure.Parts().size(); ++i)
        {
            std::vector<cairo_t*> drawn;
            for (std::size_t frame = 0; frame < contexts.size(); ++frame)
            {
                if (!placed[frame][i].shown)
                    continue;
                const Affine& m = placed[frame][i].world;
                cairo_matrix_t matrix;
                cairo_matrix_init(&matrix, m.a, m.b, m.c, m.d, m.e, m.f);
                cairo_save(contexts[frame].get());
                cairo_transform(contexts[frame].get(), &matrix);
                drawn.push_back(contexts[frame].get());
            }
            svg.Draw(figure.Parts()[i].node, figure.Parts()[i].hidden, drawn);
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
};

} // namespace

void BuildPoseSheet(const Recipe& recipe, ContentBuild& build)
{
    PoseSheet(recipe, build).Run();
}

} // namespace Content
