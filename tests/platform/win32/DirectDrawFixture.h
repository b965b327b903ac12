/// @file
/// A headless session with a 1024x768x32 desktop, a window and the default
/// graphics machine, with helpers that build the screen surfaces and device
/// the way a renderer does, windowed or full screen.
#pragma once

#include "platform/FailureInjection.h"
#include "platform/win32/D3D.h"
#include "platform/win32/GraphicsMachine.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace DirectDrawTesting
{

inline DDSURFACEDESC2 Desc(DWORD flags, DWORD caps)
{
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = flags;
    desc.ddsCaps.dwCaps = caps;
    return desc;
}

inline DDSURFACEDESC2 SizedDesc(DWORD caps, DWORD width, DWORD height)
{
    DDSURFACEDESC2 desc = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, caps);
    desc.dwWidth = width;
    desc.dwHeight = height;
    return desc;
}

inline DDSURFACEDESC2 TextureDesc(DWORD width, DWORD height, const DDPIXELFORMAT& format, DWORD levels = 1)
{
    DDSURFACEDESC2 desc = SizedDesc(DDSCAPS_TEXTURE, width, height);
    desc.dwFlags |= DDSD_PIXELFORMAT;
    desc.ddpfPixelFormat = format;
    desc.ddsCaps.dwCaps2 = DDSCAPS2_TEXTUREMANAGE;
    if (levels > 1)
    {
        desc.dwFlags |= DDSD_MIPMAPCOUNT;
        desc.dwMipMapCount = levels;
        desc.ddsCaps.dwCaps |= DDSCAPS_MIPMAP | DDSCAPS_COMPLEX;
    }
    return desc;
}

/// The 32-bit pixel at (x, y) of a surface, read through a lock; 0xDEADBEEF when it cannot be locked.
inline std::uint32_t PixelAt(IDirectDrawSurface7* surface, DWORD x, DWORD y)
{
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    if (surface->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr) != DD_OK)
        return 0xDEADBEEF;
    std::uint32_t value = 0;
    std::memcpy(&value, static_cast<std::uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * 4, 4);
    surface->Unlock(nullptr);
    return value;
}

/// The objects a renderer holds, released in its order (device, back, depth, primary, Direct3D,
/// DirectDraw) with the counts that remain.
struct Screen
{
    IDirectDraw7* directDraw = nullptr;
    IDirect3D7* direct3D = nullptr;
    IDirectDrawSurface7* primary = nullptr;
    IDirectDrawSurface7* back = nullptr;
    IDirectDrawSurface7* depth = nullptr;
    IDirect3DDevice7* device = nullptr;

    struct Remaining
    {
        ULONG device = 0;
        ULONG directDraw = 0;
    };
    Remaining Release();
};

class DirectDrawFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    static Platform::HeadlessConfig Config(DWORD width = 1024, DWORD height = 768, DWORD bits = 32);
    void StartSession(const Platform::HeadlessConfig& config);

    /// DirectDraw, Direct3D, screen surfaces, depth (when `depthFormat` is given) and device.
    Screen MakeScreen(bool fullScreen, const GUID& device = IID_IDirect3DTnLHalDevice,
                      const DDPIXELFORMAT* depthFormat = nullptr, DWORD width = 320, DWORD height = 240);

    std::unique_ptr<Testing::HeadlessSession> session;
    HWND window = nullptr;
};

} // namespace DirectDrawTesting
