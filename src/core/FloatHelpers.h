/// @file
/// Single-precision helpers shared by the whole engine. The comparisons are
/// written exactly as the engine's callers rely on (which argument wins on a
/// tie or a NaN).
#pragma once

#include <cmath>

namespace Nerovane
{

inline float MaxFloat(float a, float b)
{
    return b < a ? a : b;
}

inline float MinFloat(float a, float b)
{
    return b > a ? a : b;
}

inline float Clamp01(float x)
{
    return MaxFloat(MinFloat(x, 1.0f), 0.0f);
}

/// max(low, min(high, value)): `low` wins when low > high.
inline float Clamp(float low, float high, float value)
{
    return MaxFloat(low, MinFloat(high, value));
}

inline float AbsFloat(float x)
{
    return std::fabs(x);
}

inline float Sqrt(float x)
{
    return std::sqrt(x);
}

} // namespace Nerovane
