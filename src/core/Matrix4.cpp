/// @file
/// Matrix product.
#include "core/Matrix4.h"

namespace Nerovane
{

Matrix4& Matrix4::Multiply(const Matrix4& a, const Matrix4& b, Matrix4& out)
{
    // Built apart and copied, so that an operand passed as `out` is read intact.
    Matrix4 product;
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.At(row, k) * b.At(k, column);
            product.At(row, column) = sum;
        }
    }
    out = product;
    return out;
}

} // namespace Nerovane
