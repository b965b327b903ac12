/// @file
/// IDirect3DDevice7 of the stand-in: each call is checked as Direct3D 7
/// checks it, recorded (DeviceCallRecorder) and translated to one software
/// rasterizer device drawing into the render-target surface and the depth
/// surface attached to it. The device holds references to its Direct3D
/// object, its render target and the textures set on its stages.
#pragma once

#include "platform/raster/Device.h"
#include "platform/win32/D3D.h"
#include "platform/win32/GraphicsMachine.h"

#include <map>
#include <memory>
#include <span>
#include <utility>

namespace Platform
{

class Direct3DObject;
class DirectDrawSurface;

class Direct3DDevice final : public IDirect3DDevice7
{
public:
    /// Stages the device keeps state for (Direct3D 7's eight); the rasterizer draws the first two.
    static constexpr DWORD kStages = 8;

    Direct3DDevice(Direct3DObject* direct3D, const GraphicsDevice& description, DirectDrawSurface* target);
    ~Direct3DDevice();
    Direct3DDevice(const Direct3DDevice&) = delete;
    Direct3DDevice& operator=(const Direct3DDevice&) = delete;

    HRESULT QueryInterface(REFIID riid, LPVOID* object) override;
    ULONG AddRef() override { return ++references; }
    ULONG Release() override;

    HRESULT GetCaps(LPD3DDEVICEDESC7 desc) override;
    HRESULT EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT SetRenderTarget(LPDIRECTDRAWSURFACE7 surface, DWORD flags) override;
    HRESULT GetRenderTarget(LPDIRECTDRAWSURFACE7* surface) override;
    HRESULT Clear(DWORD count, LPD3DRECT rects, DWORD flags, D3DCOLOR colour, D3DVALUE z, DWORD stencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, LPD3DMATRIX matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE type, LPD3DMATRIX matrix) override;
    HRESULT SetViewport(LPD3DVIEWPORT7 viewport) override;
    HRESULT GetViewport(LPD3DVIEWPORT7 viewport) override;
    HRESULT SetMaterial(LPD3DMATERIAL7 material) override;
    HRESULT GetMaterial(LPD3DMATERIAL7 material) override;
    HRESULT SetLight(DWORD index, LPD3DLIGHT7 light) override;
    HRESULT GetLight(DWORD index, LPD3DLIGHT7 light) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, LPDWORD value) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD vertexFormat, LPVOID vertices, DWORD vertexCount,
                                 LPWORD indices, DWORD indexCount, DWORD flags) override;
    HRESULT GetTexture(DWORD stage, LPDIRECTDRAWSURFACE7* texture) override;
    HRESULT SetTexture(DWORD stage, LPDIRECTDRAWSURFACE7 texture) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, LPDWORD value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override;

    /// The 32-bit index draw (Platform::DrawIndexedPrimitive32).
    HRESULT DrawIndexed32(D3DPRIMITIVETYPE type, DWORD vertexFormat, LPVOID vertices, DWORD vertexCount,
                          const DWORD* indices, DWORD indexCount, DWORD flags);

private:
    template <typename Index>
    HRESULT Draw(const char* call, D3DPRIMITIVETYPE type, DWORD vertexFormat, LPVOID vertices, DWORD vertexCount,
                 const Index* indices, DWORD indexCount, DWORD flags);
    HRESULT TargetState() const;
    /// Points the rasterizer at the target's current memory (a flip swaps it) and depth surface.
    void BindTargets();
    HRESULT ApplyRenderState(D3DRENDERSTATETYPE state, DWORD value);
    HRESULT ApplyStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value);
    void ApplyStageTransform(DWORD stage);
    DWORD StageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state) const;

    Direct3DObject* direct3D;
    GraphicsDevice description;
    DirectDrawSurface* target;
    ULONG references = 1;
    bool inScene = false;
    Raster::Device raster;
    const Raster::ColourSurface* boundColour = nullptr;
    const Raster::DepthSurface* boundDepth = nullptr;
    D3DVIEWPORT7 viewport{};
    D3DMATERIAL7 material{};
    std::map<DWORD, D3DMATRIX> transforms;
    std::map<DWORD, DWORD> renderStates;
    std::map<std::pair<DWORD, DWORD>, DWORD> stageStates;
    std::map<DWORD, D3DLIGHT7> lights;
    std::map<DWORD, bool> lightsEnabled;
    DirectDrawSurface* textures[kStages] = {};
};

} // namespace Platform
