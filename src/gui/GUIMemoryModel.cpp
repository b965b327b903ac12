/// @file
/// In-memory GUI models.
#include "gui/GUIMemoryModel.h"

#include "render/GeometryAccess.h"
#include "render/GeometryBuffers.h"
#include "render/Model.h"
#include "render/ShaderUser.h"

#include <algorithm>
#include <limits>

namespace Nerovane
{

// Keeps a GUI model's vertices, indices, matrices, box and material in plain memory, so that
// geometry can be written and read back with nothing drawn. The factory builds such models blank,
// as copies of another memory model, or from a loaded Model whose buffers are read once, at
// construction. Locking vertices, setting the index count and changing the material also bump
// counters that a reader can compare. After construction the box changes only in ComputeBounds,
// which SetWorld calls under one flag.
GUIMemoryModel::GUIMemoryModel(std::uint32_t modelFlags, std::uint32_t vertexCount, std::uint32_t indexCountValue,
                               std::string modelName)
    : flags(modelFlags), vertices(vertexCount), indices(indexCountValue, 0u), name(std::move(modelName))
{
}

// Normals and colours keep the GUIVertex defaults, because only positions and texture coordinates
// are read. The box is taken over from the model instead of being computed here.
GUIMemoryModel::GUIMemoryModel(const Model& model)
    : flags(model.flags), name(model.name), world(model.worldMatrix), base(model.baseMatrix),
      bounds{model.box.worldMin.x, model.box.worldMin.y, model.box.worldMax.x, model.box.worldMax.y}
{
    const VertexBuffer& vertexBuffer = *model.vertexBuffer;
    for (std::uint32_t i = 0; i < vertexBuffer.vertexCount; ++i)
    {
        const Vector3 position = VertexPosition(vertexBuffer, i);
        const Vector2 texCoord = VertexTexCoord(vertexBuffer, i);
        GUIVertex& vertex = vertices.emplace_back();
        vertex.x = position.x;
        vertex.y = position.y;
        vertex.z = position.z;
        vertex.u = texCoord.x;
        vertex.v = texCoord.y;
    }
    const IndexBuffer& indexBuffer = *model.indexBuffer;
    // Indices are copied up to the capacity, not just the drawn ones: a buffer of 600 with 6 in
    // use gives 600 entries and a count of 6.
    for (std::uint32_t i = 0; i < indexBuffer.capacity; ++i)
        indices.push_back(indexBuffer.IndexAt(i));
    indexCount = indexBuffer.indexCount;
    if (model.animation)
        GiveAnimation(model.animation->frameCount);
    if (model.shaderUser != nullptr)
        material.user = std::make_unique<ShaderUser>(*model.shaderUser, nullptr);
}

// A unique_ptr member cannot be copied, so this constructor is what lets CreateInstance copy a
// whole GUIMemoryModel. A model without a material gives a copy without one.
GUIMemoryModel::OwnMaterial::OwnMaterial(const OwnMaterial& other)
    : user(other.user ? std::make_unique<ShaderUser>(*other.user, nullptr) : nullptr)
{
}

GUIMemoryModel::OwnMaterial::~OwnMaterial() = default;

// Without kModelBoxEachUpdate the old bounds stay until someone calls ComputeBounds.
void GUIMemoryModel::SetWorld(const Matrix4& value)
{
    world = value;
    if ((flags & kModelBoxEachUpdate) != 0)
        ComputeBounds();
}

void GUIMemoryModel::ComputeBounds()
{
    if (vertices.empty())
    {
        bounds = {};
        return;
    }
    // The box starts inside out so that the first vertex sets all four sides. It needs lowest()
    // and not min(), which is a tiny positive number and would win over vertices that all have
    // negative coordinates.
    GUIBounds box{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                  std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (const GUIVertex& vertex : vertices)
    {
        // Translation sits in column 3: with an identity matrix whose At(0, 3) is 5, a vertex at x
        // = 1 lands at 6.
        const float x = world.At(0, 0) * vertex.x + world.At(0, 1) * vertex.y + world.At(0, 2) * vertex.z +
                        world.At(0, 3);
        const float y = world.At(1, 0) * vertex.x + world.At(1, 1) * vertex.y + world.At(1, 2) * vertex.z +
                        world.At(1, 3);
        box.minX = std::min(box.minX, x);
        box.minY = std::min(box.minY, y);
        box.maxX = std::max(box.maxX, x);
        box.maxY = std::max(box.maxY, y);
    }
    bounds = box;
}

// The span points straight into the model's own vector, so writes take effect at once and
// unlocking only clears the flag.
std::span<GUIVertex> GUIMemoryModel::LockVertices()
{
    locked = true;
    ++lockCount;
    return vertices;
}

void GUIMemoryModel::SetAnimationPosition(float position)
{
    animationPosition = position;
    if (animation)
        animation->position = position;
}

void GUIMemoryModel::SetMaterial(const ShaderDescriptor& value)
{
    material.user = std::make_unique<ShaderUser>(value, nullptr);
    ++materialChanges;
}

void GUIMemoryModel::GiveAnimation(std::uint32_t frames)
{
    animationFrames = frames;
    animation.emplace(frames, AnimationControl::ModeNormal);
}

// The count is clamped to the buffer: asking for 12 with 6 indices stores 6. The change counter
// rises even when the count stays the same.
void GUIMemoryModel::SetIndexCount(std::uint32_t count)
{
    indexCount = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(indices.size()));
    ++indexChanges;
}

std::unique_ptr<GUIModel> GUIMemoryModelFactory::CreateQuadModel(std::uint32_t flags, std::uint32_t vertexCount,
                                                                 std::uint32_t indexCount,
                                                                 const ShaderDescriptor* material,
                                                                 const std::string& name)
{
    auto model = std::make_unique<GUIMemoryModel>(flags, vertexCount, indexCount, name);
    if (material != nullptr)
        model->SetMaterial(*material);
    return model;
}

std::unique_ptr<GUIModel> GUIMemoryModelFactory::CreateInstance(const GUIModel& source, bool vertexColours,
                                                                const ShaderDescriptor* material)
{
    // The cast throws std::bad_cast when the source is not a memory model. The copy takes over the
    // source's counters and lock state too, hence the unlock below.
    auto copy = std::make_unique<GUIMemoryModel>(dynamic_cast<const GUIMemoryModel&>(source));
    copy->SetFlags(copy->GetFlags() | (vertexColours ? kModelVertexColours : 0u));
    copy->UnlockVertices();
    if (material != nullptr)
        copy->SetMaterial(*material);
    return copy;
}

std::unique_ptr<GUIModel> GUIMemoryModelFactory::Wrap(Model& model)
{
    return std::make_unique<GUIMemoryModel>(model);
}

} // namespace Nerovane
