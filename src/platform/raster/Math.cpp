/// @file
/// Vector and matrix helpers of the software rasterizer.
#include "platform/raster/Math.h"

#include <cmath>

namespace Platform::Raster
{

// Plain float arithmetic on row-vector matrices: points pick up the translation row and directions
// skip it, while normals go through a matrix of their own, built from cofactors. Because points
// multiply from the left, the product of a and b applies a first and b second. The functions share
// no state and return new values, and degenerate input falls back to a usable result instead of a
// division by zero.
Matrix Multiply(const Matrix& a, const Matrix& b)
{
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                        a.m[i][3] * b.m[3][j];
    return r;
}

Vector4 TransformPoint(const Vector3& p, const Matrix& m)
{
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2],
            p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3]};
}

Vector3 TransformDirection(const Vector3& v, const Matrix& m)
{
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
            v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

Matrix NormalMatrix(const Matrix& m)
{
    const auto& a = m.m;
    // The products are taken in double, where two floats multiply exactly, so only the subtraction
    // can round. These first-row cofactors also give the determinant.
    const double c00 = double(a[1][1]) * a[2][2] - double(a[1][2]) * a[2][1];
    const double c01 = double(a[1][2]) * a[2][0] - double(a[1][0]) * a[2][2];
    const double c02 = double(a[1][0]) * a[2][1] - double(a[1][1]) * a[2][0];
    const double det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    if (det == 0.0 || !std::isfinite(det))
        return {};
    // Inverse transpose = cofactor matrix / det.
    Matrix r;
    // Scaling x by 2 gives c00 = 1 and det = 2, so the normal's x is halved; results generally
    // need normalising again.
    r.m[0][0] = float(c00 / det);
    r.m[0][1] = float(c01 / det);
    r.m[0][2] = float(c02 / det);
    r.m[1][0] = float((double(a[0][2]) * a[2][1] - double(a[0][1]) * a[2][2]) / det);
    r.m[1][1] = float((double(a[0][0]) * a[2][2] - double(a[0][2]) * a[2][0]) / det);
    r.m[1][2] = float((double(a[0][1]) * a[2][0] - double(a[0][0]) * a[2][1]) / det);
    r.m[2][0] = float((double(a[0][1]) * a[1][2] - double(a[0][2]) * a[1][1]) / det);
    r.m[2][1] = float((double(a[0][2]) * a[1][0] - double(a[0][0]) * a[1][2]) / det);
    r.m[2][2] = float((double(a[0][0]) * a[1][1] - double(a[0][1]) * a[1][0]) / det);
    return r;
}

float Dot(const Vector3& a, const Vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector3 Subtract(const Vector3& a, const Vector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

float Length(const Vector3& v)
{
    return std::sqrt(Dot(v, v));
}

Vector3 Normalise(const Vector3& v)
{
    const float length = Length(v);
    // Written as a negated comparison so that a NaN length also returns the input. Squares that
    // underflow to zero or overflow to infinity end here too.
    if (!(length > 0.0f) || !std::isfinite(length))
        return v;
    return {v.x / length, v.y / length, v.z / length};
}

} // namespace Platform::Raster
