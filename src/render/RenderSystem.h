/// @file
/// The engine's abstract renderer and its render-state cache. A caller
/// changes a state by writing the cached value and calling the matching
/// Update, and only when the value differs or `force` is set; the Update
/// operations take no value, they send the cached one to the device. A full
/// re-send (after a device reset) sets `force`, applies every default and
/// clears it again.
#pragma once

#include "core/GlobalPointerHolder.h"
#include "core/Matrix4.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Nerovane
{

class Camera;
class Image;
class IndexBuffer;
class Light;
class Texture2D;
class VertexBuffer;
struct EngineSettings;

struct TextureTransform
{
    float scaleU = 1.0f;
    float scaleV = 1.0f;
    float offsetU = 0.0f;
    float offsetV = 0.0f;
};

struct ColourRGBA
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};

enum TextureFilter : std::int32_t
{
    TextureFilterPoint = 0,
    TextureFilterLinear = 1,
    /// Linear with linear filtering between mip levels.
    TextureFilterMipLinear = 2,
};

enum ClearFlag : std::uint32_t
{
    ClearTarget = 1,
    ClearDepth = 2,
};

/// A display mode a device renders in (24-bit modes are recorded as 32).
struct ModeInfo
{
    virtual ~ModeInfo() = default;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bitsPerPixel = 0;
};

struct DeviceInfo
{
    virtual ~DeviceInfo() = default;
    std::vector<std::unique_ptr<ModeInfo>> modes;
    /// Set by the mode choice.
    ModeInfo* currentMode = nullptr;
    bool fullScreen = false;
};

struct AdapterInfo
{
    virtual ~AdapterInfo() = default;
    std::vector<std::unique_ptr<DeviceInfo>> devices;
    /// Set by the ranking.
    DeviceInfo* currentDevice = nullptr;
};

class RenderSystem : public GlobalPointerHolder<RenderSystem>
{
public:
    RenderSystem(EngineSettings& settings, bool stencilWanted, bool keepRequestedMode);
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;
    virtual ~RenderSystem();

    /// Once per frame before drawing: clamps the anisotropy setting to the device's and applies it.
    virtual void Refresh();
    virtual void BeginScene() {}
    virtual void EndScene() {}
    virtual void SwapBuffers() {}
    /// Compares the settings with the active mode; a difference requests a reset.
    virtual void RequestModeChange();
    /// Bit 0: the device was reset; bit 1: dropped textures were rebuilt.
    virtual void Reset(std::int32_t flags);
    /// One indexed draw: a strip of `primitives` + 2 indices or a list of 3 x `primitives`.
    virtual void DrawIndexedPrimitive(bool strip, IndexBuffer& indices, VertexBuffer& vertices,
                                      std::uint32_t primitives);
    virtual std::unique_ptr<VertexBuffer> CreateVertexBuffer(std::int32_t kind, bool hasColours,
                                                             std::uint32_t vertexCount) = 0;
    /// A copy of `source` in the layout asked for (colours added as opaque white, or dropped).
    virtual std::unique_ptr<VertexBuffer> CreateVertexBuffer(std::int32_t kind, bool hasColours,
                                                             const VertexBuffer& source) = 0;
    virtual std::unique_ptr<VertexBuffer> CreateVertexBuffer(const VertexBuffer& source) = 0;
    virtual std::unique_ptr<IndexBuffer> CreateIndexBuffer(std::int32_t kind, std::uint32_t indexCount) = 0;
    virtual std::unique_ptr<IndexBuffer> CreateIndexBuffer(std::int32_t kind, const IndexBuffer& source) = 0;
    virtual std::unique_ptr<IndexBuffer> CreateIndexBuffer(const IndexBuffer& source) = 0;
    /// A texture over pictures in memory (the opacity may be null); deferred ones build their surface at
    /// the first bind.
    virtual std::unique_ptr<Texture2D> CreateTexture(const std::string& name, std::unique_ptr<Image> colour,
                                                     std::unique_ptr<Image> opacity, bool mipMapping,
                                                     bool deferred) = 0;
    /// A texture over picture files (the opacity file may be empty).
    virtual std::unique_ptr<Texture2D> CreateTexture(const std::string& name, const std::string& colourFile,
                                                     const std::string& opacityFile, bool mipMapping,
                                                     bool deferred) = 0;
    /// A camera whose Apply sends its matrices through the state cache.
    virtual std::unique_ptr<Camera> CreateCamera(bool orthographic);
    /// A light with the default settings at the device's light `index`.
    virtual std::unique_ptr<Light> CreateLight(std::int32_t index);
    /// Fills `image` with the back buffer (the active mode's size, 32 or 24 bits).
    virtual void TakeScreenshot(Image& image) = 0;
    /// Gives every per-stage list its device length (new entries zero), then applies the defaults.
    virtual void ResizeStageStates();
    /// Sends every state once with `force` set.
    virtual void SetDefaultStates();
    virtual void SetMaterial(const ColourRGBA& ambient, const ColourRGBA& diffuse, const ColourRGBA& specular,
                             const ColourRGBA& emissive, float power) = 0;

