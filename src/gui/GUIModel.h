/// @file
/// What the GUI asks of the model service: quad models in the second draw
/// group with a fixed depth key, whose vertex memory the GUI writes, and
/// instances of a model with their own buffers. The engine's model manager
/// serves it; tests give a recording double.
#pragma once

#include "core/Matrix4.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace Nerovane
{

class AnimationControl;
class Camera;
class Model;
class ShaderDescriptor;
class ShaderUser;

/// Model flags the GUI sets or clears.
enum GUIModelFlags : std::uint32_t
{
    kModelStaticMesh = 0x1,
    kModelTriangleList = 0x8,
    kModelGUIQuad = 0x10,
    kModelVertexColours = 0x20,
    kModelLighting = 0x40,
    kModelDepthTest = 0x80,
    kModelFirstGroup = 0x200,
    kModelSecondGroup = 0x400,
    kModelFixedDepthKey = 0x800,
    kModelBoxEachUpdate = 0x8000,
    kModelVisible = 0x40000,
    kModelDefault = 0x200000,
};

/// One vertex as the GUI writes it: position, normal, packed colour (0xAARRGGBB), texture coordinates.
struct GUIVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float nx = 0.0f;
    float ny = 0.0f;
    float nz = 1.0f;
    std::uint32_t colour = 0xFFFFFFFFu;
    float u = 0.0f;
    float v = 0.0f;
};

/// The rectangle a model's current bounding box covers in x and y.
struct GUIBounds
{
    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;
};

class GUIModel
{
public:
    virtual ~GUIModel() = default;

    virtual std::uint32_t GetFlags() const = 0;
    virtual void SetFlags(std::uint32_t flags) = 0;
    virtual void SetDepthKey(float depth) = 0;
    virtual float GetDepthKey() const = 0;

    virtual const Matrix4& GetWorld() const = 0;
    virtual void SetWorld(const Matrix4& world) = 0;
    virtual const Matrix4& GetBase() const = 0;
    virtual void SetBase(const Matrix4& base) = 0;
    /// Recomputes the bounding box from the vertices, transformed by the world matrix.
    virtual void ComputeBounds() = 0;
    virtual GUIBounds GetBounds() const = 0;

    /// The whole vertex buffer, locked until UnlockVertices.
    virtual std::span<GUIVertex> LockVertices() = 0;
    virtual void UnlockVertices() = 0;
    virtual bool VerticesLocked() const = 0;
    virtual std::span<std::uint32_t> Indices() = 0;
    /// The indices drawn; marks the index buffer changed.
    virtual void SetIndexCount(std::uint32_t count) = 0;
    virtual std::uint32_t GetIndexCount() const = 0;

    /// Stages of the material instance, frames of its first stage's animation (0 or 1: not animated) and
    /// that animation's current position; the renderer's refresh derives the drawn frame from it.
    virtual std::uint32_t GetStageCount() const { return 0; }
    virtual std::uint32_t GetStageFrameCount() const { return 0; }
    virtual void SetStagePosition(float) {}
    /// Frames of the model's own animation control and its current position.
    virtual std::uint32_t GetAnimationFrameCount() const { return 0; }
    virtual void SetAnimationPosition(float) {}
    /// The model's own animation control, for callers that select ranges, loop and restart it; none when
    /// the model has none.
    virtual AnimationControl* GetAnimation() { return nullptr; }
    /// The material instance the model draws with, changed in place (blending, stage animations); none when
    /// the model has none.
    virtual ShaderUser* GetMaterial() { return nullptr; }
    /// Gives the model its own instance of `material` in place of the current one.
    virtual void SetMaterial(const ShaderDescriptor& material) = 0;

    void SetVisible(bool visible)
    {
        SetFlags(visible ? (GetFlags() | kModelVisible) : (GetFlags() & ~kModelVisible));
    }
    bool HasVertexColours() const { return (GetFlags() & kModelVertexColours) != 0; }
};

class GUIModelFactory
{
public:
    virtual ~GUIModelFactory() = default;

    /// A quad model of the given flags and buffer sizes (vertices zeroed, indices 0) with the material (or
    /// the default one) and the GUI camera.
    virtual std::unique_ptr<GUIModel> CreateQuadModel(std::uint32_t flags, std::uint32_t vertexCount,
                                                      std::uint32_t indexCount, const ShaderDescriptor* material,
                                                      const std::string& name) = 0;
    /// An instance of `source` with its own vertex and index buffers; with `vertexColours` the instance's
    /// vertices carry colours even when the source's did not. A material replaces the source's.
    virtual std::unique_ptr<GUIModel> CreateInstance(const GUIModel& source, bool vertexColours,
                                                     const ShaderDescriptor* material) = 0;
    /// A loaded model (owned by its keeper) seen as a GUI model, to be a window's source model.
    virtual std::unique_ptr<GUIModel> Wrap(Model& model) = 0;
    /// The GUI camera's view: width and height of the GUI space.
    virtual void SetViewSize(float width, float height) = 0;
    /// The camera GUI quads are drawn with; none when the factory draws nothing.
    virtual Camera* GetCamera() const = 0;
};

} // namespace Nerovane
