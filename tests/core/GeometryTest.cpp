/*
 * Checks the float helpers, vectors, matrices, boxes and planes against values worked out by hand.
 * Exact comparison is used where the result must match to the last bit, and a tolerant one where
 * rounding may differ. The matrix tests fix the convention the box test builds on: rows times
 * columns, with the translation in column 3. Vectors and planes too short to normalize must come
 * back unchanged.
 */
#include "core/BoundingBox.h"
#include "core/FloatHelpers.h"
#include "core/Plane.h"
#include "core/Vector.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Nerovane;

namespace
{

void ExpectVector(const Vector3& actual, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
    EXPECT_FLOAT_EQ(actual.z, z);
}

// Fills the matrix with 1 to 16 row by row, so row r, column c holds 4r + c + 1. As no two cells
// are equal, a swapped row and column shows up in a product.
Matrix4 Counting()
{
    Matrix4 matrix;
    for (int i = 0; i < 16; ++i)
        matrix.m[i] = static_cast<float>(i + 1);
    return matrix;
}

} // namespace

TEST(FloatHelpers, ClampingAndComparison)
{
    EXPECT_EQ(Clamp01(-0.5f), 0.0f);
    EXPECT_EQ(Clamp01(2.5f), 1.0f);
    EXPECT_EQ(Clamp01(0.25f), 0.25f);
    // The arguments are low, high, value: here 5 is cut to the high bound 3, and on the next line
    // -5 is raised to the low bound 1.
    EXPECT_EQ(Clamp(1.0f, 3.0f, 5.0f), 3.0f);
    EXPECT_EQ(Clamp(1.0f, 3.0f, -5.0f), 1.0f);
    EXPECT_EQ(Clamp(5.0f, 1.0f, 3.0f), 5.0f); // low above high: low
    EXPECT_EQ(MaxFloat(2.0f, 3.0f), 3.0f);
    EXPECT_EQ(MinFloat(2.0f, 3.0f), 2.0f);
    EXPECT_EQ(AbsFloat(-2.5f), 2.5f);
    EXPECT_EQ(Sqrt(6.25f), 2.5f);
}

TEST(Vector, SetLengthScalesOrLeavesShortVectorsAlone)
{
    Vector3 v{3.0f, 4.0f, 0.0f};
    v.SetLength(10.0f);
    ExpectVector(v, 6.0f, 8.0f, 0.0f);

    Vector3 zero;
    zero.SetLength(1.0f);
    ExpectVector(zero, 0.0f, 0.0f, 0.0f);
    zero.SetLength(0.0f); // 0 / 0 must not fill the vector with NaN
    ExpectVector(zero, 0.0f, 0.0f, 0.0f);

    // A length of 0.00001 already counts as too short, so the vector keeps its value instead of
    // being stretched to 1.
    Vector3 tiny{0.00001f, 0.0f, 0.0f};
    tiny.SetLength(1.0f);
    ExpectVector(tiny, 0.00001f, 0.0f, 0.0f);

    Vector3 collapse{1.0f, 2.0f, 2.0f};
    collapse.SetLength(0.0f);
    ExpectVector(collapse, 0.0f, 0.0f, 0.0f);
}

TEST(Vector, ConversionsAndLerp)
{
    const Vector3 lifted = ToVector3(Vector2{1.0f, 2.0f});
    ExpectVector(lifted, 1.0f, 2.0f, 0.0f);
    Vector2 flat;
    flat.Assign(Vector3{4.0f, 5.0f, 6.0f});
    EXPECT_EQ(flat.x, 4.0f);
    EXPECT_EQ(flat.y, 5.0f);
    EXPECT_EQ(ToVector2(Vector3{7.0f, 8.0f, 9.0f}).y, 8.0f);

    // The fourth component is blended like the others: 1 * 0.75 + 5 * 0.25 = 2. These values are
    // exact in binary, so exact comparison works.
    const Vector4 mixed = Lerp(Vector4{0, 0, 0, 1}, CopyQuad(Vector4{1, 2, 3, 5}), 0.25f);
    EXPECT_EQ(mixed.x, 0.25f);
    EXPECT_EQ(mixed.y, 0.5f);
    EXPECT_EQ(mixed.z, 0.75f);
    EXPECT_EQ(mixed.w, 2.0f);
    // Each product is rounded to a float before the sum.
    const float t = 0.1f;
    // Neither 1/3 nor 0.1 is exact in binary, so an equivalent formula such as a + (b - a) * t
    // could differ in the last bit.
    const float a = 1.0f / 3.0f;
    const float b = 7.0f;
    const float fromA = a * (1.0f - t);
    const float fromB = b * t;
    EXPECT_EQ(Lerp(Vector4{a, a, a, a}, Vector4{b, b, b, b}, t).x, fromA + fromB);
}

