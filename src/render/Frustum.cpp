/// @file
/// Frustum planes and the sphere test.
#include "render/Frustum.h"

#include "render/RenderMath.h"

namespace Nerovane
{

namespace
{

// Planes come from the combined matrix by adding a clip column to its w column or subtracting it,
// so points inside give positive values. BuildFrustum must run before SphereInFrustum, which
// compares plane distances with a radius and so needs unit normals.
Plane Combine(const Matrix4& c, int column, float sign)
{
    Plane plane(c.At(0, 3) + sign * c.At(0, column), c.At(1, 3) + sign * c.At(1, column),
                c.At(2, 3) + sign * c.At(2, column), c.At(3, 3) + sign * c.At(3, column));
    plane.Normalize();
    return plane;
}

} // namespace

void Frustum::BuildFrustum(const Matrix4& view, const Matrix4& projection)
{
    const Matrix4 c = MatrixProduct(view, projection);
    planes[Right] = Combine(c, 0, -1.0f);
    planes[Left] = Combine(c, 0, 1.0f);
    planes[Bottom] = Combine(c, 1, 1.0f);
    planes[Top] = Combine(c, 1, -1.0f);
    planes[Far] = Combine(c, 2, -1.0f);
    planes[Near] = Combine(c, 2, 1.0f);
}

bool Frustum::SphereInFrustum(const BoundingBox& box) const
{
    // Written as a negation so that a NaN radius is rejected too.
    if (!(box.radius >= 0.001f))
        return false;
    for (const Plane& plane : planes)
    {
        const float distance = plane.a * box.center.x + plane.b * box.center.y + plane.c * box.center.z + plane.d;
        if (distance <= -box.radius)
            return false;
    }
    return true;
}

} // namespace Nerovane
