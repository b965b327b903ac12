/// @file
/// 4x4 float matrix, row-major storage: element (row, column) at position
/// row * 4 + column. Points are mapped as column vectors, the translation in
/// column 3.
#pragma once

namespace Nerovane
{

struct Matrix4
{
    float m[16] = {};

    static constexpr Matrix4 Identity() { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }

    float& At(int row, int column) { return m[row * 4 + column]; }
    float At(int row, int column) const { return m[row * 4 + column]; }

    /// out = a x b: out(r, c) = sum over k of a(r, k) x b(k, c); returns out.
    /// `out` may be `a` or `b`.
    static Matrix4& Multiply(const Matrix4& a, const Matrix4& b, Matrix4& out);
};

} // namespace Nerovane
