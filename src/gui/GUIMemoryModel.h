/// @file
/// GUI models kept in memory: the buffers, flags, matrices and box the GUI
/// writes, without drawing. The engine serves the GUI with these until a
/// model service draws them; tests read them to check the GUI's geometry.
#pragma once

#include "gui/GUIModel.h"
#include "render/AnimationControl.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Nerovane
{

class GUIMemoryModel final : public GUIModel
{
public:
    GUIMemoryModel(std::uint32_t flags, std::uint32_t vertexCount, std::uint32_t indexCount, std::string name);
    /// A copy of a loaded model's flags, geometry, box, frame count and material.
    explicit GUIMemoryModel(const Model& model);

    std::uint32_t GetFlags() const override { return flags; }
    void SetFlags(std::uint32_t value) override { flags = value; }
    void SetDepthKey(float depth) override { depthKey = depth; }
    float GetDepthKey() const override { return depthKey; }
    const Matrix4& GetWorld() const override { return world; }
    void SetWorld(const Matrix4& value) override;
    const Matrix4& GetBase() const override { return base; }
    void SetBase(const Matrix4& value) override { base = value; }
    void ComputeBounds() override;
    GUIBounds GetBounds() const override { return bounds; }
    std::span<GUIVertex> LockVertices() override;
    void UnlockVertices() override { locked = false; }
    bool VerticesLocked() const override { return locked; }
    std::span<std::uint32_t> Indices() override { return indices; }
    void SetIndexCount(std::uint32_t count) override;
    std::uint32_t GetIndexCount() const override { return indexCount; }

    std::uint32_t GetStageCount() const override { return stageCount; }
    std::uint32_t GetStageFrameCount() const override { return stageFrames; }
    void SetStagePosition(float position) override { stagePosition = position; }
    std::uint32_t GetAnimationFrameCount() const override { return animationFrames; }
    void SetAnimationPosition(float position) override;
    AnimationControl* GetAnimation() override { return animation ? &*animation : nullptr; }
    ShaderUser* GetMaterial() override { return material.user.get(); }
    void SetMaterial(const ShaderDescriptor& value) override;

    /// An animation control of its own over `frames` frames, as a model with frames has.
    void GiveAnimation(std::uint32_t frames);

    /// The material's stages and animation as a test describes them, and the positions written.
    std::uint32_t stageCount = 0;
    std::uint32_t stageFrames = 0;
    float stagePosition = -1.0f;
    std::uint32_t animationFrames = 0;
    float animationPosition = -1.0f;
    /// The vertices as they are (without locking).
    const std::vector<GUIVertex>& Vertices() const { return vertices; }
    const std::string& GetName() const { return name; }
    /// Times the index buffer was marked changed.
    std::uint32_t indexChanges = 0;
    std::uint32_t lockCount = 0;
    std::uint32_t materialChanges = 0;

private:
    std::uint32_t flags;
    std::vector<GUIVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::uint32_t indexCount = 0;
    std::string name;
    float depthKey = 0.0f;
    Matrix4 world = Matrix4::Identity();
    Matrix4 base = Matrix4::Identity();
    GUIBounds bounds;
    bool locked = false;
    std::optional<AnimationControl> animation;
    /// A copied model gets its own instance of the same material, as a served instance does.
    struct OwnMaterial
    {
        OwnMaterial() = default;
        OwnMaterial(const OwnMaterial& other);
        OwnMaterial& operator=(const OwnMaterial&) = delete;
        ~OwnMaterial();
        std::unique_ptr<ShaderUser> user;
    };
    OwnMaterial material;
};

class GUIMemoryModelFactory final : public GUIModelFactory
{
public:
    std::unique_ptr<GUIModel> CreateQuadModel(std::uint32_t flags, std::uint32_t vertexCount,
                                              std::uint32_t indexCount, const ShaderDescriptor* material,
                                              const std::string& name) override;
    std::unique_ptr<GUIModel> CreateInstance(const GUIModel& source, bool vertexColours,
                                             const ShaderDescriptor* material) override;
    /// A memory model with the loaded model's geometry, box and frame count.
    std::unique_ptr<GUIModel> Wrap(Model& model) override;
    void SetViewSize(float width, float height) override { viewSize = {width, height}; }
    Camera* GetCamera() const override { return nullptr; }

    std::pair<float, float> viewSize{0.0f, 0.0f};
};

} // namespace Nerovane
