/// @file
/// Plane normalisation.
#include "core/Plane.h"

#include "core/FloatHelpers.h"

namespace Nerovane
{

// Divides d together with the normal, so the plane keeps its points: (0, 3, 4, 10) becomes (0,
// 0.6, 0.8, 2).
void Plane::Normalize()
{
    const float length = Sqrt(a * a + b * b + c * c);
    if (AbsFloat(length) < 0.0001f)
        return;
    a /= length;
    b /= length;
    c /= length;
    d /= length;
}

} // namespace Nerovane
