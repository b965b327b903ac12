/// @file
/// Math shared by cameras, lights and models.
#include "render/RenderMath.h"

#include "render/RenderSystem.h"

#include <cmath>
#include <utility>

namespace Nerovane
{

// Blends vectors and boxes, compares matrices and colours within a tolerance, and transposes or
// multiplies matrices, all without shared state.
Vector3 Lerp3(const Vector3& a, const Vector3& b, float t)
{
    const float s = 1.0f - t;
    return {s * a.x + t * b.x, s * a.y + t * b.y, s * a.z + t * b.z};
}

void LerpBox(BoundingBox& out, const BoundingBox& a, const BoundingBox& b, float t)
{
    const Vector3 centre = Lerp3(a.center, b.center, t);
    const Vector3 half = Lerp3(a.halfSize, b.halfSize, t);
    // Centre and half size were computed before this write, so out may be the same box as a or b.
    out.localMin = {centre.x - half.x, centre.y - half.y, centre.z - half.z};
    out.localMax = {centre.x + half.x, centre.y + half.y, centre.z + half.z};
    out.Transform(false);
}

bool MatrixNearlyEqual(const Matrix4& a, const Matrix4& b)
{
    // The negated test makes a NaN element count as unequal.
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(a.m[i] - b.m[i]) <= 0.0001f))
            return false;
    return true;
}

bool ColourDiffers(const ColourRGBA& a, const ColourRGBA& b)
{
    return !(std::fabs(a.r - b.r) < 0.0001f) || !(std::fabs(a.g - b.g) < 0.0001f) ||
           !(std::fabs(a.b - b.b) < 0.0001f) || !(std::fabs(a.a - b.a) < 0.0001f);
}

void TransposeInPlace(Matrix4& m)
{
    // Starting right of the diagonal swaps each pair once; a full loop would swap everything back.
    for (int row = 0; row < 4; ++row)
        for (int column = row + 1; column < 4; ++column)
            std::swap(m.At(row, column), m.At(column, row));
}

Matrix4 MatrixProduct(const Matrix4& a, const Matrix4& b)
{
    Matrix4 out;
    return Matrix4::Multiply(a, b, out);
}

} // namespace Nerovane
