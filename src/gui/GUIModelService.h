/// @file
/// The GUI's models served by the engine's model service: quads and
/// instances registered in the model manager and drawn with the GUI camera
/// (orthographic, depth -500 to 500, its view the GUI space). The GUI writes
/// vertices and indices in its own form; they reach the model's buffers when
/// it unlocks them or sets the index count.
#pragma once

#include "gui/GUIModel.h"

#include <vector>

namespace Nerovane
{

class Camera;
class CameraManager;
class Model;
class ModelManager;

/// A model of the model service seen as a GUI model; an owned one leaves the service with it.
class ServedGUIModel final : public GUIModel
{
public:
    ServedGUIModel(ModelManager& manager, Model& model, bool owned);
    ~ServedGUIModel() override;
    ServedGUIModel(const ServedGUIModel&) = delete;
    ServedGUIModel& operator=(const ServedGUIModel&) = delete;

    std::uint32_t GetFlags() const override;
    void SetFlags(std::uint32_t flags) override;
    void SetDepthKey(float depth) override;
    float GetDepthKey() const override;
    const Matrix4& GetWorld() const override;
    void SetWorld(const Matrix4& world) override;
    const Matrix4& GetBase() const override;
    void SetBase(const Matrix4& base) override;
    void ComputeBounds() override;
    GUIBounds GetBounds() const override;
    std::span<GUIVertex> LockVertices() override;
    void UnlockVertices() override;
    bool VerticesLocked() const override { return locked; }
    std::span<std::uint32_t> Indices() override;
    void SetIndexCount(std::uint32_t count) override;
    std::uint32_t GetIndexCount() const override;
    std::uint32_t GetStageCount() const override;
    std::uint32_t GetStageFrameCount() const override;
    void SetStagePosition(float position) override;
    std::uint32_t GetAnimationFrameCount() const override;
    void SetAnimationPosition(float position) override;
    AnimationControl* GetAnimation() override;
    ShaderUser* GetMaterial() override;
    void SetMaterial(const ShaderDescriptor& material) override;

    Model& GetModel() const { return model; }

private:
    ModelManager& manager;
    Model& model;
    bool owned;
    bool locked = false;
    std::vector<GUIVertex> vertices;
    std::vector<std::uint32_t> indices;
    /// Indices() was called since the last SetIndexCount, which then writes them to the buffer.
    bool indicesHandedOut = false;
};

class GUIModelService final : public GUIModelFactory
{
public:
    /// Creates the GUI camera.
    GUIModelService(ModelManager& models, CameraManager& cameras);
    /// Destroys the GUI camera.
    ~GUIModelService() override;
    GUIModelService(const GUIModelService&) = delete;
    GUIModelService& operator=(const GUIModelService&) = delete;

    std::unique_ptr<GUIModel> CreateQuadModel(std::uint32_t flags, std::uint32_t vertexCount,
                                              std::uint32_t indexCount, const ShaderDescriptor* material,
                                              const std::string& name) override;
    /// The source is a GUI model of this service, or a loaded model wrapped with Wrap.
    std::unique_ptr<GUIModel> CreateInstance(const GUIModel& source, bool vertexColours,
                                             const ShaderDescriptor* material) override;
    void SetViewSize(float width, float height) override;
    std::unique_ptr<GUIModel> Wrap(Model& model) override;
    Camera* GetCamera() const override { return camera; }

private:
    ModelManager& models;
    CameraManager& cameras;
    Camera* camera = nullptr;
};

} // namespace Nerovane
