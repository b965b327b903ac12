/// @file
/// Small math shared by cameras, the state cache's callers and models.
#pragma once

#include "core/BoundingBox.h"
#include "core/Matrix4.h"
#include "core/Vector.h"

namespace Nerovane
{

struct ColourRGBA;

/// (1 - t) x a + t x b per component.
Vector3 Lerp3(const Vector3& a, const Vector3& b, float t);
/// Centre and half extents of the two world boxes blended; `out` gets the result as its local box, rebuilt
/// with identity matrices.
void LerpBox(BoundingBox& out, const BoundingBox& a, const BoundingBox& b, float t);
/// Every element within 0.0001.
bool MatrixNearlyEqual(const Matrix4& a, const Matrix4& b);
/// Any channel apart by 0.0001 or more.
bool ColourDiffers(const ColourRGBA& a, const ColourRGBA& b);
void TransposeInPlace(Matrix4& m);
/// a x b (row-major product).
Matrix4 MatrixProduct(const Matrix4& a, const Matrix4& b);

} // namespace Nerovane
