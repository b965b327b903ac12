/*
 * Checks the model loader against files made from ModelRecord values: Formats::WriteModel turns a
 * record into bytes, which may then be damaged, and LoadModel reads them from the fixture's data.
 * Square and Skinned supply the base models, and HandBuiltSkinned spells out the second one's
 * bytes so that the writer doesn't vouch for itself. A file that can't be read yields a fallback
 * box of 24 vertices and 36 indices under the file's own name, so the counts, not the name, tell a
 * real load. The last test prints a model's summary through the tool.
 */
#include "ModelFixture.h"

#include "core/Error.h"
#include "platform/PathTranslation.h"
#include "render/AnimationControl.h"
#include "support/RunProgram.h"

#include <bit>
#include <cstring>
#include <functional>

using namespace Nerovane;
using namespace RenderTest;
using Formats::ModelRecord;
using Formats::ModelVertexRecord;

namespace
{

using FileBytes = std::vector<std::uint8_t>;

// Texture coordinates come from the position with different factors, so (1, 1, -5) gets u 0.5 and
// v 0.25 and a swap of the two would show.
ModelVertexRecord Vertex(float x, float y, float z)
{
    return {x * 0.5f, y * 0.25f, {0.0f, 0.0f, 1.0f}, {x, y, z}};
}

/// Four vertices of a unit square at depth -5, two triangles.
ModelRecord Square(std::uint32_t version)
{
    ModelRecord model;
    model.version = version;
    model.flags = Formats::ModelStatic | Formats::ModelTriangleList;
    model.indices = {0, 1, 2, 2, 3, 0};
    model.vertexCount = 4;
    model.vertices = {Vertex(0, 0, -5), Vertex(0, 1, -5), Vertex(1, 1, -5), Vertex(1, 0, -5)};
    model.boxes = {{{0, 0, -5}, {1, 1, -5}}};
    return model;
}

/// A two-bone skeleton model over two frames; one vertex per bone.
ModelRecord Skinned(std::uint32_t version)
{
    ModelRecord model;
    model.version = version;
    model.flags = Formats::ModelSkeleton | Formats::ModelTriangleList;
    model.frameCount = 2;
    model.framesPerSecond = 10.0f;
    model.bones = {{0, "root", {1, 2, 3}, {-1, -1, -1}, {1, 1, 1}, 7, 8},
                   {1, "tip", {0, 0, 0}, {-2, -2, -2}, {2, 2, 2}, 9, 10}};
    // Two bones over two frames make four keys. Only one is moved, so a reader that mixes up the
    // slots is caught.
    model.keys.resize(4);
    model.keys[2].translation = {4, 0, 0};
    model.indices = {0, 1, 0};
    model.vertexCount = 2;
    model.skinVertices = {{0.5f, 0.5f, {{0, 1.0f, {0, 0, 1}, {1, 0, 0}}}},
                          {0.0f, 1.0f, {{1, 0.5f, {0, 1, 0}, {0, 1, 0}}, {0, 0.5f, {0, 1, 0}, {0, 1, 0}}}}};
    model.boxes = {{}};
    return model;
}

// Keeps the low 16 bits and writes the low byte first; PutU32 relies on this when it passes the
// whole value for its lower half.
void PutU16(FileBytes& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutU32(FileBytes& out, std::uint32_t v)
{
    PutU16(out, v);
    PutU16(out, v >> 16);
}

void PutF32(FileBytes& out, float v)
{
    PutU32(out, std::bit_cast<std::uint32_t>(v));
}

void PutFloats(FileBytes& out, std::initializer_list<float> values)
{
    for (const float v : values)
        PutF32(out, v);
}

/// The file of Skinned(version) written byte by byte from the format's tables.
FileBytes HandBuiltSkinned(std::uint32_t version)
{
    FileBytes out;
    // The size field is 0 for now and is filled in at the end, once the length, these four bytes
    // included, is known. Five letters follow it, which puts the version at offset 9 and the flags
    // at 13.
    PutU32(out, 0);
    for (const char c : std::string("NVMLF"))
        out.push_back(static_cast<std::uint8_t>(c));
    PutU32(out, version);
    PutU32(out, 0x4 | 0x8);
    PutU32(out, 2);
    PutF32(out, 10.0f);
    PutU16(out, 2);
    const auto bone = [&](std::uint8_t excluded, const std::string& name, std::initializer_list<float> pivot,
                          float extent, std::uint32_t a, std::uint32_t b) {
        out.push_back(excluded);
        out.push_back(static_cast<std::uint8_t>(name.size()));
        out.insert(out.end(), name.begin(), name.end());
        // Version 201 has no pivot in the file: the bone goes from its name straight to its box,
        // and the reader leaves the pivot at zero.
        if (version == 202)
            PutFloats(out, pivot);
        PutFloats(out, {-extent, -extent, -extent, extent, extent, extent});
        PutU16(out, a);
        PutU16(out, b);
    };
    bone(0, "root", {1, 2, 3}, 1, 7, 8);
    bone(1, "tip", {0, 0, 0}, 2, 9, 10);
    for (int key = 0; key < 4; ++key)
        PutFloats(out, {key == 2 ? 4.0f : 0.0f, 0, 0, 0, 0, 0, 1, 1, 1, 1});
    PutU32(out, 3);
    PutU32(out, 2);
    for (const std::uint32_t index : {0, 1, 0})
        PutU16(out, index);
    const auto influence = [&](std::uint32_t boneIndex, float weight, std::initializer_list<float> normal,
                               std::initializer_list<float> position) {
        // One influence takes 2 + 2 + 4 + 12 + 12 = 32 bytes, counting the two zero bytes after
        // the bone index. With 8 bytes of texture coordinates and a 2-byte count in front, a
        // vertex with n influences takes 10 + 32 x n.
        PutU16(out, boneIndex);
        PutU16(out, 0);
        PutF32(out, weight);
        PutFloats(out, normal);
        PutFloats(out, position);
    };
    PutFloats(out, {0.5f, 0.5f});
    PutU16(out, 1);
    influence(0, 1.0f, {0, 0, 1}, {1, 0, 0});
    PutFloats(out, {0.0f, 1.0f});
    PutU16(out, 2);
    influence(1, 0.5f, {0, 1, 0}, {0, 1, 0});
    influence(0, 0.5f, {0, 1, 0}, {0, 1, 0});
    PutFloats(out, {0, 0, 0, 0, 0, 0});
    const auto size = static_cast<std::uint32_t>(out.size());
    std::memcpy(out.data(), &size, 4);
    return out;
}

class ModelFileTest : public ModelWorld
{
protected:
    std::unique_ptr<Model> Load(const ModelRecord& record, std::uint32_t flags = 0)
    {
        Put("m.nvm", Formats::WriteModel(record));
        return models.LoadModel("m.nvm", flags, false);
    }
};

} // namespace

TEST_F(ModelFileTest, StaticModelsOfBothVersionsReadBack)
{
    for (const std::uint32_t version : {201u, 202u})
    {
        const ModelRecord record = Square(version);
        const auto model = Load(record, ModelVisible);
        ASSERT_EQ(model->name, "m.nvm") << version;
        EXPECT_EQ(model->flags, record.flags | ModelVisible);
        EXPECT_FALSE(model->strip);
        EXPECT_EQ(model->primitiveCount, 2u);
        ASSERT_EQ(model->indexBuffer->indexCount, 6u);
        EXPECT_FALSE(model->indexBuffer->wide);
        for (std::uint32_t i = 0; i < 6; ++i)
            EXPECT_EQ(model->indexBuffer->IndexAt(i), record.indices[i]);
        ASSERT_EQ(model->vertexBuffer->vertexCount, 4u);
        EXPECT_FALSE(model->vertexBuffer->hasColours);
        for (std::uint32_t v = 0; v < 4; ++v)
        {
            const ModelVertexRecord& written = record.vertices[v];
            const Vector3 p = VertexPosition(*model->vertexBuffer, v);
            const Vector3 n = VertexNormal(*model->vertexBuffer, v);
            const Vector2 uv = VertexTexCoord(*model->vertexBuffer, v);
            EXPECT_EQ((std::array{p.x, p.y, p.z}), written.position);
            EXPECT_EQ((std::array{n.x, n.y, n.z}), written.normal);
            EXPECT_EQ(uv.x, written.u);
            EXPECT_EQ(uv.y, written.v);
        }
        EXPECT_EQ(model->box.worldMax.y, 1.0f);
        EXPECT_EQ(model->box.worldMin.z, -5.0f);
        EXPECT_EQ(model->animation->frameCount, 1u);
        EXPECT_EQ(model->camera, cameras.currentCamera);
        EXPECT_NE(model->shaderUser, nullptr);
    }
}

TEST_F(ModelFileTest, FlagsZeroOnBothSidesBecomeTheVertexKind)
{
    ModelRecord record = Square(202);
    record.flags = 0;
    // vertexCount is a field apart from the vertices list, so both have to be cleared. With no
    // flags from the file or the caller, the loader supplies ModelVertexKind itself.
    record.vertexCount = 0;
    record.vertices.clear();
    record.indices.clear();
    EXPECT_EQ(Load(record)->flags, ModelVertexKind);
}

TEST_F(ModelFileTest, SkeletonBonesOfEachVersionMatchTheHandBuiltBytes)
{
    for (const std::uint32_t version : {201u, 202u})
    {
        const FileBytes written = Formats::WriteModel(Skinned(version));
        // Stops here if the writer's bytes differ from the hand-built ones, so a failure further
        // down points to the reader.
        ASSERT_EQ(written, HandBuiltSkinned(version)) << version;
        Put("m.nvm", written);
        const auto model = models.LoadModel("m.nvm", 0, false);
        ASSERT_EQ(model->name, "m.nvm");
        ASSERT_NE(model->skeleton, nullptr);
        ASSERT_EQ(model->skeleton->boneCount, 2u);
        const Bone& root = model->skeleton->bones[0];
        EXPECT_EQ(root.name, "root");
        EXPECT_EQ(root.pivot.x, version == 202 ? 1.0f : 0.0f);
        EXPECT_EQ(root.pivot.z, version == 202 ? 3.0f : 0.0f);
        EXPECT_EQ(root.fileWord0, 7u);
        EXPECT_EQ(root.fileWord1, 8u);
        EXPECT_EQ(model->skeleton->bones[1].boundsExcluded, 1u);
        EXPECT_EQ(model->skeleton->bones[1].name, "tip");
        ASSERT_EQ(model->skeletonKeys.size(), 4u);
        EXPECT_EQ(model->skeletonKeys[2].translation.x, 4.0f);
        ASSERT_EQ(model->skinRecords.size(), 2u);
        EXPECT_EQ(model->skinRecords[1].influenceCount, 2u);
        EXPECT_EQ(model->skinRecords[1].influences[0].bone, 1u);
        EXPECT_EQ(model->skinRecords[1].influences[1].weight, 0.5f);
        EXPECT_EQ(VertexTexCoord(*model->vertexBuffer, 1).y, 1.0f);
        EXPECT_EQ(model->animation->frameCount, 2u);
        EXPECT_EQ(model->animation->speed, 10.0f);
        // Posed at frame 0: the box holds only the bone that counts (its box, moved by its pivot).
        EXPECT_EQ(model->box.worldMin.x, version == 202 ? 0.0f : -1.0f);
        // The root's box runs from -1 to 1; its pivot x of 1 in version 202 moves that to 0 to 2.
        // The tip's box of -2 to 2 is left out because its excluded byte is 1.
        EXPECT_EQ(model->box.worldMax.x, version == 202 ? 2.0f : 1.0f);
    }
}

TEST_F(ModelFileTest, IndexCountsAtTheWidthBoundary)
{
    // The width follows the number of indices, not their values: no index here is above 3, yet
    // 65536 of them are stored at 4 bytes each.
    for (const std::uint32_t count : {65535u, 65536u})
    {
        ModelRecord record = Square(202);
        record.indices.resize(count);
        for (std::uint32_t i = 0; i < count; ++i)
            record.indices[i] = i % 4;
        const auto model = Load(record, ModelVisible | ModelSceneGroup);
        const bool wide = count > 65535;
        ASSERT_EQ(model->name, "m.nvm");
        EXPECT_EQ(model->indexBuffer->wide, wide);
        EXPECT_EQ(model->indexBuffer->indexSize, wide ? 4u : 2u);
        EXPECT_EQ(model->indexBuffer->IndexAt(count - 1), (count - 1) % 4);
        // Both counts give 21845 triangles, since 65536 / 3 leaves one index over, so only the
        // wide mark tells the two draws apart.
        EXPECT_EQ(model->primitiveCount, count / 3);

        // Exactly one draw is expected: the model created from the loaded one is drawn, the loaded
        // one is not.
        Model* drawn = models.CreateModel(*model, nullptr, 0);
        renderer.Name(*drawn, "big");
        models.Render();
        EXPECT_EQ(renderer.TakeCalls("Draw"),
                  std::vector<std::string>{"Draw big list " + std::to_string(count / 3) + (wide ? " wide" : "")});
        delete drawn;
        models.models.Remove(drawn);
    }
}

TEST_F(ModelFileTest, ExtraInfluencesAreDroppedWithAWarning)
{
    ModelRecord record = Skinned(202);
    record.skinVertices[0].influences.assign(4, {0, 0.25f, {0, 0, 1}, {1, 0, 0}});
    FileBytes bytes = Formats::WriteModel(record);
    // A fifth influence spliced into the first vertex (the writer refuses to make one).
    const std::size_t firstVertex = bytes.size() - 24 - (10 + 2 * 32) - (10 + 4 * 32);
    // firstVertex counts back from the end of the file: 24 bytes of box, 74 for the second vertex
    // with two influences and 138 for the first with four. The influence count sits at offset 8 of
    // the vertex, after the two texture floats, and the first influence fills offsets 10 to 41.
    bytes[firstVertex + 8] = 5;
    // A separate copy is needed because vector::insert may not take its range from the vector it
    // changes.
    const FileBytes fifth(bytes.begin() + static_cast<std::ptrdiff_t>(firstVertex + 10),
                      bytes.begin() + static_cast<std::ptrdiff_t>(firstVertex + 42));
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(firstVertex + 10), fifth.begin(), fifth.end());
    // The file grew by 32 bytes, and a size field that disagrees with the length gets the file
    // rejected.
    const auto size = static_cast<std::uint32_t>(bytes.size());
    std::memcpy(bytes.data(), &size, 4);
    Put("m.nvm", bytes);
    const auto model = models.LoadModel("m.nvm", 0, false);
    ASSERT_EQ(model->skinRecords.size(), 2u);
    // The dropped influence's bytes still have to be read past, or the second vertex would start
    // in the wrong place.
    EXPECT_EQ(model->skinRecords[0].influenceCount, 4u);
    EXPECT_TRUE(log.Contains("influences beyond the fourth"));
}

