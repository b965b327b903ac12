/// @file
/// The bounding box every model carries: a local box, the matrix that places
/// it, and the world box, centre, half size and radius derived from them.
/// A plain record of 51 floats; copying copies all of them.
#pragma once

#include "core/Matrix4.h"
#include "core/Vector.h"

namespace Nerovane
{

struct BoundingBox
{
    Vector3 localMin;
    Vector3 localMax;
    Matrix4 matrix = Matrix4::Identity();
    /// Reset to identity together with `matrix`; the box itself never reads it.
    Matrix4 secondMatrix = Matrix4::Identity();
    Vector3 worldMin;
    Vector3 worldMax;
    Vector3 center;
    Vector3 halfSize;
    float radius = 0.0f;

    /// Derives the world box: from the eight local corners placed by `matrix`,
    /// or (useMatrix false) from the local box itself, after resetting both
    /// matrices to identity. World bounds start at +-100000, so boxes are
    /// meant for scene coordinates well inside that.
    void Transform(bool useMatrix);
};

static_assert(sizeof(BoundingBox) == 51 * sizeof(float));

} // namespace Nerovane
