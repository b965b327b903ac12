/// @file
/// The model file writer.
#include "formats/ModelWriter.h"

#include "formats/ByteWriter.h"

namespace Formats
{

namespace
{

// Serialises a model in one forward pass, with the flags choosing the sections. WriteModel writes
// the header and animation fields, has PutBones, PutIndices and PutVertices append to the same
// buffer, and ends with the boxes and the total size. Require checks each list against the counts
// before that list is written; a mismatch throws, and the partly filled buffer is dropped with it.
void PutFloat3(std::vector<std::uint8_t>& out, const Float3& value)
{
    for (const float component : value)
        PutF32(out, component);
}

void Require(bool condition, const char* what)
{
    if (!condition)
        throw Nerovane::Error(std::string("model record: ") + what);
}

void PutBones(std::vector<std::uint8_t>& out, const ModelRecord& model)
{
    Require(model.bones.size() <= 0xFFFF, "more than 65535 bones");
    // The product is formed as size_t rather than in 32 bits. Ten frames of three bones need
    // exactly 30 keys.
    Require(model.keys.size() == std::size_t{model.frameCount} * model.bones.size(),
            "key count is not frames x bones");
    PutU16(out, static_cast<std::uint32_t>(model.bones.size()));
    for (const ModelBoneRecord& bone : model.bones)
    {
        PutU8(out, bone.boundsExcluded);
        PutShortString(out, bone.name);
        // Version 201 bones are 12 bytes shorter, so the version in the header decides how the
        // rest of the bone is read.
        if (model.version >= 202)
            PutFloat3(out, bone.pivot);
        PutFloat3(out, bone.boxMin);
        PutFloat3(out, bone.boxMax);
        PutU16(out, bone.valueA);
        PutU16(out, bone.valueB);
    }
    // The keys follow the whole bone list instead of being mixed into it; each takes 40 bytes (12
    // + 16 + 12).
    for (const ModelBoneKeyRecord& key : model.keys)
    {
        PutFloat3(out, key.translation);
        for (const float component : key.rotation)
            PutF32(out, component);
        PutFloat3(out, key.scale);
    }
}

void PutIndices(std::vector<std::uint8_t>& out, const std::vector<std::uint32_t>& indices)
{
    // The width follows the number of indices, not their values: 65535 indices take two bytes
    // each, 65536 take four.
    const bool wide = indices.size() > 0xFFFF;
    for (const std::uint32_t index : indices)
    {
        if (wide)
            PutU32(out, index);
        else
            PutU16(out, index);
    }
}

void PutVertex(std::vector<std::uint8_t>& out, const ModelVertexRecord& vertex)
{
    PutF32(out, vertex.u);
    PutF32(out, vertex.v);
    PutFloat3(out, vertex.normal);
    PutFloat3(out, vertex.position);
}

void PutSkinVertex(std::vector<std::uint8_t>& out, const ModelSkinVertexRecord& vertex)
{
    Require(vertex.influences.size() <= 4, "more than four influences on a vertex");
    PutF32(out, vertex.u);
    PutF32(out, vertex.v);
    // The count comes before the influences because skinned vertices have no fixed stride: one
    // influence makes 42 bytes, two make 74.
    PutU16(out, static_cast<std::uint32_t>(vertex.influences.size()));
    for (const ModelInfluenceRecord& influence : vertex.influences)
    {
        PutU16(out, influence.bone);
        PutU16(out, 0);
        PutF32(out, influence.weight);
        PutFloat3(out, influence.normal);
        PutFloat3(out, influence.position);
    }
}

void PutVertices(std::vector<std::uint8_t>& out, const ModelRecord& model)
{
    // The first matching kind wins: static before vertex animation, and that before skeleton. With
    // none of these flags set, no vertices are written.
    if ((model.flags & ModelStatic) != 0)
    {
        Require(model.vertices.size() == model.vertexCount, "static vertex count differs");
        for (const ModelVertexRecord& vertex : model.vertices)
            PutVertex(out, vertex);
        return;
    }
    if ((model.flags & ModelVertexAnimated) != 0)
    {
        // The file's vertex count is per frame, so 10 frames of 24 vertices need 240 records here.
        Require(model.vertices.size() == std::size_t{model.frameCount} * model.vertexCount,
                "vertex frames are not frames x vertices");
        for (const ModelVertexRecord& vertex : model.vertices)
            PutVertex(out, vertex);
        return;
    }
    if ((model.flags & ModelSkeleton) != 0)
    {
        Require(model.skinVertices.size() == model.vertexCount, "skinned vertex count differs");
        for (const ModelSkinVertexRecord& vertex : model.skinVertices)
            PutSkinVertex(out, vertex);
    }
}

} // namespace

std::vector<std::uint8_t> WriteModel(const ModelRecord& model)
{
    const bool animated = (model.flags & (ModelVertexAnimated | ModelSkeleton)) != 0;
    // Only vertex animation has a box per frame; a skeleton model of 30 frames still needs exactly
    // one.
    const std::size_t boxCount = (model.flags & ModelVertexAnimated) != 0 ? model.frameCount : 1;
    Require(model.boxes.size() == boxCount, "box count differs from the frames");

    std::vector<std::uint8_t> out;
    PutVersionedHeader(out, "NVMLF", model.version);
    PutU32(out, model.flags);
    if (animated)
    {
        PutU32(out, model.frameCount);
        PutF32(out, model.framesPerSecond);
    }
    if ((model.flags & ModelSkeleton) != 0)
        PutBones(out, model);
    // The index count precedes the indices, so their width can be worked out before the first one
    // is read.
    PutU32(out, static_cast<std::uint32_t>(model.indices.size()));
    PutU32(out, model.vertexCount);
    PutIndices(out, model.indices);
    PutVertices(out, model);
    for (const ModelBoxRecord& box : model.boxes)
    {
        PutFloat3(out, box.min);
        PutFloat3(out, box.max);
    }
    FinishTotalSize(out);
    return out;
}

} // namespace Formats
