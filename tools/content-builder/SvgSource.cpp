/// @file
/// SVG drawings through librsvg and cairo.
#include "SvgSource.h"

#include "CairoSupport.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace Content
{

namespace
{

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

} // namespace

void RenderSvg(const std::filesystem::path& file, const std::string& name, const std::string& element,
               const Palette& palette, Canvas& canvas)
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
        element.empty() ? RsvgRectangle{0.0, 0.0, static_cast<double>(width), static_cast<double>(height)}
                        : ElementViewport(handle.get(), name, id, width, height);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS ||
        !(element.empty()
              ? rsvg_handle_render_document(handle.get(), context.get(), &viewport, &error)
              : rsvg_handle_render_element(handle.get(), context.get(), id.c_str(), &viewport, &error)))
        throw RecipeError(name + ": cannot draw it: " + TakeMessage(error));
    CopySurface(surface.get(), canvas);
}

} // namespace Content