TEST_F(ModelFileTest, BadFilesGiveTheBoxNamedAfterTheFileWithTheLoggedError)
{
    struct Case
    {
        const char* what;
        FileBytes bytes;
        std::string logged;
    };
    const auto damaged = [](ModelRecord record, const std::function<void(FileBytes&)>& damage) {
        FileBytes bytes = Formats::WriteModel(record);
        damage(bytes);
        return bytes;
    };
    // Offset 0 is the size, 4 the magic and 9 the version. Offset 17 is the index count in a
    // static file, with the vertex count at 21, but the frame count in an animated one.
    const auto setU32 = [](std::size_t offset, std::uint32_t value) {
        return [=](FileBytes& bytes) { std::memcpy(bytes.data() + offset, &value, 4); };
    };
    ModelRecord frames = Square(202);
    frames.flags = Formats::ModelVertexAnimated | Formats::ModelTriangleList;
    frames.frameCount = 1;
    frames.boxes = {{}};
    ModelRecord badBone = Skinned(202);
    // Valid bones are 0 and 1, and in the next record valid indices are 0 to 3, so each bad value
    // is the first one past the end.
    badBone.skinVertices[1].influences[0].bone = 2;
    ModelRecord badIndex = Square(202);
    badIndex.indices[4] = 4;
    ModelRecord zeroFrames = Skinned(202);
    zeroFrames.frameCount = 0;
    zeroFrames.keys.clear();
    ModelRecord staticFrames = Square(202);
    staticFrames.flags |= Formats::ModelVertexAnimated;
    staticFrames.frameCount = 1;
    const std::string format = "Incorrect \"bad.nvm\" file format";
    // The cut-short case also lowers the size field by the 3 bytes removed; otherwise the size
    // check would reject the file before the failing read was reached. A frame count of 0xFFFFFFFF
    // wraps in 32-bit arithmetic when multiplied by a record size, so the bounds check has to hold
    // there too.
    const std::vector<Case> cases = {
        {"index count beyond the file", damaged(Square(202), setU32(17, 0x7FFFFFFF)), format},
        {"vertex count beyond the file", damaged(Square(202), setU32(21, 5)), format},
        {"vertex frames beyond the file", damaged(frames, setU32(17, 0xFFFFFFFF)), format},
        // Static vertices are what is read, but the frame count still sizes the boxes.
        {"static model with frames beyond the file", damaged(staticFrames, setU32(17, 0xFFFFFFFF)), format},
        {"index past the vertices", Formats::WriteModel(badIndex), format},
        {"bone past the skeleton", Formats::WriteModel(badBone), format},
        {"zero frames, skeleton", Formats::WriteModel(zeroFrames), format},
        {"zero frames, vertex animation", damaged(frames, setU32(17, 0)), format},
        {"cut short", damaged(Square(202), [](FileBytes& b) { b.resize(b.size() - 3); b[0] -= 3; }),
         "Failed to read 4 bytes from \"" + temp.DrivePath() + "\\data\\bad.nvm\" file"},
        {"size field wrong", damaged(Square(202), setU32(0, 12)), format},
        {"magic wrong", damaged(Square(202), [](FileBytes& b) { b[4] = 'X'; }), format},
        {"version 200", damaged(Square(202), setU32(9, 200)), "Incorrect \"bad.nvm\" format version, current is 202"},
    };
    for (const Case& c : cases)
    {
        // Without this, an error logged by an earlier case could satisfy the check below, since
        // several cases expect the same text.
        log.Clear();
        Put("bad.nvm", c.bytes);
        const auto model = models.LoadModel("bad.nvm", ModelVisible | ModelOverlayGroup, false);
        EXPECT_EQ(model->name, "bad.nvm") << c.what;
        EXPECT_EQ(model->vertexBuffer->vertexCount, 24u) << c.what;
        EXPECT_EQ(model->box.worldMin.x, -1.0f) << c.what;
        // The box gives up its own scene group for the overlay group passed to LoadModel, so a
        // failed load stays in the group the caller chose.
        EXPECT_EQ(model->flags, (0x422C9u & ~ModelSceneGroup) | ModelOverlayGroup) << c.what;
        EXPECT_TRUE(log.HasError(c.logged)) << c.what << ": " << log.Text();
    }
}

