/*
 * Builds small model records in memory, writes them and checks the bytes at offsets computed by
 * hand. Static, vertex-animated and skeletal models each get a layout test, and others cover wide
 * indices and rejected records. The total size is asserted before the fields are read, so a
 * missing or extra block shows up first. Vertices are filled with consecutive numbers, which makes
 * a misplaced field visible by its value.
 */
#include <gtest/gtest.h>

#include "formats/ModelWriter.h"

#include "ByteLayout.h"
#include "core/Error.h"

using namespace FormatsTest;
using namespace Formats;

namespace
{

// Gives the eight floats in file order: Vertex(10) holds 10 to 17. Bases used together may
// overlap, but the first float still tells the vertices apart.
ModelVertexRecord Vertex(float base)
{
    return {base, base + 1, {base + 2, base + 3, base + 4}, {base + 5, base + 6, base + 7}};
}

/// Expects the 32-byte record u, v, normal, position made by Vertex(base) at the offset.
void ExpectVertex(const Bytes& bytes, std::size_t offset, float base)
{
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(F32At(bytes, offset + 4 * i), base + static_cast<float>(i)) << "at " << offset;
}

} // namespace

TEST(ModelWriter, StaticMeshHasIndicesVerticesAndOneBox)
{
    ModelRecord model;
    model.flags = ModelStatic | ModelTriangleList | ModelLit;
    model.indices = {0, 1, 2};
    model.vertexCount = 3;
    model.vertices = {Vertex(10), Vertex(20), Vertex(30)};
    model.boxes = {{{-1, -2, -3}, {1, 2, 3}}};
    const Bytes bytes = WriteModel(model);
    // Header 13, flags 4, two counts 8, three 16-bit indices 6, three vertices 96 and one box 24:
    // 151 bytes.
    ASSERT_EQ(bytes.size(), 13u + 4 + 8 + 3 * 2 + 3 * 32 + 24);
    EXPECT_TRUE(HasHeader(bytes, "NVMLF", 202));
    EXPECT_EQ(U32At(bytes, 13), 0x49u);
    EXPECT_EQ(U32At(bytes, 17), 3u);
    EXPECT_EQ(U32At(bytes, 21), 3u);
    EXPECT_EQ(U16At(bytes, 25), 0u);
    EXPECT_EQ(U16At(bytes, 29), 2u);
    // Vertices begin after the indices, at 25 + 6 = 31, and follow every 32 bytes. The box starts
    // at 31 + 96 = 127, and its last float is 20 bytes further, at 147.
    ExpectVertex(bytes, 31, 10);
    ExpectVertex(bytes, 63, 20);
    ExpectVertex(bytes, 95, 30);
    EXPECT_EQ(F32At(bytes, 127), -1.0f);
    EXPECT_EQ(F32At(bytes, 147), 3.0f);
}

TEST(ModelWriter, VertexAnimationHasFramesAndABoxPerFrame)
{
    ModelRecord model;
    model.flags = ModelVertexAnimated | ModelTriangleList;
    model.frameCount = 2;
    model.framesPerSecond = 12.5f;
    model.indices = {0, 1, 0};
    model.vertexCount = 2;
    // Two frames of two vertices need four records in one array, though vertexCount stays 2, the
    // count for a single frame.
    model.vertices = {Vertex(1), Vertex(2), Vertex(3), Vertex(4)};
    model.boxes = {{{0, 0, 0}, {1, 1, 1}}, {{0, 0, 0}, {2, 2, 2}}};
    const Bytes bytes = WriteModel(model);
    // The additional 8 bytes against a static mesh are the frame count and the frame rate, which
    // push the vertices to 39.
    ASSERT_EQ(bytes.size(), 13u + 4 + 8 + 8 + 3 * 2 + 4 * 32 + 2 * 24);
    EXPECT_EQ(U32At(bytes, 17), 2u);
    EXPECT_EQ(F32At(bytes, 21), 12.5f);
    EXPECT_EQ(U32At(bytes, 25), 3u);
    EXPECT_EQ(U32At(bytes, 29), 2u);
    ExpectVertex(bytes, 39, 1);
    ExpectVertex(bytes, 39 + 3 * 32, 4);
    EXPECT_EQ(F32At(bytes, 39 + 4 * 32 + 24 + 20), 2.0f);
}