    virtual void UpdateProjectionMatrix() = 0;
    virtual void UpdateViewMatrix() = 0;
    virtual void UpdateWorldMatrix() = 0;
    virtual void UpdateAmbientColor() = 0;
    virtual void UpdateAlphaBlend() = 0;
    /// Sends the source factor, then the destination factor.
    virtual void UpdateBlend() = 0;
    virtual void UpdateTexture(std::uint32_t stage) = 0;
    virtual void UpdateMaxTextureAnisotropy(std::uint32_t stage) = 0;
    virtual void UpdateTextureFilter(std::uint32_t stage) = 0;
    virtual void UpdateTextureAdressU(std::uint32_t stage) = 0;
    virtual void UpdateTextureAdressV(std::uint32_t stage) = 0;
    virtual void UpdateTextureMatrix(std::uint32_t stage) = 0;
    virtual void UpdateCullMode() = 0;
    virtual void UpdateLighting() = 0;
    virtual void UpdatenormalizeNormals() = 0;
    virtual void UpdateZ() = 0;
    virtual void UpdateZWrite() = 0;
    virtual void UpdateStencil() = 0;

    /// Sends the stage's texture-coordinate transform unless `force` is clear and every value is within
    /// 0.0001 of the cached one.
    void SetTextureTransform(std::uint32_t stage, float scaleU, float scaleV, float offsetU, float offsetV);
    /// Gives the per-unit lists one entry per texture unit of the device (new entries: no texture, zeros).
    void ResizeStageLists(std::uint32_t units);

    /// The active mode (of the current adapter's current device), or null before one is chosen.
    const ModeInfo* ActiveMode() const;
    const DeviceInfo* ActiveDevice() const;

    EngineSettings& settings;
    std::vector<std::unique_ptr<AdapterInfo>> adapters;
    AdapterInfo* currentAdapter = nullptr;
    bool stencilWanted = false;
    bool stencilPresent = false;
    bool keepRequestedMode = false;
    /// ClearTarget | ClearDepth; the stencil is added at clear time when present.
    std::uint32_t clearFlags = ClearTarget | ClearDepth;
    ColourRGBA clearColour;
    std::uint32_t maxTextureWidth = 0;
    std::uint32_t maxTextureHeight = 0;
    std::uint32_t maxAnisotropy = 1;
    /// Bit n set when the device accepts engine texture format n.
    std::uint32_t textureFormats = 0;
    bool ready = false;
    bool resetNeeded = false;
    bool modeChanged = false;

    /// While set, every state update is sent even if unchanged.
    bool force = false;
    Matrix4 projectionMatrix;
    Matrix4 viewMatrix;
    Matrix4 worldMatrix;
    ColourRGBA ambientColour;
    bool alphaBlend = false;
    /// The engine's blend-factor codes.
    std::int32_t blendSource = 0;
    std::int32_t blendDestination = 0;
    /// Texture units of the device: the length of every per-unit list.
    std::uint32_t stageCount = 0;
    std::vector<Texture2D*> stageTextures;
    std::vector<std::int32_t> stageAnisotropy;
    std::vector<std::int32_t> stageFilters;
    /// 1 wrap, 0 clamp.
    std::vector<std::int32_t> stageAddressU;
    std::vector<std::int32_t> stageAddressV;
    std::vector<TextureTransform> stageTransforms;
    /// 0 none, 1 clockwise, 2 counter-clockwise.
    std::int32_t cullMode = 0;
    bool lighting = false;
    bool normalizeNormals = false;
    bool depthTest = false;
    bool depthWrite = true;
    bool stencil = false;
};

} // namespace Nerovane
