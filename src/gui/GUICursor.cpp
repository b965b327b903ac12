/// @file
/// The cursor quad and its placement.
#include "gui/GUICursor.h"

namespace Nerovane
{

namespace
{

// Builds one textured quad at creation and moves it by rewriting its world matrix, leaving the
// vertices alone. Without a material no quad is made, and UpdateVisual then does nothing.
constexpr std::uint32_t kCursorFlags = kModelStaticMesh | kModelGUIQuad | kModelSecondGroup | kModelFixedDepthKey |
                                       kModelBoxEachUpdate | kModelVisible;

} // namespace

GUICursor::GUICursor(GUIModelFactory& models, const ShaderDescriptor* material, float size)
{
    if (material == nullptr)
        return;
    quad = models.CreateQuadModel(kCursorFlags, 4, 4, material, "");
    quad->SetDepthKey(kDepth);
    const std::span<std::uint32_t> indices = quad->Indices();
    for (std::uint32_t i = 0; i < indices.size(); ++i)
        indices[i] = i;
    // Each row is x, y, u, v. The last corner, at 0, 0, is the hot spot; the quad extends to +size
    // in x and -size in y, with v = 1 along its upper edge.
    const float corners[4][4] = {{size, -size, 1.0f, 0.0f}, {size, 0.0f, 1.0f, 1.0f}, {0.0f, -size, 0.0f, 0.0f},
                                 {0.0f, 0.0f, 0.0f, 1.0f}};
    const std::span<GUIVertex> vertices = quad->LockVertices();
    for (std::size_t i = 0; i < 4 && i < vertices.size(); ++i)
    {
        vertices[i].x = corners[i][0];
        vertices[i].y = corners[i][1];
        vertices[i].z = 0.0f;
        vertices[i].u = corners[i][2];
        vertices[i].v = corners[i][3];
    }
    quad->UnlockVertices();
    quad->SetIndexCount(4);
    // Kept as the base so that UpdateVisual places the cursor from the same start each time;
    // multiplying onto the current world would add up the moves.
    quad->SetBase(quad->GetWorld());
}

GUICursor::~GUICursor() = default;

void GUICursor::UpdateVisual()
{
    if (!quad)
        return;
    Matrix4 translation = Matrix4::Identity();
    translation.At(0, 3) = position[0];
    translation.At(1, 3) = position[1];
    Matrix4 world;
    quad->SetWorld(Matrix4::Multiply(translation, quad->GetBase(), world));
    quad->SetVisible(visible);
}

} // namespace Nerovane
