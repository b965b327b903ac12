/// @file
/// SVG drawings through librsvg and cairo.
#include "SvgSource.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace Content
{

namespace
{

struct GObjectUnref
{
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
struct SurfaceDestroy
{
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDestroy
{
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};

/// Takes the message out of a GLib error (and frees it).
std::string TakeMessage(GError* error)
{
    if (error == nullptr)
        return "unknown error";
    std::string message = error->message;
    g_error_free(error);
    while (!message.empty() && std::isspace(static_cast<unsigned char>(message.back())) != 0)
        message.pop_back();
    return message;
}

/// Cairo's premultiplied 0xAARRGGBB back to straight-alpha floats.
Colour Unpremultiply(std::uint32_t pixel)
{
    const float alpha = static_cast<float>(pixel >> 24) / 255.0f;
    if (alpha <= 0.0f)
        return Colour{0.0f, 0.0f, 0.0f, 0.0f};
    const auto channel = [&](int shift)
    { return std::min(1.0f, static_cast<float>((pixel >> shift) & 0xFFu) / 255.0f / alpha); };
    return Colour{channel(16), channel(8), channel(0), alpha};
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
    const std::unique_ptr<RsvgHandle, GObjectUnref> handle(rsvg_handle_new_from_file(file.c_str(), &error));
    if (handle == nullptr)
        throw RecipeError(name + ": cannot read the drawing: " + TakeMessage(error));
    const std::string id = "#" + element;
    if (!element.empty() && !rsvg_handle_has_sub(handle.get(), id.c_str()))
        throw RecipeError(name + ": no element has the id \"" + element + "\"");
    const int width = static_cast<int>(canvas.Width());
    const int height = static_cast<int>(canvas.Height());
    const std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    const std::unique_ptr<cairo_t, ContextDestroy> context(cairo_create(surface.get()));
    const RsvgRectangle viewport =
        element.empty() ? RsvgRectangle{0.0, 0.0, static_cast<double>(width), static_cast<double>(height)}
                        : ElementViewport(handle.get(), name, id, width, height);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS ||
        !(element.empty()
              ? rsvg_handle_render_document(handle.get(), context.get(), &viewport, &error)
              : rsvg_handle_render_element(handle.get(), context.get(), id.c_str(), &viewport, &error)))
        throw RecipeError(name + ": cannot draw it: " + TakeMessage(error));
    cairo_surface_flush(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y)
    {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x)
            canvas.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) = Unpremultiply(row[x]);
    }
}

} // namespace Content
