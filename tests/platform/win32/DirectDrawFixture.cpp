/// @file
/// The DirectDraw test fixture.
#include "DirectDrawFixture.h"

#include "platform/win32/User32.h"

namespace DirectDrawTesting
{

// Builds a DirectDraw screen with its Direct3D device inside a headless session and takes both
// down again. SetUp installs the graphics machine before StartSession opens the session and the
// window, which MakeScreen needs for its cooperative level. MakeScreen returns a Screen whose
// pointers the caller owns until Release gives them up and reports the reference counts left.
// TearDown puts back the global switches a test may have changed, then ends the session.
Screen::Remaining Screen::Release()
{
    Remaining remaining;
    if (directDraw != nullptr)
        directDraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
    // A null device also leaves its count at 0, so a caller has to check the pointer before
    // Release for the 0 to mean anything.
    if (device != nullptr)
        remaining.device = device->Release();
    for (IDirectDrawSurface7* surface : {back, depth, primary})
        if (surface != nullptr)
            surface->Release();
    if (direct3D != nullptr)
        direct3D->Release();
    if (directDraw != nullptr)
        remaining.directDraw = directDraw->Release();
    *this = Screen{};
    // The pointers are null by now, so a second Release does nothing and returns zero counts.
    return remaining;
}

Platform::HeadlessConfig DirectDrawFixture::Config(DWORD width, DWORD height, DWORD bits)
{
    Platform::HeadlessConfig config;
    config.desktop.mode = {width, height, bits, 60};
    config.framesKept = 4;
    return config;
}

void DirectDrawFixture::StartSession(const Platform::HeadlessConfig& config)
{
    // The old session has to end first: make_unique builds the new one before the assignment
    // destroys the old, and two would overlap.
    session.reset();
    session = std::make_unique<Testing::HeadlessSession>(config);
    window = session->CreateWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 0, 400, 300);
}

void DirectDrawFixture::SetUp()
{
    // A test may install its own machine, so each one starts by putting the default back.
    Platform::GraphicsMachine::Configure(Platform::GraphicsMachine::Default());
    StartSession(Config());
}

void DirectDrawFixture::TearDown()
{
    // A test that stops at a failed ASSERT can leave a failure armed, which would hit the next
    // test.
    Platform::FailureInjection::DisarmAll();
    Platform::SetExclusiveModeTaken(false);
    Platform::DeviceCallRecorder::Stop();
    session.reset();
}

Screen DirectDrawFixture::MakeScreen(bool fullScreen, const GUID& deviceGuid, const DDPIXELFORMAT* depthFormat,
                                     DWORD width, DWORD height)
{
    Screen screen;
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns void. Later steps
    // therefore test the pointers themselves.
    EXPECT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&screen.directDraw), IID_IDirectDraw7, nullptr),
              DD_OK);
    if (screen.directDraw == nullptr)
        return screen;
    if (fullScreen)
    {
        EXPECT_EQ(screen.directDraw->SetCooperativeLevel(
                      window, DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE | DDSCL_FPUSETUP),
                  DD_OK);
        // Full screen is fixed at 640x480x32; `width` and `height` only size the windowed back
        // buffer.
        EXPECT_EQ(screen.directDraw->SetDisplayMode(640, 480, 32, 0, 0), DD_OK);
        DDSURFACEDESC2 desc = Desc(DDSD_CAPS | DDSD_BACKBUFFERCOUNT,
                                   DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE);
        desc.dwBackBufferCount = 1;
        EXPECT_EQ(screen.directDraw->CreateSurface(&desc, &screen.primary, nullptr), DD_OK);
        // The back buffer was created together with the primary as one flip chain, so it is looked
        // up, not created.
        DDSCAPS2 caps{DDSCAPS_BACKBUFFER, 0, 0, 0};
        EXPECT_EQ(screen.primary->GetAttachedSurface(&caps, &screen.back), DD_OK);
    }
    else
    {
        EXPECT_EQ(screen.directDraw->SetCooperativeLevel(window, DDSCL_NORMAL | DDSCL_FPUSETUP), DD_OK);
        DDSURFACEDESC2 desc = Desc(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE);
        EXPECT_EQ(screen.directDraw->CreateSurface(&desc, &screen.primary, nullptr), DD_OK);
        IDirectDrawClipper* clipper = nullptr;
        EXPECT_EQ(screen.directDraw->CreateClipper(0, &clipper, nullptr), DD_OK);
        EXPECT_EQ(clipper->SetHWnd(0, window), DD_OK);
        EXPECT_EQ(screen.primary->SetClipper(clipper), DD_OK);
        // The primary keeps its own reference to the clipper, so the local one can go.
        clipper->Release();
        DDSURFACEDESC2 backDesc = SizedDesc(DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE, width, height);
        EXPECT_EQ(screen.directDraw->CreateSurface(&backDesc, &screen.back, nullptr), DD_OK);
    }
    EXPECT_EQ(screen.directDraw->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&screen.direct3D)), DD_OK);
    if (screen.back == nullptr || screen.direct3D == nullptr)
        return screen;
    EXPECT_EQ(screen.direct3D->CreateDevice(deviceGuid, screen.back, &screen.device), D3D_OK);
    if (depthFormat != nullptr)
    {
        // The depth surface takes its size from the back buffer, which makes it right for both
        // modes: 640x480 full screen, 320x240 windowed by default.
        DDSURFACEDESC2 backDesc{};
        backDesc.dwSize = sizeof backDesc;
        EXPECT_EQ(screen.back->GetSurfaceDesc(&backDesc), DD_OK);
        DDSURFACEDESC2 depthDesc = SizedDesc(DDSCAPS_ZBUFFER | DDSCAPS_VIDEOMEMORY, backDesc.dwWidth,
                                             backDesc.dwHeight);
        depthDesc.dwFlags |= DDSD_PIXELFORMAT;
        depthDesc.ddpfPixelFormat = *depthFormat;
        EXPECT_EQ(screen.directDraw->CreateSurface(&depthDesc, &screen.depth, nullptr), DD_OK);
        EXPECT_EQ(screen.back->AddAttachedSurface(screen.depth), DD_OK);
        if (screen.device != nullptr)
        {
            // The device was created before the depth surface was attached; setting the same
            // target again makes it take up the depth surface.
            EXPECT_EQ(screen.device->SetRenderTarget(screen.back, 0), D3D_OK);
        }
    }
    return screen;
}

} // namespace DirectDrawTesting
