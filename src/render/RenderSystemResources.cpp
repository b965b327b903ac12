/// @file
/// The renderer's base draw and resource factories.
#include "render/RenderSystem.h"

#include "render/Camera.h"
#include "render/IndexBuffer.h"
#include "render/Light.h"
#include "render/VertexBuffer_D3D7.h"

namespace Nerovane
{

void RenderSystem::DrawIndexedPrimitive(bool /*strip*/, IndexBuffer& /*indices*/, VertexBuffer& /*vertices*/,
                                        std::uint32_t /*primitiveCount*/)
{
}

std::unique_ptr<Camera> RenderSystem::CreateCamera(bool orthographic)
{
    return std::make_unique<Camera>(orthographic);
}

std::unique_ptr<VertexBuffer> RenderSystem::CreateVertexBuffer(std::int32_t kind, bool hasColours,
                                                               std::uint32_t vertexCount)
{
    return std::make_unique<VertexBuffer_D3D7>(kind, hasColours, vertexCount);
}

std::unique_ptr<VertexBuffer> RenderSystem::CreateVertexBuffer(std::int32_t kind, bool hasColours,
                                                               const VertexBuffer& source)
{
    return std::make_unique<VertexBuffer_D3D7>(kind, hasColours, source);
}

std::unique_ptr<VertexBuffer> RenderSystem::CreateVertexBuffer(const VertexBuffer& source)
{
    return std::make_unique<VertexBuffer_D3D7>(source);
}

std::unique_ptr<IndexBuffer> RenderSystem::CreateIndexBuffer(std::int32_t kind, std::uint32_t indexCount)
{
    return std::make_unique<IndexBuffer>(indexCount, kind);
}

std::unique_ptr<IndexBuffer> RenderSystem::CreateIndexBuffer(std::int32_t kind, const IndexBuffer& source)
{
    return std::make_unique<IndexBuffer>(kind, source);
}

std::unique_ptr<IndexBuffer> RenderSystem::CreateIndexBuffer(const IndexBuffer& source)
{
    return std::make_unique<IndexBuffer>(source.kind, source);
}

std::unique_ptr<Light> RenderSystem::CreateLight(std::int32_t index)
{
    return std::make_unique<Light>(index);
}

} // namespace Nerovane
