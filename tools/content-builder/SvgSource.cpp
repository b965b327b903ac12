/// @file
/// SVG drawings through librsvg and cairo.
#include "SvgSource.h"

#include "CairoSupport.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>
#include <string>

namespace Content
{

namespace
{

/// "400 x 112", without a fraction where there is none.
std::string FormatSize(double width, double height)
{
    std::ostringstream text;
    text << width << " x " << height;
    return text.str();
}

/// Where the element goes: its drawn box (outline included) scaled to fit the picture and centred, since the
/// library would put it at the top left.
RsvgRectangle ElementViewport(RsvgHandle* handle, const std::string& name, const std::string& id, int width,
                              int height)
{
    RsvgRectangle ink{};
    RsvgRectangle logical{};
    GError* error = nullptr;
    if (!rsvg_handle_get_geometry_for_element(handle, id.c_str(), &ink, &logical, &error))
        throw RecipeError(name + ": cannot measure the element \"" + id.substr(1) +
                          "\": " + TakeMessage(error));
    if (!(ink.width > 0.0 && ink.height > 0.0))
        throw RecipeError(name + ": the element \"" + id.substr(1) + "\" draws nothing");
    const double scale = std::min(width / ink.width, height / ink.height);
    const double w = ink.width * scale;
    const double h = ink.height * scale;
    return RsvgRectangle{(width - w) / 2.0, (height - h) / 2.0, w, h};
}

/// The drawing's own size: its view box, else its width and height; none when it gives neither.
std::optional<std::pair<double, double>> DrawingSize(RsvgHandle* handle)
{
    gboolean hasViewBox = FALSE;
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr, &hasViewBox, &viewBox);
    if (hasViewBox && viewBox.width > 0.0 && viewBox.height > 0.0)
        return std::pair{viewBox.width, viewBox.height};
    double width = 0.0;
    double height = 0.0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) && width > 0.0 && height > 0.0)
        return std::pair{width, height};
    return std::nullopt;
}

/// Where the whole drawing goes. The library keeps the drawing's proportions, so a drawing of another shape
/// than the picture would come out shrunk between empty margins (and a net's cells off its picture's cells):
/// such a drawing is refused unless the recipe asks for the stretch, which the context's scale then makes.
RsvgRectangle DocumentViewport(RsvgHandle* handle, cairo_t* context, const std::string& name, bool stretch,
                               int width, int height)
{
    const RsvgRectangle whole{0.0, 0.0, static_cast<double>(width), static_cast<double>(height)};
    const auto size = DrawingSize(handle);
    if (!size)
        return whole;
    const auto [drawingWidth, drawingHeight] = *size;
    if (stretch)
    {
        cairo_scale(context, width / drawingWidth, height / drawingHeight);
        return RsvgRectangle{0.0, 0.0, drawingWidth, drawingHeight};
    }
    const double scale = std::min(width / drawingWidth, height / drawingHeight);
    // Half a pixel of margin is where the shapes start to differ.
    if (width - drawingWidth * scale >= 0.5 || height - drawingHeight * scale >= 0.5)
        throw RecipeError(name + ": the drawing is " + FormatSize(drawingWidth, drawingHeight) +
                          ", not of the picture's shape " + std::to_string(width) + " x " +
                          std::to_string(height) + " (redraw it, or say stretch=\"true\")");
    return whole;
}

} // namespace

void RenderSvg(const std::filesystem::path& file, const std::string& name, const std::string& element,
               bool stretch, const Palette& palette, Canvas& canvas)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw RecipeError(name + ": cannot read the drawing");
    try
    {
        palette.CheckDrawing({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    }
    catch (const RecipeError& error)
    {
        throw RecipeError(name + ": " + error.what());
    }
    GError* error = nullptr;
    const RsvgHandlePointer handle(rsvg_handle_new_from_file(file.c_str(), &error));
    if (handle == nullptr)
        throw RecipeError(name + ": cannot read the drawing: " + TakeMessage(error));
    const std::string id = "#" + element;
    if (!element.empty() && !rsvg_handle_has_sub(handle.get(), id.c_str()))
        throw RecipeError(name + ": no element has the id \"" + element + "\"");
    const int width = static_cast<int>(canvas.Width());
    const int height = static_cast<int>(canvas.Height());
    const SurfacePointer surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    const ContextPointer context(cairo_create(surface.get()));
    const RsvgRectangle viewport =
        element.empty() ? DocumentViewport(handle.get(), context.get(), name, stretch, width, height)
                        : ElementViewport(handle.get(), name, id, width, height);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS ||
        !(element.empty()
              ? rsvg_handle_render_document(handle.get(), context.get(), &viewport, &error)
              : rsvg_handle_render_element(handle.get(), context.get(), id.c_str(), &viewport, &error)))
        throw RecipeError(name + ": cannot draw it: " + TakeMessage(error));
    CopySurface(surface.get(), canvas);
}

} // namespace Content
