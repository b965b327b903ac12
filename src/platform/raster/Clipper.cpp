/// @file
/// Sutherland-Hodgman clipping in homogeneous coordinates.
#include "platform/raster/Clipper.h"

#include <cmath>
#include <iterator>

namespace Platform::Raster
{

/// A vertex in double precision while it is clipped: a triangle spanning 1e18 pixels must still be cut
/// where its edges cross the guard band, not some ulps of 1e18 away.
struct Clipper::Vertex
{
    double v[4 + 4 + MaxStages * 2];
};

namespace
{

constexpr int PlaneCount = 7;
/// Keeps w away from 0 for matrices that put the eye inside the near plane.
constexpr double MinW = 1e-6;

bool IsFinite(const ClipVertex& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

using Vertex = Clipper::Vertex;

Vertex Widen(const ClipVertex& c)
{
    Vertex r{{c.x, c.y, c.z, c.w, c.colour[0], c.colour[1], c.colour[2], c.colour[3]}};
    for (int s = 0; s < MaxStages; ++s)
    {
        r.v[8 + 2 * s] = c.tex[s][0];
        r.v[9 + 2 * s] = c.tex[s][1];
    }
    return r;
}

ClipVertex Narrow(const Vertex& d)
{
    ClipVertex r{float(d.v[0]), float(d.v[1]), float(d.v[2]), float(d.v[3])};
    for (int i = 0; i < 4; ++i)
        r.colour[i] = float(d.v[4 + i]);
    for (int s = 0; s < MaxStages; ++s)
    {
        r.tex[s][0] = float(d.v[8 + 2 * s]);
        r.tex[s][1] = float(d.v[9 + 2 * s]);
    }
    return r;
}

Vertex Lerp(const Vertex& a, const Vertex& b, double t)
{
    Vertex r;
    for (std::size_t i = 0; i < std::size(r.v); ++i)
        r.v[i] = a.v[i] + (b.v[i] - a.v[i]) * t;
    return r;
}

} // namespace

/// The clipped coordinate of a cut lies on its plane exactly; interpolating it across a huge edge
/// would leave it ulps of that edge's length away.
void Clipper::PutOnPlane(Vertex& vertex, int plane) const
{
    double& x = vertex.v[0];
    double& y = vertex.v[1];
    double& z = vertex.v[2];
    const double w = vertex.v[3];
    switch (plane)
    {
    case 0:
        z = 0.0;
        break;
    case 1:
        z = w;
        break;
    case 3:
        x = -guardX * w;
        break;
    case 4:
        x = guardX * w;
        break;
    case 5:
        y = -guardY * w;
        break;
    case 6:
        y = guardY * w;
        break;
    default:
        break;
    }
}

bool Clipper::Clip(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, ClippedPolygon& out) const
{
    if (!IsFinite(a) || !IsFinite(b) || !IsFinite(c))
        return false;

    // Signed distance to each plane; inside is >= 0.
    const auto distance = [this](const Vertex& vertex, int plane) -> double {
        const double x = vertex.v[0];
        const double y = vertex.v[1];
        const double z = vertex.v[2];
        const double w = vertex.v[3];
        switch (plane)
        {
        case 0:
            return z;
        case 1:
            return w - z;
        case 2:
            return w - MinW;
        case 3:
            return guardX * w + x;
        case 4:
            return guardX * w - x;
        case 5:
            return guardY * w + y;
        default:
            return guardY * w - y;
        }
    };

    std::array<Vertex, MaxClippedVertices> buffers[2];
    buffers[0][0] = Widen(a);
    buffers[0][1] = Widen(b);
    buffers[0][2] = Widen(c);
    // Most triangles lie inside every plane: they come out as they went in (floats widened to doubles
    // and back are unchanged).
    bool inside = true;
    for (int plane = 0; plane < PlaneCount && inside; ++plane)
        for (int i = 0; i < 3 && inside; ++i)
            inside = distance(buffers[0][i], plane) >= 0.0;
    if (inside)
    {
        out.vertices[0] = a;
        out.vertices[1] = b;
        out.vertices[2] = c;
        out.count = 3;
        return true;
    }
    int count = 3;
    int current = 0;
    for (int plane = 0; plane < PlaneCount; ++plane)
    {
        const auto& in = buffers[current];
        bool allInside = true;
        for (int i = 0; i < count && allInside; ++i)
            allInside = distance(in[i], plane) >= 0.0;
        if (allInside)
            continue;
        auto& next = buffers[current ^ 1];
        int nextCount = 0;
        for (int i = 0; i < count; ++i)
        {
            const Vertex& v0 = in[i];
            const Vertex& v1 = in[(i + 1) % count];
            const double d0 = distance(v0, plane);
            const double d1 = distance(v1, plane);
            if (d0 >= 0.0)
                next[nextCount++] = v0;
            if ((d0 >= 0.0) != (d1 >= 0.0))
            {
                // Interpolate from the inside vertex so that a shared edge is cut at the same point
                // whichever triangle it belongs to.
                Vertex& cut = next[nextCount++];
                cut = d0 >= 0.0 ? Lerp(v0, v1, d0 / (d0 - d1)) : Lerp(v1, v0, d1 / (d1 - d0));
                PutOnPlane(cut, plane);
            }
        }
        count = nextCount;
        current ^= 1;
        if (count < 3)
            return false;
    }
    for (int i = 0; i < count; ++i)
        out.vertices[i] = Narrow(buffers[current][i]);
    out.count = count;
    for (int i = 0; i < count; ++i)
        if (!IsFinite(out.vertices[i]))
            return false;
    return true;
}

} // namespace Platform::Raster
