// Model files: the input is read as a model file through the file manager;
// a model that loads is then updated at a few animation positions (poses,
// skinning, boxes) and its box recomputed from its indices.
#include "FuzzGameFolder.h"
#include "FuzzTarget.h"

#include "core/Error.h"
#include "formats/ModelWriter.h"
#include "render/AnimationControl.h"
#include "render/Model.h"

#include <string>

namespace
{

using Formats::ModelRecord;

// Indices cycle through 0, 1, 2, 3, so each names one of the four vertices whatever count is asked
// for; a count of 6 gives 0, 1, 2, 3, 0, 1.
ModelRecord StaticSquare(std::uint32_t version, std::uint32_t indexCount)
{
    ModelRecord model;
    model.version = version;
    model.flags = Formats::ModelStatic | Formats::ModelTriangleList;
    for (std::uint32_t i = 0; i < indexCount; ++i)
        model.indices.push_back(i % 4);
    model.vertexCount = 4;
    model.vertices = {{0, 0, {0, 0, 1}, {0, 0, 0}}, {0, 1, {0, 0, 1}, {0, 1, 0}}, {1, 1, {0, 0, 1}, {1, 1, 0}},
                      {1, 0, {0, 0, 1}, {1, 0, 0}}};
    model.boxes = {{{0, 0, 0}, {1, 1, 0}}};
    return model;
}

ModelRecord KeyFrames()
{
    ModelRecord model = StaticSquare(202, 6);
    // Assigned, not added: the static and triangle list flags set by StaticSquare are dropped
    // here.
    model.flags = Formats::ModelVertexAnimated;
    model.frameCount = 2;
    model.framesPerSecond = 5.0f;
    // The copy is needed because a vector must not be given its own range to insert. vertexCount
    // stays 4, so the 8 vertices are 2 frames of 4.
    const auto first = model.vertices;
    model.vertices.insert(model.vertices.end(), first.begin(), first.end());
    model.boxes.push_back(model.boxes[0]);
    return model;
}

ModelRecord Skinned(std::uint32_t version)
{
    ModelRecord model;
    model.version = version;
    model.flags = Formats::ModelSkeleton | Formats::ModelTriangleList;
    model.frameCount = 2;
    model.framesPerSecond = 5.0f;
    model.bones = {{0, "root", {1, 0, 0}, {-1, -1, -1}, {1, 1, 1}, 1, 2}, {1, "tip", {}, {}, {}, 3, 4}};
    // Two bones over two frames make four keys; only the last one gets a rotation of its own.
    model.keys.resize(4);
    model.keys[3].rotation = {0, 0, 1, 0};
    model.indices = {0, 1, 2};
    model.vertexCount = 3;
    // The inner lists hold one, two and no entries, which covers a vertex tied to a single bone,
    // one split half and half, and one with none.
    model.skinVertices = {{0, 0, {{0, 1, {0, 0, 1}, {0, 0, 0}}}},
                          {0, 1, {{1, 0.5f, {0, 0, 1}, {0, 1, 0}}, {0, 0.5f, {0, 0, 1}, {0, 1, 0}}}},
                          {1, 1, {}}};
    model.boxes = {{}};
    return model;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzGameFolder folder("model", "m.nvm");
    folder.Write(data, size);
    try
    {
        Nerovane::Model model("m.nvm", Nerovane::ModelVisible, false);
        // At 1e9 neighbouring floats lie 64 apart, so adding 1 to such a position leaves it
        // unchanged.
        for (const float position : {0.0f, 0.5f, 1.0f, 1e9f})
        {
            model.animation->position = position;
            model.Update(true);
        }
        model.ComputeBoundingBox(model.box);
    }
    catch (const Nerovane::Error&)
    {
        // The reader's answer to bad data.
    }
    // Loaded and refused models both end here; an exception of another type escapes and stops the
    // fuzzer.
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    // 65536 indices are one more than 16 bits can count, and one more than 21845 whole triangles.
    return {Formats::WriteModel(StaticSquare(201, 6)), Formats::WriteModel(StaticSquare(202, 6)),
            Formats::WriteModel(StaticSquare(202, 65536)), Formats::WriteModel(KeyFrames()),
            Formats::WriteModel(Skinned(201)), Formats::WriteModel(Skinned(202))};
}
