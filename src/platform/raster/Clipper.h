/// @file
/// Clips a triangle in homogeneous clip space against the view volume:
/// near (z >= 0) and far (z <= w) planes, w > 0, and a guard band for x and y
/// wide enough that only absurd triangles are cut at the sides (the rasterizer
/// scissors the rest), and small enough that screen positions stay in the
/// fixed-point range of the edge functions.
#pragma once

#include "platform/raster/VertexProcessor.h"

#include <array>

namespace Platform::Raster
{

/// A clipped triangle is a convex polygon of at most 3 + one vertex per plane.
inline constexpr int MaxClippedVertices = 10;

struct ClippedPolygon
{
    std::array<ClipVertex, MaxClippedVertices> vertices;
    int count = 0;
};

class Clipper
{
public:
    /// `guardX`, `guardY`: the band as a multiple of w (|x| <= guardX * w).
    Clipper(float guardX, float guardY) : guardX(guardX), guardY(guardY) {}

    /// Clips the triangle into `out`; false when nothing is left or a coordinate is not finite.
    bool Clip(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, ClippedPolygon& out) const;

    /// The double-precision working form of a vertex (internal).
    struct Vertex;

private:
    void PutOnPlane(Vertex& vertex, int plane) const;

    float guardX = 1.0f;
    float guardY = 1.0f;
};

} // namespace Platform::Raster
