/// @file
/// Small vector and matrix types of the software rasterizer. Matrices follow
/// Direct3D's layout: row-major, points are row vectors (p' = p x M), the
/// translation sits in the fourth row.
#pragma once

namespace Platform::Raster
{

struct Vector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct Vector4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

struct Matrix
{
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix Identity() { return {}; }
};

Matrix Multiply(const Matrix& a, const Matrix& b);
/// The row vector (p, 1) times `m`.
Vector4 TransformPoint(const Vector3& p, const Matrix& m);
/// The row vector (v, 0) times the upper 3x3 of `m`.
Vector3 TransformDirection(const Vector3& v, const Matrix& m);
/// The inverse transpose of the upper 3x3 of `m` (identity when singular), to carry normals.
Matrix NormalMatrix(const Matrix& m);

float Dot(const Vector3& a, const Vector3& b);
Vector3 Subtract(const Vector3& a, const Vector3& b);
float Length(const Vector3& v);
/// `v` scaled to unit length; a zero or non-finite vector stays as it is.
Vector3 Normalise(const Vector3& v);

} // namespace Platform::Raster
