/// @file
/// The six clipping planes of a camera and the sphere test models are culled
/// with.
#pragma once

#include "core/BoundingBox.h"
#include "core/Matrix4.h"
#include "core/Plane.h"

#include <array>

namespace Nerovane
{

class Frustum
{
public:
    enum Side
    {
        Right,
        Left,
        Bottom,
        Top,
        Far,
        Near,
    };

    virtual ~Frustum() = default;

    /// The planes of view x projection (points as rows), each normalised.
    void BuildFrustum(const Matrix4& view, const Matrix4& projection);
    /// False for a box of radius below 0.001 (a box nobody computed), or when the box's world centre lies at
    /// least its radius outside any plane.
    bool SphereInFrustum(const BoundingBox& box) const;

    std::array<Plane, 6> planes;
};

} // namespace Nerovane
