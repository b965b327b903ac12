/// @file
/// The renderer's base behaviour: the anisotropy clamp, the mode-change
/// request, the reset flags and the default states.
#include "render/RenderSystem.h"

#include "core/Config.h"
#include "render/GeometryBuffers.h"

#include <algorithm>
#include <cmath>

namespace Nerovane
{

namespace
{

// Keeps the renderer's cached states and calls an Update function for a state once its cached
// value is stored. Refresh and SetTextureTransform skip values that already match the cache unless
// force is set. Mode changes are only requested here through resetNeeded, and Reset clears that
// flag. The per-stage lists must be sized before the default states are written, because that loop
// indexes them up to stageCount.
bool Near(float a, float b)
{
    return std::fabs(a - b) <= 0.0001f;
}

// An element that is NaN is never near anything, so such a matrix counts as different.
bool MatrixDiffers(const Matrix4& a, const Matrix4& b)
{
    for (int i = 0; i < 16; ++i)
        if (!Near(a.m[i], b.m[i]))
            return true;
    return false;
}

} // namespace

RenderSystem::RenderSystem(EngineSettings& settings_, bool stencilWanted_, bool keepRequestedMode_)
    : settings(settings_), stencilWanted(stencilWanted_), keepRequestedMode(keepRequestedMode_)
{
}

RenderSystem::~RenderSystem()
{
    // Modes, then devices, then adapters.
    for (auto& adapter : adapters)
        for (auto& device : adapter->devices)
            device->modes.clear();
    for (auto& adapter : adapters)
        adapter->devices.clear();
    adapters.clear();
}

const DeviceInfo* RenderSystem::ActiveDevice() const
{
    return currentAdapter != nullptr ? currentAdapter->currentDevice : nullptr;
}

const ModeInfo* RenderSystem::ActiveMode() const
{
    const DeviceInfo* device = ActiveDevice();
    return device != nullptr ? device->currentMode : nullptr;
}

void RenderSystem::Refresh()
{
    // The comparison is made in 64 bits, so the two operands need not share a type. A setting of
    // 16 with a maximum of 8 gives 8, and zero or less becomes 1; the result is written back to
    // the settings.
    std::int32_t level = std::min<std::int64_t>(settings.textureAnisotropy, std::int64_t(maxAnisotropy));
    if (level <= 0)
        level = 1;
    settings.textureAnisotropy = level;
    for (std::uint32_t stage = 0; stage < stageAnisotropy.size(); ++stage)
    {
        if (!force && stageAnisotropy[stage] == level)
            continue;
        stageAnisotropy[stage] = level;
        UpdateMaxTextureAnisotropy(stage);
    }
}

void RenderSystem::DrawIndexedPrimitive(bool, IndexBuffer&, VertexBuffer&, std::uint32_t) {}

void RenderSystem::RequestModeChange()
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bits = 0;
    ParseVideoMode(settings.videoMode, &width, &height, &bits);
    const DeviceInfo* device = ActiveDevice();
    const ModeInfo* mode = ActiveMode();
    // A missing device or mode counts as a mismatch, so a reset is requested in that case too.
    if (device != nullptr && mode != nullptr && device->fullScreen == settings.fullScreen && mode->width == width &&
        mode->height == height && mode->bitsPerPixel == bits)
        return;
    resetNeeded = true;
}

void RenderSystem::Reset(std::int32_t flags)
{
    // The two bits are independent: 1 ends a pending reset and marks the renderer ready, 2 clears
    // modeChanged, and 3 does both.
    if ((flags & 1) != 0)
    {
        resetNeeded = false;
        ready = true;
    }
    if ((flags & 2) != 0)
        modeChanged = false;
}

void RenderSystem::SetTextureTransform(std::uint32_t stage, float scaleU, float scaleV, float offsetU,
                                       float offsetV)
{
    if (stage >= stageTransforms.size())
        return;
    TextureTransform& cached = stageTransforms[stage];
    // The cache is left alone when the change is too small, so slow drift is measured from the
    // last applied values and still gets through once it exceeds 0.0001.
    if (!force && Near(cached.scaleU, scaleU) && Near(cached.scaleV, scaleV) &&
        Near(cached.offsetU, offsetU) && Near(cached.offsetV, offsetV))
        return;
    cached = {scaleU, scaleV, offsetU, offsetV};
    UpdateTextureMatrix(stage);
}

void RenderSystem::ResizeStageLists(std::uint32_t units)
{
    // Existing stages keep their entries. A new stage starts with anisotropy 0, a level Refresh
    // never produces, so its first Refresh always updates it.
    stageCount = units;
    stageTextures.resize(units, nullptr);
    stageAnisotropy.resize(units, 0);
    stageFilters.resize(units, 0);
    stageAddressU.resize(units, 0);
    stageAddressV.resize(units, 0);
    stageTransforms.resize(units, TextureTransform{0.0f, 0.0f, 0.0f, 0.0f});
}

void RenderSystem::ResizeStageStates()
{
    ResizeStageLists(stageCount);
    ready = true;
    SetDefaultStates();
}

void RenderSystem::SetDefaultStates()
{
    SetMaterial({0.6f, 0.6f, 0.6f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f},
                {0.0f, 0.0f, 0.0f, 1.0f}, 0.0f);
    // The cached values may already equal the defaults, so force makes SetTextureTransform update
    // its stage anyway.
    force = true;
    viewMatrix = Matrix4::Identity();
    UpdateViewMatrix();
    if (force || MatrixDiffers(worldMatrix, Matrix4::Identity()))
    {
        worldMatrix = Matrix4::Identity();
        UpdateWorldMatrix();
    }
    ambientColour = {0.0f, 0.0f, 0.0f, 1.0f};
    UpdateAmbientColor();
    alphaBlend = false;
    UpdateAlphaBlend();
    blendSource = 0;
    blendDestination = 0;
    UpdateBlend();
    for (std::uint32_t stage = 0; stage < stageCount; ++stage)
    {
        stageTextures[stage] = nullptr;
        UpdateTexture(stage);
        // This is the lowest level Refresh allows; a later Refresh raises it when the setting is
        // higher.
        stageAnisotropy[stage] = 1;
        UpdateMaxTextureAnisotropy(stage);
        stageFilters[stage] = TextureFilterLinear;
        UpdateTextureFilter(stage);
        stageAddressU[stage] = 1;
        UpdateTextureAdressU(stage);
        stageAddressV[stage] = 1;
        UpdateTextureAdressV(stage);
        SetTextureTransform(stage, 1.0f, 1.0f, 0.0f, 0.0f);
    }
    cullMode = 0;
    UpdateCullMode();
    lighting = false;
    UpdateLighting();
    normalizeNormals = false;
    UpdatenormalizeNormals();
    depthTest = false;
    UpdateZ();
    depthWrite = true;
    UpdateZWrite();
    stencil = false;
    UpdateStencil();
    // Cleared last, so later calls skip unchanged values again.
    force = false;
}

} // namespace Nerovane
