/// @file
/// The engine's abstract renderer, as far as materials use it: the cached
/// blending and per-texture-unit states with the Update operation of each.
/// A caller changes a state by writing the cached value and calling the
/// matching Update, and only when the value differs or `force` is set; the
/// Update operations take no value, they send the cached one to the device.
#pragma once

#include "core/GlobalPointerHolder.h"

#include <cstdint>
#include <vector>

namespace Nerovane
{

class Texture2D;

struct TextureTransform
{
    float scaleU = 1.0f;
    float scaleV = 1.0f;
    float offsetU = 0.0f;
    float offsetV = 0.0f;
};

enum TextureFilter : std::int32_t
{
    TextureFilterPoint = 0,
    TextureFilterLinear = 1,
    /// Linear with linear filtering between mip levels.
    TextureFilterMipLinear = 2,
};

class RenderSystem : public GlobalPointerHolder<RenderSystem>
{
public:
    RenderSystem() = default;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;
    virtual ~RenderSystem() = default;

    virtual void UpdateAlphaBlend() = 0;
    /// Sends the source factor, then the destination factor.
    virtual void UpdateBlend() = 0;
    virtual void UpdateTexture(std::uint32_t stage) = 0;
    virtual void UpdateTextureFilter(std::uint32_t stage) = 0;
    virtual void UpdateTextureAdressU(std::uint32_t stage) = 0;
    virtual void UpdateTextureAdressV(std::uint32_t stage) = 0;
    virtual void UpdateTextureMatrix(std::uint32_t stage) = 0;

    /// Sends the stage's texture-coordinate transform unless `force` is clear and every value is within
    /// 0.0001 of the cached one.
    void SetTextureTransform(std::uint32_t stage, float scaleU, float scaleV, float offsetU, float offsetV);
    /// Gives the per-unit lists one entry per texture unit of the device (new entries: no texture, zeros).
    void ResizeStageLists(std::uint32_t units);

    /// While set, every state update is sent even if unchanged.
    bool force = false;
    bool alphaBlend = false;
    /// The engine's blend-factor codes.
    std::int32_t blendSource = 0;
    std::int32_t blendDestination = 0;
    /// Texture units of the device: the length of every per-unit list.
    std::uint32_t stageCount = 0;
    std::vector<Texture2D*> stageTextures;
    std::vector<std::int32_t> stageFilters;
    /// 1 wrap, 0 clamp.
    std::vector<std::int32_t> stageAddressU;
    std::vector<std::int32_t> stageAddressV;
    std::vector<TextureTransform> stageTransforms;
};

} // namespace Nerovane
