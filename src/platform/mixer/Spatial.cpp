/// @file
/// Distance and side of a source as the listener hears it.
#include "platform/mixer/Spatial.h"

#include "platform/mixer/Gain.h"

#include <algorithm>
#include <cmath>

namespace Platform
{

namespace
{

constexpr double kMinDistance = 1.0;

struct Vector3d
{
    double x;
    double y;
    double z;
};

Vector3d ToDouble(const Vector3f& v)
{
    return {v.x, v.y, v.z};
}

double Dot(const Vector3d& a, const Vector3d& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector3d Cross(const Vector3d& a, const Vector3d& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

} // namespace

SpatialMix Spatialise(const ListenerPose& listener, const Vector3f& source)
{
    // Widened before subtracting, so two close positions far from the origin keep their full
    // difference.
    const Vector3d offset{static_cast<double>(source.x) - listener.position.x,
                          static_cast<double>(source.y) - listener.position.y,
                          static_cast<double>(source.z) - listener.position.z};
    const double distance = std::sqrt(Dot(offset, offset));
    SpatialMix mix;
    if (distance > kMinDistance)
    {
        // 20 dB per tenfold distance: 10 units give 2000 * log10(1 / 10) = -2000. The floor below
        // stops at silence.
        const double attenuation = 2000.0 * std::log10(kMinDistance / distance);
        mix.attenuation = static_cast<int>(std::max(attenuation, static_cast<double>(kSilentAttenuation)));
    }
    // The default pose gives top x front = (1, 0, 0), the listener's right.
    const Vector3d right = Cross(ToDouble(listener.top), ToDouble(listener.front));
    const double rightLength = std::sqrt(Dot(right, right));
    // A source on the listener, or top parallel to front, has no side; the pan stays 0 and nothing
    // is divided by zero.
    if (distance > 0.0 && rightLength > 0.0)
    {
        // The cosine of the angle to the right: a source at 45 degrees gives 0.707, a pan of 1414.
        // Clamped against rounding past 1.
        const double side = std::clamp(Dot(offset, right) / (distance * rightLength), -1.0, 1.0);
        mix.sidePan = static_cast<int>(side * kMaxSidePan);
    }
    return mix;
}

} // namespace Platform
