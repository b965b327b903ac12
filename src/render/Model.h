/// @file
/// The engine's one renderable object: index and vertex buffers, a material
/// instance, an animation clock, optionally per-frame vertex sets or a
/// skeleton with skinning records, a world matrix, a bounding box and the
/// camera it is drawn and culled with. Scene objects come from "NVMLF" model
/// files (loaded templates, drawn through instances); GUI and sprite quads and
/// boxes are made in code.
#pragma once

#include "core/BoundingBox.h"
#include "core/Matrix4.h"
#include "core/Vector.h"
#include "render/Skeleton.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Nerovane
{

class AnimationControl;
class Camera;
class FileBinary;
class IndexBuffer;
class RenderSystem;
class ShaderDescriptor;
class ShaderUser;
class VertexBuffer;

enum ModelFlags : std::uint32_t
{
    ModelStatic = 0x1,
    ModelVertexAnimated = 0x2,
    ModelSkeletal = 0x4,
    ModelTriangleList = 0x8,
    ModelColours = 0x20,
    ModelLit = 0x40,
    ModelDepthTest = 0x80,
    ModelSceneGroup = 0x200,
    ModelOverlayGroup = 0x400,
    ModelFixedDepth = 0x800,
    ModelDepthBias = 0x1000,
    ModelCullClockwise = 0x2000,
    ModelTwoSided = 0x4000,
    ModelComputeBox = 0x8000,
    ModelVisible = 0x40000,
    ModelNoDepthWrite = 0x80000,
    ModelIndexKind = 0x100000,
    ModelVertexKind = 0x200000,
    ModelCullCounterClockwise = 0x400000,
    ModelStencil = 0x800000,
};

/// One vertex of one frame of a vertex-animated model.
struct FrameVertex
{
    Vector3 position;
    Vector3 normal;
    float u = 0.0f;
    float v = 0.0f;
};

/// The bones that move one skinned vertex (at most four).
struct SkinRecord
{
    static constexpr std::uint16_t kMaxInfluences = 4;

    std::uint16_t influenceCount = 0;
    std::array<SkinInfluence, kMaxInfluences> influences{};
};

class Model
{
public:
    static constexpr std::uint32_t kFileVersion = 202;
    static constexpr std::uint32_t kOldFileVersion = 201;

    /// An instance of a loaded template with `flags` added; a copy of everything it draws and animates.
    Model(const Model& source, Camera* camera, std::uint32_t flags);
    /// A template read from a model file, with the material file of the same name ("srf"). Throws Error
    /// (after logging it) when the file cannot be read.
    Model(const std::string& path, std::uint32_t flags, bool mipMapping);
    /// A "self_made" quad whose buffers the caller fills; its box is a point until the caller computes one.
    Model(std::uint32_t vertexCount, const ShaderDescriptor* descriptor, std::uint32_t flags,
          std::uint32_t indexCount, Camera* camera, bool mipMapping);
    /// A "box" between two corners, 24 vertices and 36 indices, lit, depth-tested, in the scene group.
    Model(const Vector3& min, const Vector3& max, std::uint32_t flags);
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;
    /// Releases the material instance through the material service.
    virtual ~Model();

    /// Adds flags; a draw group or cull mode given replaces the other ones.
    void SetFlags(std::uint32_t bits);
    /// Every vertex colour (buffers with colours only).
    void SetColor(float r, float g, float b, float a);
    /// A new material instance (no mip-mapping) in place of the current one.
    void SetShader(const ShaderDescriptor& descriptor);
    void ScaleTexCoords(float scaleU, float scaleV);
    /// Local min/max over the vertices the indices reach, rebuilt with identity matrices.
    void ComputeBoundingBox(BoundingBox& target) const;
    /// worldMatrix = m x worldMatrix.
    void MultiplyTransform(const Matrix4& m);
    void ResetTransform();
    /// The world matrix, with the camera's extra matrices around it when the camera asks for them.
    Matrix4 GetDrawMatrix() const;
    /// Once per frame: animation, box, culling, depth and (when the pose changed) the vertices.
    void Update(bool cull);
    /// Draws through the renderer's state cache, in one or two passes.
    void Render(RenderSystem& renderer);

    /// Creation order, unique within the process: the depth sort's tie-break.
    std::uint64_t Serial() const { return serial; }

    std::string name;
    std::uint32_t flags = 0;
    /// One triangle strip, else a triangle list.
    bool strip = true;
    std::unique_ptr<IndexBuffer> indexBuffer;
    std::unique_ptr<VertexBuffer> vertexBuffer;
    std::unique_ptr<AnimationControl> animation;
    ShaderUser* shaderUser = nullptr;
    std::vector<SkinRecord> skinRecords;
    /// frameCount x vertexCount, frame-major.
    std::vector<FrameVertex> vertexFrames;
    std::unique_ptr<Skeleton> skeleton;
    /// frameCount x boneCount, frame-major.
    std::vector<BoneKey> skeletonKeys;
    Camera* camera = nullptr;
    Matrix4 worldMatrix = Matrix4::Identity();
    Matrix4 baseMatrix = Matrix4::Identity();
    std::vector<BoundingBox> frameBoxes;
    BoundingBox box;
    std::uint32_t primitiveCount = 0;
    /// Primitives to draw this frame; 0 when culled.
    std::uint32_t drawCount = 0;
    float depth = 0.0f;
    /// Added to depth by the draw sort.
    float depthOffset = 0.0f;
    bool animateGeometry = true;
    bool poseValid = false;
    std::int32_t poseFrame = 0;
    std::int32_t poseNext = 0;
    float poseBlend = 0.0f;

private:
    void ReadFile(const std::string& path);
    void ReadBones(FileBinary& file, std::uint32_t version, std::uint32_t frameCount, const std::string& path);
    void ReadVertices(FileBinary& file, std::uint32_t frameCount, const std::string& path);
    void ReadBoxes(FileBinary& file, std::uint32_t frameCount, const std::string& path);
    void MakeBuffers(std::uint32_t vertexCount, std::uint32_t indexCount);
    void BuildBox(const Vector3& min, const Vector3& max);
    void UpdatePrimitiveCount();
    bool IndicesFitVertices();
    void WriteFramePose(std::uint32_t frame, std::uint32_t next, float blend);
    void WriteSkinnedPose();

    static std::uint64_t NextSerial();

    std::uint64_t serial = NextSerial();
    /// A draw skipped for indices beyond the vertices is logged once.
    bool badIndicesLogged = false;
};

/// Triangles of `count` indices: a third for a list, two fewer for a strip.
std::uint32_t PrimitivesOf(bool strip, std::uint32_t count);

} // namespace Nerovane
