/// @file
/// Pictures drawn from a list of layers.
#include "Builders.h"

#include "Canvas.h"
#include "DxtEncoder.h"
#include "SvgSource.h"
#include "core/StringUtils.h"
#include "formats/BmpWriter.h"
#include "formats/DdsWriter.h"
#include "formats/JpegWriter.h"
#include "formats/PngWriter.h"
#include "formats/TgaWriter.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace Content
{

namespace
{

// Paints a picture and encodes it in the format its file extension names. BuildPicture makes the
// canvas, draws the SVG if there is one, and runs the recipe's children as layers in order, so
// later layers lie over earlier ones. DrawLayer picks the painter by the element's name, and a
// cell layer calls DrawLayers again with a smaller area. After the layers come the steps that
// change the whole canvas, then Encode converts the pixels and calls the matching writer. White is
// the colour of a layer that names none.
constexpr Colour kWhite{1.0f, 1.0f, 1.0f, 1.0f};

/// The area a layer draws in: the whole picture, or one cell of its grid.
struct Area
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// Positions and sizes are read as double and kept as float, like the rest of the painting code.
float Coordinate(const Recipe& layer, const char* name, float fallback)
{
    return static_cast<float>(layer.Number(name, fallback));
}

// Plain linear blend of the four components, alpha included: t 0 gives a and t 1 gives b.
Colour Mix(const Colour& a, const Colour& b, float t)
{
    Colour mixed{};
    for (int c = 0; c < 4; ++c)
        mixed[c] = a[c] + (b[c] - a[c]) * t;
    return mixed;
}

// The right and bottom edges are excluded, so neighbouring cells share no pixel. With cells 64
// wide, centre 63.5 belongs to the first and 64.5 to the second.
bool Inside(const Area& area, float px, float py)
{
    return px >= area.x && px < area.x + area.width && py >= area.y && py < area.y + area.height;
}

void DrawGradient(Canvas& canvas, const Recipe& layer, const Area& area)
{
    const Colour from = layer.ColourValue("from", kWhite);
    const Colour to = layer.ColourValue("to", kWhite);
    const std::string direction = layer.Text("direction", "vertical");
    if (direction != "vertical" && direction != "horizontal" && direction != "radial")
        throw RecipeError("<gradient> direction \"" + direction + "\" is not vertical, horizontal or radial");
    for (std::uint32_t y = 0; y < canvas.Height(); ++y)
        for (std::uint32_t x = 0; x < canvas.Width(); ++x)
        {
            // Sampling at pixel centres means the end colours are not quite reached: in an area 4
            // pixels high, v runs 0.125, 0.375, 0.625, 0.875.
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            if (!Inside(area, px, py))
                continue;
            const float u = (px - area.x) / area.width;
            const float v = (py - area.y) / area.height;
            float t = direction == "vertical" ? v : u;
            // The distance from the middle is doubled so that t is 1 at the middle of a side. A
            // corner would give about 1.41 and is held at 1.
            if (direction == "radial")
                t = std::min(1.0f, std::hypot(u - 0.5f, v - 0.5f) * 2.0f);
            // Replaces the pixel, alpha included, without blending it with what lay below.
            canvas.At(x, y) = Mix(from, to, t);
        }
}

// Adds one random offset to red, green and blue alike, so the noise changes brightness and leaves
// alpha alone. The same seed gives the same pattern.
void DrawNoise(Canvas& canvas, const Recipe& layer, const Area& area)
{
    std::uint32_t seed = static_cast<std::uint32_t>(layer.Integer("seed", 1, 0, 0x7FFFFFFF));
    const float amount = static_cast<float>(layer.Number("amount", 0.1));
    for (std::uint32_t y = 0; y < canvas.Height(); ++y)
        for (std::uint32_t x = 0; x < canvas.Width(); ++x)
        {
            // Stepped before the area test, so pixels outside use up a number too. The noise at a
            // pixel thus depends on the seed and its place in the picture, not on the cell. The
            // unsigned arithmetic wraps by design of the type.
            seed = seed * 1664525u + 1013904223u;
            if (!Inside(area, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f))
                continue;
            // The upper 24 bits fit a float exactly and are divided by 2 to the 24th, giving 0 up
            // to but not including 1. The rest maps that to -amount up to amount: with amount 0.1,
            // a fraction of 0.75 gives +0.05.
            const float offset = (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f) * 2.0f * amount;
            Colour& p = canvas.At(x, y);
            for (int c = 0; c < 3; ++c)
                p[c] = std::clamp(p[c] + offset, 0.0f, 1.0f);
        }
}

// Declared ahead because DrawLayer and DrawLayers call each other for cells.
void DrawLayers(Canvas& canvas, const Recipe& picture, const Area& area, const Area& cell);

// Here area is where this layer draws and cell is the size of one grid cell, which is passed down
// unchanged. Shapes take their origin, and some default sizes, from the area but are not clipped
// to it; fill, gradient and noise are.
void DrawLayer(Canvas& canvas, const Recipe& layer, const Area& area, const Area& cell)
{
    const std::string& kind = layer.Kind();
    const float ox = area.x;
    const float oy = area.y;
    if (kind == "fill")
    {
        const Colour colour = layer.ColourValue("colour", kWhite);
        canvas.Paint(colour, [&](float px, float py) { return Inside(area, px, py) ? 1.0f : 0.0f; });
    }
    else if (kind == "gradient")
        DrawGradient(canvas, layer, area);
    else if (kind == "noise")
        DrawNoise(canvas, layer, area);
    else if (kind == "rect" || kind == "panel")
    {
        const float x = ox + Coordinate(layer, "x", 0.0f);
        const float y = oy + Coordinate(layer, "y", 0.0f);
        const float w = Coordinate(layer, "w", area.width);
        const float h = Coordinate(layer, "h", area.height);
        const float radius = Coordinate(layer, "radius", 0.0f);
        const float border = Coordinate(layer, "border", 0.0f);
        // The border is a full rectangle in the edge colour, painted first; the body then goes
        // over its middle. Without a border the body alone covers the whole rectangle.
        if (border > 0.0f)
            canvas.Paint(layer.ColourValue("edge", kWhite), [&](float px, float py)
                         { return Canvas::RoundedRectangle(px, py, x, y, w, h, radius); });
        // The body shrinks by the border on each side: x 10, w 40 and border 2 give a body from 12
        // to 48. The corner radius shrinks as well, which keeps the two curves concentric.
        canvas.Paint(layer.ColourValue("colour", kWhite),
                     [&](float px, float py)
                     {
                         return Canvas::RoundedRectangle(px, py, x + border, y + border, w - 2 * border,
                                                         h - 2 * border, radius - border);
                     });
    }
    else if (kind == "circle")
    {
        const float cx = ox + Coordinate(layer, "cx", area.width / 2);
        const float cy = oy + Coordinate(layer, "cy", area.height / 2);
        const float r = static_cast<float>(layer.Number("r"));
        // The distance to the circle's edge is negative inside and positive outside, and is turned
        // into a coverage.
        canvas.Paint(layer.ColourValue("colour", kWhite), [&](float px, float py)
                     { return CoverageFromDistance(std::hypot(px - cx, py - cy) - r); });
    }
    else if (kind == "line")
    {
        // Two end points, x and y of the first and then of the second, counted from the area's
        // corner.
        const std::vector<double> p = layer.Numbers("points", 4);
        // Segment is given half of the line's width, as a distance to either side.
        const float half = Coordinate(layer, "width", 1.0f) / 2.0f;
        canvas.Paint(layer.ColourValue("colour", kWhite),
                     [&](float px, float py)
                     {
                         return Canvas::Segment(px, py, ox + static_cast<float>(p[0]),
                                                oy + static_cast<float>(p[1]), ox + static_cast<float>(p[2]),
                                                oy + static_cast<float>(p[3]), half);
                     });
    }
    else if (kind == "cell")
    {
        const int column = layer.Integer("column", 0, 0, 1 << 16);
        const int row = layer.Integer("row", 0, 0, 1 << 16);
        // Counted from the picture's corner and not from the enclosing area, so a cell inside a
        // cell still names a place in the whole grid. With cells of 64 x 64, column 3 row 1 starts
        // at 192, 64.
        const Area inner{static_cast<float>(column) * cell.width, static_cast<float>(row) * cell.height,
                         cell.width, cell.height};
        // The upper bound of column and row above is just a wide limit; this is the test against
        // the real grid. In a picture 256 wide with cells of 64, column 3 ends at 256 and passes,
        // column 4 ends at 320 and throws.
        if (inner.x + inner.width > static_cast<float>(canvas.Width()) ||
            inner.y + inner.height > static_cast<float>(canvas.Height()))
            throw RecipeError("<cell> column " + std::to_string(column) + " row " + std::to_string(row) +
                              " lies outside the picture");
        DrawLayers(canvas, layer, inner, cell);
    }
    else
        throw RecipeError("unknown picture layer <" + kind + ">");
}

void DrawLayers(Canvas& canvas, const Recipe& picture, const Area& area, const Area& cell)
{
    for (const Recipe& layer : picture.Children())
        DrawLayer(canvas, layer, area, cell);
}

// Gives the part after the last dot in lower case, so "A.PNG" is taken as png. Without a dot the
// result is empty, which Encode refuses.
std::string Extension(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : Nerovane::ToLower(path.substr(dot + 1));
}

/// Pixels top-down R, G, B, A, as the block compressor takes them.
std::vector<std::uint8_t> TopDownRgba(const Canvas& canvas)
{
    const std::vector<std::uint8_t> bottomUp = canvas.Bytes(4);
    const std::size_t stride = std::size_t(canvas.Width()) * 4;
    std::vector<std::uint8_t> out;
    // Copies whole rows from the last to the first; the order within a row stays. The test comes
    // before the decrement, so the unsigned counter ends the loop at 0 without wrapping.
    for (std::uint32_t row = canvas.Height(); row-- > 0;)
        out.insert(out.end(), bottomUp.begin() + static_cast<std::ptrdiff_t>(row * stride),
                   bottomUp.begin() + static_cast<std::ptrdiff_t>((row + 1) * stride));
    return out;
}

// Writes one level or a whole mip chain. The FourCC from the table also steers the code: an empty
// one means plain pixels, otherwise it names the block format.
Bytes EncodeDds(const Recipe& recipe, const Canvas& canvas)
{
    const std::string compression = recipe.Text("compression", "none");
    static const std::map<std::string, std::string> fourCCs{
        {"none", ""}, {"dxt1", "DXT1"}, {"dxt3", "DXT3"}, {"dxt5", "DXT5"}};
    const auto found = fourCCs.find(compression);
    if (found == fourCCs.end())
        throw RecipeError("compression \"" + compression + "\" is not none, dxt1, dxt3 or dxt5");
    // The block formats work on squares of 4 x 4 pixels. Only the full picture is tested; the
    // smaller mip levels go to the encoder at whatever size they have.
    if (!found->second.empty() && (canvas.Width() % 4 != 0 || canvas.Height() % 4 != 0))
        throw RecipeError("a compressed picture needs a width and height that are multiples of 4");
    const bool mips = recipe.Flag("mips", false);
    Formats::DdsDescription description{canvas.Width(), canvas.Height(), found->second, 0, true};
    std::vector<std::vector<std::uint8_t>> levels;
    // A working copy, because halving replaces it from level to level while the caller's canvas
    // stays as it is.
    Canvas level = canvas;
    while (true)
    {
        if (found->second.empty())
        {
            const std::vector<std::uint8_t> pixels = level.Bytes(4);
            levels.push_back(Formats::DdsPixelLevel({level.Width(), level.Height(), 4, pixels.data()}));
        }
        else
            levels.push_back(EncodeDxt(TopDownRgba(level), level.Width(), level.Height(), found->second));
        // The level is stored before this test, so there is at least one, and a chain includes the
        // 1 x 1 level.
        if (!mips || (level.Width() == 1 && level.Height() == 1))
            break;
        level = level.Halved();
    }
    // Known only now that the chain is complete. Without mips the count stays 0, although one
    // level is written.
    if (mips)
        description.mipCount = static_cast<std::uint32_t>(levels.size());
    return Formats::WriteDds(description, levels);
}

Bytes Encode(const Recipe& recipe, const std::string& path, const Canvas& canvas)
{
    const std::string extension = Extension(path);
    // jpg and bmp default to three channels, leaving out alpha; the other formats default to four.
    const int defaultChannels = extension == "jpg" || extension == "bmp" ? 3 : 4;
    const auto channels = static_cast<std::uint32_t>(recipe.Integer("channels", defaultChannels, 1, 4));
    // The range check above lets 2 through, so it is refused separately.
    if (channels == 2)
        throw RecipeError("a picture has 1, 3 or 4 channels");
    const std::vector<std::uint8_t> pixels = canvas.Bytes(channels);
    // The view just points at the pixels, which must therefore live until the writer has returned.
    const Formats::PictureView view{canvas.Width(), canvas.Height(), channels, pixels.data()};
    if (extension == "png")
        return Formats::WritePng(view);
    if (extension == "jpg")
        return Formats::WriteJpeg(view, recipe.Integer("quality", 88, 1, 100));
    if (extension == "tga")
        return Formats::WriteTga(view, {recipe.Flag("rle", false), false, 0, false});
    if (extension == "bmp")
        return Formats::WriteBmp(view,
                                 {static_cast<std::uint32_t>(recipe.Integer("bits", 24, 8, 32)), false});
    // Starts again from the canvas and not from the view, since mip levels have to be made from
    // it. The channels setting does not affect the result.
    if (extension == "dds")
        return EncodeDds(recipe, canvas);
    throw RecipeError("\"" + path + "\" has no picture extension (png, jpg, tga, bmp, dds)");
}

} // namespace

void BuildPicture(const Recipe& recipe, ContentBuild& build)
{
    const std::string path = recipe.Text("out");
    const int width = recipe.Integer("width", 0, 1, 4096);
    const int height = recipe.Integer("height", 0, 1, 4096);
    // The default of 0 lies outside the permitted range of 1 to 4096, so a 0 here marks a missing
    // size.
    if (width == 0 || height == 0)
        throw RecipeError("a picture needs \"width\" and \"height\"");
    int columns = 1;
    int rows = 1;
    const std::string cells = recipe.Text("cells", "1x1");
    char extra = 0;
    // Exactly two matches are wanted: "4x2" gives 2, while "4x2a" also fills extra, gives 3 and is
    // refused. The tests for less than 1 stand before the remainders, which would otherwise divide
    // by zero.
    if (std::sscanf(cells.c_str(), "%dx%d%c", &columns, &rows, &extra) != 2 || columns < 1 || rows < 1 ||
        width % columns != 0 || height % rows != 0)
        throw RecipeError("cells \"" + cells + "\" do not divide the picture into whole cells");
    Canvas canvas(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    const bool drawing = recipe.Has("svg");
    // The drawing goes onto the canvas before the layers, which can then paint over it.
    if (drawing)
        RenderSvg(build.SourceFile(recipe.Text("svg")), recipe.Text("svg"), recipe.Text("element", ""),
                  recipe.Flag("stretch", false), build.DrawingPalette(), canvas);
    else if (recipe.Has("element"))
        throw RecipeError("\"element\" names an element of the \"svg\" drawing, which the picture lacks");
    const Area whole{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
    // The integer divisions leave no remainder, as checked above: 256 x 128 with cells "4x2" gives
    // cells of 64 x 64.
    const Area cell{0.0f, 0.0f, static_cast<float>(width / columns), static_cast<float>(height / rows)};
    DrawLayers(canvas, recipe, whole, cell);
    // The selection outline of a thing: its shape in white.
    if (recipe.Flag("silhouette", false))
        canvas.WhiteSilhouette();
    // A drawing's transparent pixels take the colour of its edge, so that filtering shows no dark fringe.
    if (recipe.Flag("bleed", drawing))
        canvas.BleedColour();
    // An opacity picture: the drawing's coverage as an opaque grey picture.
    if (recipe.Flag("alpha-as-grey", false))
        canvas = canvas.Opacity();
    // Wrong settings that reach a format writer surface as std::invalid_argument. They are
    // rethrown as RecipeError, the type used for the other recipe mistakes here.
    try
    {
        build.Emit(recipe, path, Encode(recipe, path, canvas));
    }
    catch (const std::invalid_argument& error)
    {
        throw RecipeError(error.what());
    }
}

} // namespace Content
