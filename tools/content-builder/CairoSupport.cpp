/// @file
/// Reading cairo's pixels and GLib's errors.
#include "CairoSupport.h"

#include <algorithm>
#include <cctype>

namespace Content
{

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

Colour Unpremultiply(std::uint32_t pixel)
{
    const float alpha = static_cast<float>(pixel >> 24) / 255.0f;
    if (alpha <= 0.0f)
        return Colour{0.0f, 0.0f, 0.0f, 0.0f};
    const auto channel = [&](int shift)
    { return std::min(1.0f, static_cast<float>((pixel >> shift) & 0xFFu) / 255.0f / alpha); };
    return Colour{channel(16), channel(8), channel(0), alpha};
}

void CopySurface(cairo_surface_t* surface, Canvas& canvas, std::uint32_t x0, std::uint32_t y0)
{
    const auto width = static_cast<std::uint32_t>(cairo_image_surface_get_width(surface));
    const auto height = static_cast<std::uint32_t>(cairo_image_surface_get_height(surface));
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (std::uint32_t y = 0; y < height && y0 + y < canvas.Height(); ++y)
    {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (std::uint32_t x = 0; x < width && x0 + x < canvas.Width(); ++x)
            canvas.At(x0 + x, y0 + y) = Unpremultiply(row[x]);
    }
}

} // namespace Content
