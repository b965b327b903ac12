/// @file
/// SVG drawings through librsvg and cairo.
#include "SvgSource.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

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

} // namespace

void RenderSvg(const std::filesystem::path& file, Canvas& canvas)
{
    GError* error = nullptr;
    const std::unique_ptr<RsvgHandle, GObjectUnref> handle(rsvg_handle_new_from_file(file.c_str(), &error));
    if (handle == nullptr)
        throw RecipeError("cannot read the drawing \"" + file.filename().string() + "\": " + TakeMessage(error));
    const int width = static_cast<int>(canvas.Width());
    const int height = static_cast<int>(canvas.Height());
    const std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    const std::unique_ptr<cairo_t, ContextDestroy> context(cairo_create(surface.get()));
    const RsvgRectangle viewport{0.0, 0.0, static_cast<double>(width), static_cast<double>(height)};
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS ||
        !rsvg_handle_render_document(handle.get(), context.get(), &viewport, &error))
        throw RecipeError("cannot draw \"" + file.filename().string() + "\": " + TakeMessage(error));
    cairo_surface_flush(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y)
    {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x)
            canvas.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) = Unpremultiply(row[x]);
    }
}

} // namespace Content
