/// @file
/// In-memory GUI models.
#include "gui/GUIMemoryModel.h"

#include <algorithm>
#include <limits>

namespace Nerovane
{

GUIMemoryModel::GUIMemoryModel(std::uint32_t modelFlags, std::uint32_t vertexCount, std::uint32_t indexCountValue,
                               std::string modelName)
    : flags(modelFlags), vertices(vertexCount), indices(indexCountValue, 0u), name(std::move(modelName))
{
}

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
    GUIBounds box{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                  std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (const GUIVertex& vertex : vertices)
    {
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

std::span<GUIVertex> GUIMemoryModel::LockVertices()
{
    locked = true;
    ++lockCount;
    return vertices;
}

void GUIMemoryModel::SetIndexCount(std::uint32_t count)
{
    indexCount = std::min<std::uint32_t>(count, static_cast<std::uint32_t>(indices.size()));
    ++indexChanges;
}

std::unique_ptr<GUIModel> GUIMemoryModelFactory::CreateQuadModel(std::uint32_t flags, std::uint32_t vertexCount,
                                                                 std::uint32_t indexCount, const ShaderDescriptor*,
                                                                 const std::string& name)
{
    return std::make_unique<GUIMemoryModel>(flags, vertexCount, indexCount, name);
}

std::unique_ptr<GUIModel> GUIMemoryModelFactory::CreateInstance(const GUIModel& source, bool vertexColours,
                                                                const ShaderDescriptor*)
{
    auto copy = std::make_unique<GUIMemoryModel>(dynamic_cast<const GUIMemoryModel&>(source));
    copy->SetFlags(copy->GetFlags() | (vertexColours ? kModelVertexColours : 0u));
    copy->UnlockVertices();
    return copy;
}

} // namespace Nerovane