TEST(ModelWriter, SkeletonHasBonesKeysAndInfluences)
{
    for (const std::uint32_t version : {201u, 202u})
    {
        SCOPED_TRACE(version);
        ModelRecord model;
        model.version = version;
        model.flags = ModelSkeleton | ModelTriangleList;
        model.frameCount = 2;
        model.framesPerSecond = 4.0f;
        model.bones = {{1, "arm", {7, 8, 9}, {-1, -1, -1}, {1, 1, 1}, 5, 6}};
        model.keys = {{{1, 2, 3}, {0, 0, 0, 1}, {1, 1, 1}}, {{4, 5, 6}, {0.5f, 0, 0, 0.5f}, {2, 2, 2}}};
        model.indices = {0, 0, 0};
        model.vertexCount = 1;
        model.skinVertices = {{0.25f, 0.75f, {{0, 1.0f, {0, 0, 1}, {3, 4, 5}}}}};
        model.boxes = {{{-2, -2, -2}, {2, 2, 2}}};
        const Bytes bytes = WriteModel(model);
        // Only version 202 stores the bone's pivot, three floats, so every later offset moves by
        // 12 between the two passes.
        const std::size_t pivot = version == 202 ? 12 : 0;
        const std::size_t bone = 25;
        // The name takes four bytes, a length and "arm". The box is 24 bytes and the two 16-bit
        // numbers 4, so the keys start at 72 for version 202 and at 60 for 201.
        const std::size_t keys = bone + 2 + 1 + 4 + pivot + 24 + 4;
        // A key is ten floats, 3 + 4 + 3, or 40 bytes; the checks below read the second key, at
        // keys + 40.
        const std::size_t counts = keys + 2 * 40;
        const std::size_t vertex = counts + 8 + 3 * 2;
        // The skin vertex has two floats and a 16-bit influence count, 10 bytes, then one
        // influence of 32: bone index, weight and two vectors. The 24 is the box.
        ASSERT_EQ(bytes.size(), vertex + 10 + 32 + 24);
        EXPECT_TRUE(HasHeader(bytes, "NVMLF", version));
        EXPECT_EQ(U32At(bytes, 17), 2u);
        EXPECT_EQ(U16At(bytes, bone), 1u);
        EXPECT_EQ(bytes[bone + 2], 1);
        EXPECT_EQ(bytes[bone + 3], 3);
        EXPECT_EQ(TextAt(bytes, bone + 4, 3), "arm");
        if (version == 202)
        {
            EXPECT_EQ(F32At(bytes, bone + 7), 7.0f);
        }
        EXPECT_EQ(F32At(bytes, bone + 7 + pivot), -1.0f);
        EXPECT_EQ(U16At(bytes, bone + 7 + pivot + 24), 5u);
        EXPECT_EQ(U16At(bytes, bone + 7 + pivot + 26), 6u);
        EXPECT_EQ(F32At(bytes, keys + 40), 4.0f);
        EXPECT_EQ(F32At(bytes, keys + 40 + 12), 0.5f);
        EXPECT_EQ(F32At(bytes, keys + 40 + 36), 2.0f);
        EXPECT_EQ(U32At(bytes, counts), 3u);
        EXPECT_EQ(U32At(bytes, counts + 4), 1u);
        EXPECT_EQ(F32At(bytes, vertex), 0.25f);
        EXPECT_EQ(U16At(bytes, vertex + 8), 1u);
        EXPECT_EQ(U32At(bytes, vertex + 10), 0u);
        EXPECT_EQ(F32At(bytes, vertex + 14), 1.0f);
        EXPECT_EQ(F32At(bytes, vertex + 18 + 8), 1.0f);
        EXPECT_EQ(F32At(bytes, vertex + 30 + 8), 5.0f);
    }
}

TEST(ModelWriter, IndicesWidenPastSixtyFiveThousand)
{
    ModelRecord model;
    model.indices.assign(0x10000, 0);
    // The last index does not fit in 16 bits, so reading it back whole at the last 4-byte slot
    // proves that nothing was cut off.
    model.indices.back() = 0x12345;
    model.vertexCount = 1;
    model.vertices = {Vertex(0)};
    model.boxes = {{}};
    const Bytes bytes = WriteModel(model);
    EXPECT_EQ(bytes.size(), 13u + 4 + 8 + 0x10000 * 4 + 32 + 24);
    EXPECT_EQ(U32At(bytes, 25 + 0xFFFF * 4), 0x12345u);
}

TEST(ModelWriter, RefusesRecordsThatDisagreeWithTheirFlags)
{
    ModelRecord model;
    // Two vertices are announced but one is supplied. Adding the second below cures that, so the
    // next exception can come only from the missing box.
    model.vertexCount = 2;
    model.vertices = {Vertex(0)};
    model.boxes = {{}};
    EXPECT_THROW(WriteModel(model), Nerovane::Error);
    model.vertices.push_back(Vertex(1));
    model.boxes.clear();
    EXPECT_THROW(WriteModel(model), Nerovane::Error);
}
