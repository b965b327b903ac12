/// @file
/// Vectors of two, three and four floats (plain records; Vector4 also holds
/// colours as r, g, b, a) and their small helpers.
#pragma once

namespace Nerovane
{

struct Vector3;

struct Vector2
{
    float x = 0.0f;
    float y = 0.0f;

    /// Copies x and y of a three-component value.
    void Assign(const Vector3& source);
};

struct Vector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    /// Scales the vector to `length`; a vector too short to give a direction
    /// (length ratio below 0.0001) is left as it is.
    void SetLength(float length);
};

struct Vector4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

Vector3 ToVector3(const Vector2& v);
Vector2 ToVector2(const Vector3& v);
Vector4 CopyQuad(const Vector4& v);
/// Per component a * (1 - t) + b * t, each product rounded to a float.
Vector4 Lerp(const Vector4& a, const Vector4& b, float t);

} // namespace Nerovane
