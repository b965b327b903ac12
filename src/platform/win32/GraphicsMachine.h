/// @file
/// The graphics hardware the DirectDraw 7 / Direct3D 7 stand-in reports: its
/// display drivers (the primary one first), each with its Direct3D devices,
/// their capabilities, depth formats and texture formats. Display modes and
/// the desktop come from the session's display model. Tests configure a
/// machine; the default is one display driver with the RGB, HAL and T&L HAL
/// devices of a common card of the time.
#pragma once

#include "platform/win32/D3D.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Platform
{

struct GraphicsDevice
{
    GUID guid = IID_IDirect3DRGBDevice;
    std::string name = "RGB Emulation";
    std::string description = "Microsoft Direct3D RGB Software Emulation";
    bool hardwareRasterization = false;
    bool hardwareTransform = false;
    /// DDBD_ flags of the display depths it renders at.
    DWORD renderBitDepths = DDBD_16 | DDBD_32;
    bool zBufferlessHiddenSurfaceRemoval = false;
    WORD maxSimultaneousTextures = 2;
    DWORD maxTextureWidth = 2048;
    DWORD maxTextureHeight = 2048;
    DWORD maxAnisotropy = 1;
    std::vector<DDPIXELFORMAT> zBufferFormats;
    std::vector<DDPIXELFORMAT> textureFormats;
    /// CreateDevice on this device fails with D3DERR_INITFAILED (a broken driver).
    bool creationFails = false;
};

struct GraphicsAdapter
{
    /// None for the primary display driver.
    std::optional<GUID> guid;
    std::string description = "Primary Display Driver";
    std::string name = "display";
    /// DDCAPS2_ flags of the driver's hardware capabilities.
    DWORD caps2 = DDCAPS2_CANRENDERWINDOWED;
    std::vector<GraphicsDevice> devices;
};

struct GraphicsMachine
{
    std::vector<GraphicsAdapter> adapters;

    /// The pixel formats the rasterizer can use, and their recognised names.
    static DDPIXELFORMAT Argb8888();
    static DDPIXELFORMAT Argb4444();
    static DDPIXELFORMAT Rgb565();
    static DDPIXELFORMAT Xrgb8888();
    static DDPIXELFORMAT FourCC(DWORD code);
    /// Formats a renderer must skip: luminance and bump-map.
    static DDPIXELFORMAT Luminance8();
    static DDPIXELFORMAT BumpDuDv88();
    static DDPIXELFORMAT Depth(DWORD depthBits, DWORD stencilBits);

    /// Every texture format the rasterizer samples, with the two to skip among them.
    static std::vector<DDPIXELFORMAT> StandardTextureFormats();
    /// 16-bit, 24-bit with 8 stencil bits, 32-bit.
    static std::vector<DDPIXELFORMAT> StandardDepthFormats();
    static GraphicsDevice SoftwareDevice();
    static GraphicsDevice HalDevice();
    static GraphicsDevice TnLHalDevice();
    static GraphicsDevice ReferenceDevice();

    /// The primary display driver with the RGB, HAL and T&L HAL devices.
    static GraphicsMachine Default();

    /// The machine every later DirectDraw call sees (until the next Configure).
    static void Configure(GraphicsMachine machine);
    static const GraphicsMachine& Current();
};

/// A recorded device call: the call's name and up to two of its arguments: SetRenderState (state,
/// value), SetTextureStageState (stage x 256 + state, value), SetTexture (stage, surface),
/// SetTransform (type), SetLight and LightEnable (index, type or flag), Clear (flags, colour),
/// SetRenderTarget (surface, flags), DrawIndexedPrimitive and DrawIndexedPrimitive32 (type, index count).
struct RecordedDeviceCall
{
    std::string call;
    std::uintptr_t first = 0;
    std::uintptr_t second = 0;
};

/// Records every call made on the stand-in's Direct3D devices while enabled, for tests that
/// count what reaches the device.
class DeviceCallRecorder
{
public:
    static void Start();
    static void Stop();
    static const std::vector<RecordedDeviceCall>& Calls();
    static void Clear();
    /// Calls of that name (and, when given, that first argument).
    static std::size_t Count(const std::string& call, std::optional<std::uintptr_t> first = std::nullopt);

    /// Asked by the device.
    static void Record(const char* call, std::uintptr_t first = 0, std::uintptr_t second = 0);
};

} // namespace Platform
