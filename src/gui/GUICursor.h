/// @file
/// The drawn mouse pointer: a square quad hanging right of and below its hot
/// spot, moved by the GUI manager every frame. A cursor without a material
/// has no quad (the manager's own input cursor is one).
#pragma once

#include "gui/GUIModel.h"

#include <memory>

namespace Nerovane
{

class GUICursor
{
public:
    static constexpr float kDepth = -30.1f;

    GUICursor(GUIModelFactory& models, const ShaderDescriptor* material, float size);
    virtual ~GUICursor();
    GUICursor(const GUICursor&) = delete;
    GUICursor& operator=(const GUICursor&) = delete;

    /// Moves the quad to the position and shows or hides it.
    void UpdateVisual();
    GUIModel* GetQuad() const { return quad.get(); }

    bool visible = false;
    float position[2] = {0.0f, 0.0f};

private:
    std::unique_ptr<GUIModel> quad;
};

} // namespace Nerovane
