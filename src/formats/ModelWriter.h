/// @file
/// Writes model files ("NVMLF", version 201 or 202) as the engine's model
/// reader takes them. Which sections follow the flag word depends on the
/// flags: frame count and rate for vertex-animated (0x2) and skeleton (0x4)
/// models; bones and their keys for skeleton models; then indices (16-bit
/// unless there are more than 0xFFFF), the vertex records of the model's
/// kind, and one box per frame (vertex animation) or one box. A skinned
/// vertex is 10 + 32 bytes per influence: each influence holds its u16 bone,
/// two zero bytes that align the weight, then weight, normal and position.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Formats
{

enum ModelFileFlags : std::uint32_t
{
    ModelStatic = 0x1,
    ModelVertexAnimated = 0x2,
    ModelSkeleton = 0x4,
    ModelTriangleList = 0x8,
    ModelLit = 0x40,
    ModelDepthTest = 0x80,
};

using Float3 = std::array<float, 3>;

/// The 32-byte record of static and vertex-animated models.
struct ModelVertexRecord
{
    float u = 0.0f;
    float v = 0.0f;
    Float3 normal{0.0f, 0.0f, 1.0f};
    Float3 position{};
};

struct ModelInfluenceRecord
{
    std::uint16_t bone = 0;
    float weight = 1.0f;
    /// Both in the bone's space.
    Float3 normal{0.0f, 0.0f, 1.0f};
    Float3 position{};
};

struct ModelSkinVertexRecord
{
    float u = 0.0f;
    float v = 0.0f;
    std::vector<ModelInfluenceRecord> influences;
};

struct ModelBoneRecord
{
    std::uint8_t boundsExcluded = 0;
    std::string name;
    /// Written by version 202 only.
    Float3 pivot{};
    Float3 boxMin{-0.5f, -0.5f, -0.5f};
    Float3 boxMax{0.5f, 0.5f, 0.5f};
    std::uint16_t valueA = 0;
    std::uint16_t valueB = 0;
};

struct ModelBoneKeyRecord
{
    Float3 translation{};
    /// x, y, z, w.
    std::array<float, 4> rotation{0.0f, 0.0f, 0.0f, 1.0f};
    Float3 scale{1.0f, 1.0f, 1.0f};
};

struct ModelBoxRecord
{
    Float3 min{};
    Float3 max{};
};

struct ModelRecord
{
    std::uint32_t version = 202;
    std::uint32_t flags = ModelStatic | ModelTriangleList;
    /// Written for vertex-animated and skeleton models.
    std::uint32_t frameCount = 1;
    float framesPerSecond = 0.0f;
    std::vector<ModelBoneRecord> bones;
    /// frameCount x bones keys, frame-major.
    std::vector<ModelBoneKeyRecord> keys;
    std::vector<std::uint32_t> indices;
    /// The vertex count of the file (records per frame for vertex animation).
    std::uint32_t vertexCount = 0;
    /// Static: vertexCount records; vertex animation: frameCount x vertexCount, frame-major.
    std::vector<ModelVertexRecord> vertices;
    /// Skeleton models: vertexCount records.
    std::vector<ModelSkinVertexRecord> skinVertices;
    /// One per frame for vertex animation, else one.
    std::vector<ModelBoxRecord> boxes;
};

/// The whole file; throws Nerovane::Error for a record whose sections disagree with its flags and counts.
std::vector<std::uint8_t> WriteModel(const ModelRecord& model);

} // namespace Formats
