/// @file
/// The renderer on DirectDraw 7 and Direct3D 7: finds the drivers, their
/// devices and display modes, ranks the devices, picks a display mode from
/// "v_mode", creates the screen surfaces, depth buffer and device (falling
/// back from a hardware to the software device), runs the frame, the device
/// reset protocol and the device side of every cached state, and captures
/// the back buffer.
#pragma once

#include "platform/win32/D3D.h"
#include "render/RenderSystem.h"
#include "render/TextureFactory.h"

#include <string>
#include <vector>

namespace Nerovane
{

class RenderWindow;

struct ModeInfo_D3D7 : ModeInfo
{
    /// The adapter's description of the mode (with its refresh rate).
    const DDSURFACEDESC2* description = nullptr;
};

struct DeviceInfo_D3D7 : DeviceInfo
{
    GUID guid{};
    std::string name;
    std::string description;
    D3DDEVICEDESC7 deviceDescription{};
    bool hardwareRasterization = false;
};

struct AdapterInfo_D3D7 : AdapterInfo
{
    bool hasGuid = false;
    GUID guid{};
    std::string description;
    DDCAPS hardwareCaps{};
    DDCAPS emulationCaps{};
    bool usable = false;
    std::uint32_t desktopWidth = 0;
    std::uint32_t desktopHeight = 0;
    std::uint32_t desktopBits = 0;
    /// Modes at least 640 x 400, largest first.
    std::vector<DDSURFACEDESC2> modes;
};

/// Logs a failed DirectDraw or Direct3D result: "Direct3D Subsystem (<context>): <description>".
void LogDirectDrawResult(HRESULT result, const std::string& context);
/// The text the reporter gives for a code.
std::string DirectDrawResultText(HRESULT result);
/// A colour packed A8R8G8B8, each channel clamped to [0, 1] (NaN as 0) and truncated after x 255.
D3DCOLOR PackColour(const ColourRGBA& colour);

class RenderSystem_D3D7 : public RenderSystem
{
public:
    /// The renderer's texture factory: the device's limits and formats, and Texture2D_D3D7 textures.
    class Textures final : public TextureFactory
    {
    public:
        explicit Textures(RenderSystem_D3D7& renderer) : renderer(renderer) {}
        std::unique_ptr<Texture2D> CreateTexture(const std::string& name, std::unique_ptr<Image> colour,
                                                 std::unique_ptr<Image> opacity, bool mipMapping,
                                                 bool deferred) override;
        std::unique_ptr<Texture2D> CreateTexture(const std::string& name, const std::string& colourFile,
                                                 const std::string& opacityFile, bool mipMapping,
                                                 bool deferred) override;

    private:
        RenderSystem_D3D7& renderer;
    };

    RenderSystem_D3D7(EngineSettings& settings, RenderWindow& window, bool stencilWanted, bool keepRequestedMode);
    ~RenderSystem_D3D7() override;

    void Refresh() override;
    void BeginScene() override;
    void EndScene() override;
    void SwapBuffers() override;
    void RequestModeChange() override;
    void Reset(std::int32_t flags) override;
    void TakeScreenshot(Image& image) override;
    std::unique_ptr<Camera> CreateCamera(bool orthographic) override;
    std::unique_ptr<Light> CreateLight(std::int32_t index) override;
    /// The cached projection := `matrix`, sent to the device (errors reported with `context`).
    void SendProjection(const Matrix4& matrix, const char* context);
    std::unique_ptr<Texture2D> CreateTexture(const std::string& name, std::unique_ptr<Image> colour,
                                             std::unique_ptr<Image> opacity, bool mipMapping, bool deferred) override;
    std::unique_ptr<Texture2D> CreateTexture(const std::string& name, const std::string& colourFile,
                                             const std::string& opacityFile, bool mipMapping, bool deferred) override;
    void DrawIndexedPrimitive(bool strip, IndexBuffer& indices, VertexBuffer& vertices,
                              std::uint32_t primitives) override;
    std::unique_ptr<VertexBuffer> CreateVertexBuffer(std::int32_t kind, bool hasColours,
                                                     std::uint32_t vertexCount) override;
    std::unique_ptr<VertexBuffer> CreateVertexBuffer(std::int32_t kind, bool hasColours,
                                                     const VertexBuffer& source) override;
    std::unique_ptr<VertexBuffer> CreateVertexBuffer(const VertexBuffer& source) override;
    std::unique_ptr<IndexBuffer> CreateIndexBuffer(std::int32_t kind, std::uint32_t indexCount) override;
    std::unique_ptr<IndexBuffer> CreateIndexBuffer(std::int32_t kind, const IndexBuffer& source) override;
    std::unique_ptr<IndexBuffer> CreateIndexBuffer(const IndexBuffer& source) override;
    void SetDefaultStates() override;
    void SetMaterial(const ColourRGBA& ambient, const ColourRGBA& diffuse, const ColourRGBA& specular,
                     const ColourRGBA& emissive, float power) override;

    void UpdateProjectionMatrix() override;
    void UpdateViewMatrix() override;
    void UpdateWorldMatrix() override;
    void UpdateAmbientColor() override;
    void UpdateAlphaBlend() override;
    void UpdateBlend() override;
    void UpdateTexture(std::uint32_t stage) override;
    void UpdateMaxTextureAnisotropy(std::uint32_t stage) override;
    void UpdateTextureFilter(std::uint32_t stage) override;
    void UpdateTextureAdressU(std::uint32_t stage) override;
    void UpdateTextureAdressV(std::uint32_t stage) override;
    void UpdateTextureMatrix(std::uint32_t stage) override;
    void UpdateCullMode() override;
    void UpdateLighting() override;
    void UpdatenormalizeNormals() override;
    void UpdateZ() override;
    void UpdateZWrite() override;
    void UpdateStencil() override;

    /// Limits, formats and mip settings for textures, and their factory.
    Textures& TextureDevice() { return textureDevice; }

    IDirectDraw7* directDraw = nullptr;
    IDirect3D7* direct3D = nullptr;
    IDirect3DDevice7* device = nullptr;
    IDirectDrawSurface7* depthSurface = nullptr;
    IDirectDrawSurface7* primarySurface = nullptr;
    IDirectDrawSurface7* backBuffer = nullptr;
    DDSURFACEDESC2 backBufferDescription{};
    /// Every live texture; their surfaces are dropped at a device reset.
    std::vector<Texture2D*> textures;

private:
    void EnumerateAdapters();
    void EnumerateDevices(AdapterInfo_D3D7& adapter);
    void RankDevices(bool forceSoftware);
    void ChooseMode();
    bool CreateDevice(bool logCapabilities);
    void CreateWithFallback(bool logCapabilities);
    void CreateScreenSurfaces(const ModeInfo_D3D7& mode, bool fullScreen);
    void CreateDepthBuffer(const DeviceInfo_D3D7& device);
    void ReadCapabilities(const DeviceInfo_D3D7& device, bool logCapabilities);
    /// Copies the bound "r_use_mip_mapping" and "r_show_mip_maps" values to the texture device.
    void FollowTextureSettings();
    void ReleaseDevice();
    void RestoreSurfaces(const char* context);
    void SetRenderState(D3DRENDERSTATETYPE state, DWORD value, const char* context);
    void SetStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE state, DWORD value, const char* context);
    void SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX& matrix, const char* context);

    RenderWindow& window;
    Textures textureDevice{*this};
    bool softwareForced = false;
};

} // namespace Nerovane
