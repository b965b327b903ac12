/// @file
/// Bounding box transformation.
#include "core/BoundingBox.h"

#include "core/FloatHelpers.h"

namespace Nerovane
{

namespace
{

// Starting bound for the search over the corners in Transform.
constexpr float WorldLimit = 100000.0f;

// Treats the matrix as rows, with the translation in m[3], m[7] and m[11]. The fourth row is not
// used, so no perspective divide takes place.
Vector3 TransformPoint(const Matrix4& matrix, const Vector3& point)
{
    const float* m = matrix.m;
    return {point.x * m[0] + point.y * m[1] + point.z * m[2] + m[3],
            point.x * m[4] + point.y * m[5] + point.z * m[6] + m[7],
            point.x * m[8] + point.y * m[9] + point.z * m[10] + m[11]};
}

} // namespace

void BoundingBox::Transform(bool useMatrix)
{
    if (useMatrix)
    {
        // Starts inside out, minimum above maximum, so that the first corner replaces both.
        worldMin = {WorldLimit, WorldLimit, WorldLimit};
        worldMax = {-WorldLimit, -WorldLimit, -WorldLimit};
        // Each bit of the index picks one axis: corner 5, binary 101, takes maximum x, minimum y
        // and maximum z.
        for (int corner = 0; corner < 8; ++corner)
        {
            const Vector3 local{(corner & 1) ? localMax.x : localMin.x,
                                (corner & 2) ? localMax.y : localMin.y,
                                (corner & 4) ? localMax.z : localMin.z};
            const Vector3 world = TransformPoint(matrix, local);
            worldMin = {MinFloat(worldMin.x, world.x), MinFloat(worldMin.y, world.y),
                        MinFloat(worldMin.z, world.z)};
            worldMax = {MaxFloat(worldMax.x, world.x), MaxFloat(worldMax.y, world.y),
                        MaxFloat(worldMax.z, world.z)};
        }
    }
    else
    {
        matrix = Matrix4::Identity();
        secondMatrix = Matrix4::Identity();
        worldMin = localMin;
        worldMax = localMax;
    }
    // World x from 2 to 6 gives half size 2 and centre 4. The radius is the half diagonal: half
    // sizes 3, 4 and 12 give 13.
    halfSize = {(worldMax.x - worldMin.x) * 0.5f, (worldMax.y - worldMin.y) * 0.5f,
                (worldMax.z - worldMin.z) * 0.5f};
    center = {worldMin.x + halfSize.x, worldMin.y + halfSize.y, worldMin.z + halfSize.z};
    radius = Sqrt(halfSize.x * halfSize.x + halfSize.y * halfSize.y + halfSize.z * halfSize.z);
}

} // namespace Nerovane
