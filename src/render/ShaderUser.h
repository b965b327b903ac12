/// @file
/// A material instance: a copy of a descriptor, the shared texture set
/// behind it, and the per-stage animation that picks each stage's frame (a
/// cell of an atlas, or one of the numbered textures). Created and removed
/// only through the ShaderManager.
#pragma once

#include "render/AnimationControl.h"
#include "render/ShaderDescriptor.h"

#include <memory>
#include <vector>

namespace Nerovane
{

class RenderSystem;
class Shader;

class ShaderUser : public ShaderDescriptor
{
public:
    /// One looping animation per stage, started (at a random point for stages that ask for it); counts itself
    /// in the Shader's use count.
    ShaderUser(const ShaderDescriptor& descriptor, Shader* shader);
    /// Deletes the Shader when this was its last instance.
    ~ShaderUser() override;
    ShaderUser(const ShaderUser&) = delete;
    ShaderUser& operator=(const ShaderUser&) = delete;

    /// Update by the frame clock's frame time.
    void Update();
    /// Advances every animated stage by `deltaTime` seconds and sets its current frame, or for an
    /// atlas its cell's texture-coordinate scale and offset.
    void Update(float deltaTime);
    /// Sets blending and, per texture unit, the stage's texture, filter, addressing and texture transform on
    /// the renderer's state cache; units beyond the stages lose their texture. Binding a texture resets its
    /// idle count.
    void Apply(RenderSystem& renderer) const;
    /// The same on the published renderer; nothing without one.
    void Apply() const;

    Shader* shader = nullptr;
    /// One per stage, in stage order.
    std::vector<std::unique_ptr<AnimationControl>> animations;
    /// The hash the manager holds this instance under (the descriptor's hash when it was created).
    std::uint32_t registeredHash = 0;
};

} // namespace Nerovane
