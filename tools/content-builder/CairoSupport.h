/// @file
/// Ownership of librsvg and cairo objects, and cairo's pixels read back as
/// the canvas's straight-alpha colours.
#pragma once

#include "Canvas.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Content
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
using RsvgHandlePointer = std::unique_ptr<RsvgHandle, GObjectUnref>;
using SurfacePointer = std::unique_ptr<cairo_surface_t, SurfaceDestroy>;
using ContextPointer = std::unique_ptr<cairo_t, ContextDestroy>;

/// Takes the message out of a GLib error (and frees it).
std::string TakeMessage(GError* error);

/// Cairo's premultiplied 0xAARRGGBB back to straight-alpha floats.
Colour Unpremultiply(std::uint32_t pixel);

/// The pixels of a whole ARGB32 surface, copied into the canvas with their top-left corner at (x0, y0).
void CopySurface(cairo_surface_t* surface, Canvas& canvas, std::uint32_t x0 = 0, std::uint32_t y0 = 0);

} // namespace Content
