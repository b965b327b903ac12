/// @file
/// Vector helpers.
#include "core/Vector.h"

#include "core/FloatHelpers.h"

namespace Nerovane
{

namespace
{

float Lerp(float a, float b, float t)
{
    const float fromA = a * (1.0f - t);
    const float fromB = b * t;
    return fromA + fromB;
}

} // namespace

void Vector2::Assign(const Vector3& source)
{
    x = source.x;
    y = source.y;
}

void Vector3::SetLength(float length)
{
    const float ratio = Sqrt(x * x + y * y + z * z) / length;
    // Written so that a NaN ratio (zero vector, zero length) also leaves the
    // vector alone instead of filling it with NaN.
    if (!(AbsFloat(ratio) >= 0.0001f))
        return;
    x /= ratio;
    y /= ratio;
    z /= ratio;
}

Vector3 ToVector3(const Vector2& v)
{
    return {v.x, v.y, 0.0f};
}

Vector2 ToVector2(const Vector3& v)
{
    return {v.x, v.y};
}

Vector4 CopyQuad(const Vector4& v)
{
    return v;
}

Vector4 Lerp(const Vector4& a, const Vector4& b, float t)
{
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t), Lerp(a.w, b.w, t)};
}

} // namespace Nerovane
