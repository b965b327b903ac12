/// @file
/// A plane a*x + b*y + c*z + d = 0 with normal (a, b, c).
#pragma once

namespace Nerovane
{

class Plane
{
public:
    Plane() = default;
    Plane(float a, float b, float c, float d) : a(a), b(b), c(c), d(d) {}
    virtual ~Plane() = default;

    /// Scales the equation to a unit normal; a normal shorter than 0.0001 is left alone.
    void Normalize();

    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;
};

} // namespace Nerovane