TEST(Matrix4, MultiplyIsRowTimesColumnAndToleratesAliasing)
{
    Matrix4 translation = Matrix4::Identity();
    translation.At(0, 3) = 10.0f;
    translation.At(1, 3) = 20.0f;
    Matrix4 product;
    Matrix4::Multiply(Counting(), translation, product);
    // Row 0 of the counting matrix is 1 2 3 4: column 3 becomes 1*10 + 2*20 + 4.
    EXPECT_EQ(product.At(0, 3), 54.0f);
    EXPECT_EQ(product.At(0, 0), 1.0f);
    EXPECT_EQ(product.At(2, 3), 9.0f * 10.0f + 10.0f * 20.0f + 12.0f);

    Matrix4 other;
    Matrix4::Multiply(translation, Counting(), other);
    // Swapping the operands changes the result: row 0 of the translation, 1 0 0 10, meets column 0
    // of the counting matrix, 1 5 9 13, giving 131.
    EXPECT_EQ(other.At(0, 0), 1.0f + 10.0f * 13.0f);

    Matrix4 aliased = Counting();
    // The output is also the left operand, so a cell stored too early would spoil the rest of its
    // row.
    Matrix4::Multiply(aliased, translation, aliased);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(aliased.m[i], product.m[i]) << i;
}

TEST(BoundingBox, TransformDerivesTheWorldBox)
{
    BoundingBox box;
    box.localMin = {-1.0f, -2.0f, -3.0f};
    box.localMax = {1.0f, 2.0f, 3.0f};

    box.Transform(true); // identity: the world box is the local box
    ExpectVector(box.worldMin, -1.0f, -2.0f, -3.0f);
    ExpectVector(box.worldMax, 1.0f, 2.0f, 3.0f);
    ExpectVector(box.center, 0.0f, 0.0f, 0.0f);
    ExpectVector(box.halfSize, 1.0f, 2.0f, 3.0f);
    EXPECT_FLOAT_EQ(box.radius, std::sqrt(14.0f));

    // A quarter turn about z with a translation: x and y extents swap.
    box.matrix = Matrix4::Identity();
    // The matrix maps x to 10 - y and y to x. With y from -2 to 2, world x runs from 8 to 12, and
    // world y takes the old x range of -1 to 1.
    box.matrix.At(0, 0) = 0.0f;
    box.matrix.At(0, 1) = -1.0f;
    box.matrix.At(1, 0) = 1.0f;
    box.matrix.At(1, 1) = 0.0f;
    box.matrix.At(0, 3) = 10.0f;
    box.Transform(true);
    ExpectVector(box.worldMin, 8.0f, -1.0f, -3.0f);
    ExpectVector(box.worldMax, 12.0f, 1.0f, 3.0f);
    ExpectVector(box.center, 10.0f, 0.0f, 0.0f);

    // Without the matrix both matrices return to identity.
    box.secondMatrix.At(2, 2) = 5.0f;
    box.Transform(false);
    ExpectVector(box.worldMin, -1.0f, -2.0f, -3.0f);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(box.matrix.m[i], Matrix4::Identity().m[i]);
        EXPECT_EQ(box.secondMatrix.m[i], Matrix4::Identity().m[i]);
    }

    BoundingBox copy;
    copy = box;
    EXPECT_EQ(copy.radius, box.radius);
}

TEST(BoundingBox, WorldBoundsStartAtOneHundredThousand)
{
    BoundingBox box;
    box.localMin = {200000.0f, 0.0f, 0.0f};
    box.localMax = {300000.0f, 1.0f, 1.0f};
    // The running minimum starts at 100000, so a box lying wholly beyond that keeps 100000 as its
    // world minimum, while the maximum still follows the real corner.
    box.Transform(true);
    EXPECT_EQ(box.worldMin.x, 100000.0f);
    EXPECT_EQ(box.worldMax.x, 300000.0f);
}

TEST(Plane, NormalizeMakesAUnitNormalUnlessThereIsNone)
{
    Plane plane(0.0f, 3.0f, 4.0f, 10.0f);
    plane.Normalize();
    EXPECT_FLOAT_EQ(plane.b, 0.6f);
    EXPECT_FLOAT_EQ(plane.c, 0.8f);
    // The distance is divided by the normal's length too, 10 / 5 = 2, which keeps the plane in the
    // same place.
    EXPECT_FLOAT_EQ(plane.d, 2.0f);

    Plane flat(0.0f, 0.0f, 0.00001f, 7.0f);
    flat.Normalize();
    EXPECT_EQ(flat.c, 0.00001f);
    EXPECT_EQ(flat.d, 7.0f);
}
