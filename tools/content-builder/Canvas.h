/// @file
/// A picture being drawn: straight-alpha RGBA floats, y from the top, and the
/// few anti-aliased shapes the recipes draw (source-over compositing).
#pragma once

#include "Recipe.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Content
{

class Canvas
{
public:
    Canvas(std::uint32_t width, std::uint32_t height);

    std::uint32_t Width() const { return width; }
    std::uint32_t Height() const { return height; }
    const Colour& At(std::uint32_t x, std::uint32_t y) const { return pixels[std::size_t(y) * width + x]; }
    Colour& At(std::uint32_t x, std::uint32_t y) { return pixels[std::size_t(y) * width + x]; }

    /// Blends `colour` scaled by the coverage that `coverage(px, py)` gives at each pixel centre of the area.
    void Paint(const Colour& colour, const std::function<float(float, float)>& coverage);
    void Fill(const Colour& colour);

    /// The picture in the engine's layout: rows bottom-up, 1, 3 or 4 bytes per pixel (grey is the mean of R,
    /// G, B).
    std::vector<std::uint8_t> Bytes(std::uint32_t channels) const;
    /// The alpha of every pixel as an opaque grey.
    Canvas Opacity() const;
    /// Half the size, each pixel the mean of four (at least 1 x 1).
    Canvas Halved() const;
    /// Every pixel white, its alpha kept.
    void WhiteSilhouette();
    /// Gives every pixel that is fully transparent (alpha 0 once written as a byte) the mean colour of its
    /// nearest visible neighbours, spreading outwards, so that filtering at an edge mixes in no black. Alpha
    /// stays as it is.
    void BleedColour();

    /// Coverage of a rounded rectangle at a point, from its signed distance.
    static float RoundedRectangle(float px, float py, float x, float y, float w, float h, float radius);
    static float Segment(float px, float py, float x1, float y1, float x2, float y2, float halfWidth);

private:
    std::uint32_t width;
    std::uint32_t height;
    std::vector<Colour> pixels;
};

/// Coverage of a shape whose signed distance (negative inside) is `distance`, one pixel of smoothing.
float CoverageFromDistance(float distance);

} // namespace Content
