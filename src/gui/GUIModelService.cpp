/// @file
/// GUI models over the model service.
#include "gui/GUIModelService.h"

#include "render/Camera.h"
#include "render/CameraManager.h"
#include "render/GeometryAccess.h"
#include "render/GeometryBuffers.h"
#include "render/Model.h"
#include "render/ModelManager.h"
#include "render/RenderSystem.h"
#include "render/ShaderDescriptor.h"
#include "render/ShaderUser.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace Nerovane
{

namespace
{

// Serves the GUI's model interface from Model objects, adding a vertex and index copy that the GUI
// can write in its own layout. The service creates one camera, passes it to the quad models and
// instances it makes, and returns each Model inside a ServedGUIModel that either owns it or merely
// refers to it. Vertex edits go into the copy from LockVertices and reach the buffer in
// UnlockVertices; index edits go into the copy from Indices and reach it in SetIndexCount. The box
// corners that GetBounds reads are renewed whenever the world matrix or the bounds are set through
// the wrapper.
constexpr float kGUINearPlane = -500.0f;
constexpr float kGUIFarPlane = 500.0f;

/// A buffer with colours lays its vertices out as GUIVertex does: they are copied whole, a font's thousands of
/// vertices each frame it draws text.
bool InGUILayout(const VertexBuffer& buffer)
{
    // Six floats take 24 bytes, the packed colour 4 more, so u starts at 28 and the whole vertex
    // is 36. If GUIVertex changes, this stops the build before the whole-buffer copies can
    // scramble vertices.
    static_assert(sizeof(GUIVertex) == 36 && offsetof(GUIVertex, nx) == GeometryLayout::kNormal &&
                  offsetof(GUIVertex, colour) == GeometryLayout::kColour && offsetof(GUIVertex, u) == 28);
    return buffer.hasColours != 0 && buffer.vertexSize == sizeof(GUIVertex);
}

// The caller sizes `vertices` first, and it must not hold more than the buffer does, since both
// paths read that many vertices. A buffer without colours reads as opaque white.
void ReadVertices(const VertexBuffer& buffer, std::vector<GUIVertex>& vertices)
{
    if (InGUILayout(buffer) && !vertices.empty())
    {
        std::memcpy(vertices.data(), buffer.data.get(), vertices.size() * sizeof(GUIVertex));
        return;
    }
    for (std::uint32_t i = 0; i < vertices.size(); ++i)
    {
        const Vector3 position = VertexPosition(buffer, i);
        const Vector3 normal = VertexNormal(buffer, i);
        const Vector2 texCoord = VertexTexCoord(buffer, i);
        vertices[i] = {position.x, position.y, position.z, normal.x, normal.y, normal.z,
                       buffer.hasColours != 0 ? VertexColour(buffer, i) : 0xFFFFFFFFu, texCoord.x, texCoord.y};
    }
}

// Writes no more vertices than the buffer holds. When the buffer has no colours, the colour of
// each vertex is dropped.
void WriteVertices(const std::vector<GUIVertex>& vertices, VertexBuffer& buffer)
{
    const std::uint32_t count = std::min(buffer.vertexCount, static_cast<std::uint32_t>(vertices.size()));
    if (InGUILayout(buffer) && count > 0)
    {
        std::memcpy(buffer.data.get(), vertices.data(), count * sizeof(GUIVertex));
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const GUIVertex& vertex = vertices[i];
        SetVertexPosition(buffer, i, {vertex.x, vertex.y, vertex.z});
        SetVertexNormal(buffer, i, {vertex.nx, vertex.ny, vertex.nz});
        SetVertexTexCoord(buffer, i, {vertex.u, vertex.v});
        if (buffer.hasColours != 0)
            GeometryLayout::Write(buffer, i, GeometryLayout::kColour, vertex.colour);
    }
}

/// The world box follows the world matrix.
void PlaceBox(Model& model)
{
    // The matrix has to be in the box before Transform, which works from it.
    model.box.matrix = model.worldMatrix;
    model.box.Transform(true);
}

} // namespace

ServedGUIModel::ServedGUIModel(ModelManager& modelManager, Model& served, bool ownsModel)
    : manager(modelManager), model(served), owned(ownsModel)
{
}

// Only an owned model is deleted, and only after the manager has taken it off its list, so the
// list is not left with a dangling pointer. When Remove returns false, nothing is deleted here.
ServedGUIModel::~ServedGUIModel()
{
    if (owned && manager.models.Remove(&model))
        delete &model;
}

std::uint32_t ServedGUIModel::GetFlags() const
{
    return model.flags;
}

void ServedGUIModel::SetFlags(std::uint32_t flags)
{
    model.flags = flags;
}

void ServedGUIModel::SetDepthKey(float depth)
{
    model.depth = depth;
}

float ServedGUIModel::GetDepthKey() const
{
    return model.depth;
}

const Matrix4& ServedGUIModel::GetWorld() const
{
    return model.worldMatrix;
}

// Moves the box along at once, whatever the model's flags say, so GetBounds is current after each
// call.
void ServedGUIModel::SetWorld(const Matrix4& world)
{
    model.worldMatrix = world;
    PlaceBox(model);
}

const Matrix4& ServedGUIModel::GetBase() const
{
    return model.baseMatrix;
}

void ServedGUIModel::SetBase(const Matrix4& base)
{
    model.baseMatrix = base;
}

void ServedGUIModel::ComputeBounds()
{
    // This measures the geometry again; PlaceBox must follow, because GetBounds reads the world
    // corners and not the local box.
    model.ComputeBoundingBox(model.box);
    PlaceBox(model);
}

GUIBounds ServedGUIModel::GetBounds() const
{
    return {model.box.worldMin.x, model.box.worldMin.y, model.box.worldMax.x, model.box.worldMax.y};
}

// Hands out a copy, refreshed from the buffer at each call. A second call before UnlockVertices
// overwrites edits that were not yet written back. The span stays usable until a later lock
// resizes the copy.
std::span<GUIVertex> ServedGUIModel::LockVertices()
{
    VertexBuffer& buffer = *model.vertexBuffer;
    vertices.resize(buffer.vertexCount);
    ReadVertices(buffer, vertices);
    buffer.Lock(0, buffer.vertexCount);
    locked = true;
    return vertices;
}

void ServedGUIModel::UnlockVertices()
{
    // Without a lock there is nothing to write back, and the copy may be older than the buffer, so
    // an extra call must not store it.
    if (!locked)
        return;
    VertexBuffer& buffer = *model.vertexBuffer;
    // The write has to come before Unlock, while the buffer is still locked.
    WriteVertices(vertices, buffer);
    buffer.Unlock();
    locked = false;
}

std::span<std::uint32_t> ServedGUIModel::Indices()
{
    const IndexBuffer& buffer = *model.indexBuffer;
    // The copy is filled only when its size differs from the buffer's capacity. Later calls return
    // it with the caller's earlier edits still in it, without reading the buffer again.
    if (indices.size() != buffer.capacity)
    {
        indices.resize(buffer.capacity);
        for (std::uint32_t i = 0; i < buffer.capacity; ++i)
            indices[i] = buffer.IndexAt(i);
    }
    // Marks the copy as possibly edited. A caller that keeps the span past SetIndexCount must call
    // Indices again before writing more, or the next count will not copy those edits.
    indicesHandedOut = true;
    return indices;
}

void ServedGUIModel::SetIndexCount(std::uint32_t count)
{
    IndexBuffer& buffer = *model.indexBuffer;
    // Only indices handed out since the last count can have changed: copying every index at each count made a
    // text batch, whose count grows glyph by glyph, quadratic in its glyphs.
    if (indicesHandedOut)
    {
        buffer.Lock(0, buffer.capacity);
        for (std::uint32_t i = 0; i < buffer.capacity; ++i)
            SetIndex(buffer, i, indices[i]);
        buffer.Unlock();
        indicesHandedOut = false;
    }
    // Set even when no index was copied, since a new count alone changes which indices are in use.
    // The count is capped at the capacity: 700 on a buffer of 600 gives 600.
    buffer.rangeStale = true;
    buffer.indexCount = std::min(count, buffer.capacity);
}

std::uint32_t ServedGUIModel::GetIndexCount() const
{
    return model.indexBuffer->indexCount;
}

std::uint32_t ServedGUIModel::GetStageCount() const
{
    return model.shaderUser != nullptr ? static_cast<std::uint32_t>(model.shaderUser->animations.size()) : 0u;
}

std::uint32_t ServedGUIModel::GetStageFrameCount() const
{
    // A stage may have no animation, so its entry can be null. The count check comes first because
    // it also covers a missing material and an empty list, where animations[0] could not be read.
    if (GetStageCount() == 0 || !model.shaderUser->animations[0])
        return 0;
    return model.shaderUser->animations[0]->frameCount;
}

void ServedGUIModel::SetStagePosition(float position)
{
    // The material's refresh later in the frame derives the drawn frame from the position.
    if (GetStageCount() > 0 && model.shaderUser->animations[0])
        model.shaderUser->animations[0]->position = position;
}

std::uint32_t ServedGUIModel::GetAnimationFrameCount() const
{
    return model.animation ? model.animation->frameCount : 0u;
}

void ServedGUIModel::SetAnimationPosition(float position)
{
    if (model.animation)
        model.animation->position = position;
}

AnimationControl* ServedGUIModel::GetAnimation()
{
    return model.animation.get();
}

ShaderUser* ServedGUIModel::GetMaterial()
{
    return model.shaderUser;
}

void ServedGUIModel::SetMaterial(const ShaderDescriptor& material)
{
    model.SetShader(material);
}

// The camera lives as long as the service. Its depth range is fixed here, while its width and
// height are set through SetViewSize.
GUIModelService::GUIModelService(ModelManager& modelManager, CameraManager& cameraManager)
    : models(modelManager), cameras(cameraManager), camera(cameraManager.CreateCamera(true))
{
    camera->nearPlane = kGUINearPlane;
    camera->farPlane = kGUIFarPlane;
}

GUIModelService::~GUIModelService()
{
    cameras.DestroyCamera(camera);
}

std::unique_ptr<GUIModel> GUIModelService::CreateQuadModel(std::uint32_t flags, std::uint32_t vertexCount,
                                                           std::uint32_t indexCount, const ShaderDescriptor* material,
                                                           const std::string& name)
{
    Model& model = *models.CreateQuadModel(flags, vertexCount, indexCount, material, camera, false);
    // An empty name leaves the model with the name the manager gave it.
    if (!name.empty())
        model.name = name;
    return std::make_unique<ServedGUIModel>(models, model, true);
}

std::unique_ptr<GUIModel> GUIModelService::CreateInstance(const GUIModel& source, bool vertexColours,
                                                          const ShaderDescriptor* material)
{
    // Throws std::bad_cast when the source is not a served model, so sources must come from this
    // kind of factory.
    const Model& templateModel = dynamic_cast<const ServedGUIModel&>(source).GetModel();
    Model& model = *models.CreateModel(templateModel, camera, vertexColours ? ModelColours : 0u);
    RenderSystem* const renderer = RenderSystem::Get();
    // The instance can still lack colours when its source had none. Its buffer is then replaced by
    // a coloured one built from it; the old buffer is read before the assignment replaces it.
    // Without a render system the buffer keeps its layout.
    if (vertexColours && model.vertexBuffer->hasColours == 0 && renderer != nullptr)
        model.vertexBuffer = renderer->CreateVertexBuffer(model.vertexBuffer->kind, true, *model.vertexBuffer);
    if (material != nullptr)
        model.SetShader(*material);
    return std::make_unique<ServedGUIModel>(models, model, true);
}

void GUIModelService::SetViewSize(float width, float height)
{
    camera->orthoWidth = width;
    camera->orthoHeight = height;
}

std::unique_ptr<GUIModel> GUIModelService::Wrap(Model& model)
{
    // Not owned: destroying the wrapper leaves the model alone. The wrapper holds a reference, so
    // the model's keeper must keep it alive for longer.
    return std::make_unique<ServedGUIModel>(models, model, false);
}

} // namespace Nerovane