TEST_F(ModelFileTest, AMissingFileGivesTheBoxToo)
{
    const auto model = models.LoadModel("nothing.nvm", 0, false);
    EXPECT_EQ(model->name, "nothing.nvm");
    EXPECT_EQ(model->indexBuffer->indexCount, 36u);
}

TEST(ModelTool, PrintsASummaryOrTheReadersError)
{
    TestSupport::TempFolder temp;
    const FileBytes bytes = Formats::WriteModel(Skinned(202));
    const std::string file = temp.Write("arm.nvm", std::string(bytes.begin(), bytes.end())).string();
    // 0xC is 0x4 | 0x8, the skeleton and triangle list flags. The box is the root's -1 to 1 moved
    // by its pivot (1, 2, 3), which gives 0 1 2 to 2 3 4.
    EXPECT_EQ(TestSupport::RunTool("model " + file),
              (std::pair<int, std::string>{0, "flags 0xC\n"
                                              "frames 2 at 10 per second\n"
                                              "bones 2\n"
                                              "bone 0 \"root\" pivot 1 2 3\n"
                                              "bone 1 \"tip\" pivot 0 0 0 outside the box\n"
                                              "indices 3 (16-bit)\n"
                                              "vertices 2\n"
                                              "triangles 1 (list)\n"
                                              "box 0 1 2 to 2 3 4\n"}));
    // Dropping the last byte without touching the size field makes the two disagree, so the answer
    // is the format error, not a failed read.
    const std::string bad = temp.Write("bad.nvm", std::string(bytes.begin(), bytes.end() - 1)).string();
    EXPECT_EQ(TestSupport::RunTool("model " + bad),
              (std::pair<int, std::string>{1, "nerovane-tool model: Incorrect \"" + Platform::ToDrivePath(bad) +
                                                  "\" file format\n"}));
}
