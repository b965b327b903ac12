/// @file
/// DirectDraw 7 and Direct3D 7 objects of the stand-in: what enumeration
/// reports, reference counts, loss and restore, flips and blits to the frame
/// sink, texture chains, injected failures and bad calls.
#include "DirectDrawFixture.h"

#include "platform/Session.h"
#include "platform/win32/User32.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace DirectDrawTesting;
using Platform::GraphicsMachine;

namespace
{

// Exercises DirectDraw 7 and Direct3D 7 in the way a renderer calls them, checking result codes,
// reference counts and pixels. Most tests build a Screen with MakeScreen, bring it into one state,
// such as lost, locked or inside a scene, and finish with Screen::Release to see that the counts
// still reach zero. The Collect callbacks append what an enumeration reports to a vector passed as
// the context. Exclusive mode and armed failures are global switches that the fixture's TearDown
// puts back. The final test looks up result descriptions and needs no session.
constexpr GUID kSecondDriver = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};

// What one driver callback reported. The GUID is reduced to whether there was one, because the
// primary adapter is reported with a null pointer.
struct DriverSeen
{
    bool hasGuid = false;
    std::string description;
};

// The context must point to a vector of DriverSeen. The description is copied into a string, so it
// stays readable after the callback returns, and DDENUMRET_OK asks for the next driver.
BOOL CollectDriver(GUID* guid, LPSTR description, LPSTR, LPVOID context, HMONITOR)
{
    static_cast<std::vector<DriverSeen>*>(context)->push_back({guid != nullptr, description});
    return DDENUMRET_OK;
}

// Keeps the second string, the device name, which the test compares with "Direct3D HAL"; the first
// string is ignored. The description is copied whole so that it can be inspected after the
// enumeration.
HRESULT CollectDevice(LPSTR, LPSTR name, LPD3DDEVICEDESC7 desc, LPVOID context)
{
    static_cast<std::vector<std::pair<std::string, D3DDEVICEDESC7>>*>(context)->push_back({name, *desc});
    return D3DENUMRET_OK;
}

// Serves both the depth and the texture format enumerations, which share this callback type. The
// context is dereferenced unchecked, so the injected-failure cases that pass null rely on the call
// failing before the first callback.
HRESULT CollectFormat(LPDDPIXELFORMAT format, LPVOID context)
{
    static_cast<std::vector<DDPIXELFORMAT>*>(context)->push_back(*format);
    return D3DENUMRET_OK;
}

HRESULT CollectMode(LPDDSURFACEDESC2 mode, LPVOID context)
{
    static_cast<std::vector<DDSURFACEDESC2>*>(context)->push_back(*mode);
    return DDENUMRET_OK;
}

// `colour` is written as a raw pixel value, so the comparisons with PixelAt assume a 32-bit
// surface. A failed ASSERT here returns from Fill only; the calling test goes on.
void Fill(IDirectDrawSurface7* surface, DWORD colour)
{
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = colour;
    ASSERT_EQ(surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
}

} // namespace

using DirectDraw = DirectDrawFixture;

// Configures two adapters by hand and checks that the values set here come back through the
// enumeration and caps calls.
TEST_F(DirectDraw, EnumerationReportsTheConfiguredMachine)
{
    // Starts from the default HAL device and overrides a few fields. The texture width limit of
    // 2048 checked further down is not set here, so it comes from the default.
    Platform::GraphicsDevice hal = GraphicsMachine::HalDevice();
    hal.maxAnisotropy = 4;
    hal.maxSimultaneousTextures = 3;
    hal.renderBitDepths = DDBD_16;
    hal.zBufferlessHiddenSurfaceRemoval = true;
    hal.zBufferFormats = {GraphicsMachine::Depth(16, 0)};
    hal.textureFormats = {GraphicsMachine::Luminance8(), GraphicsMachine::Argb8888()};
    Platform::GraphicsAdapter primary;
    primary.description = "Test card";
    // The order matters: the checks below index the enumerated devices as 0 software, 1 HAL and 2
    // reference.
    primary.devices = {GraphicsMachine::SoftwareDevice(), hal, GraphicsMachine::ReferenceDevice()};
    Platform::GraphicsAdapter secondary;
    // Only the second adapter gets a GUID. The primary leaves it unset, which is why its callback
    // sees a null pointer.
    secondary.guid = kSecondDriver;
    secondary.description = "Second card";
    // With no caps2 bits the adapter lacks DDCAPS2_CANRENDERWINDOWED, which tells the two adapters
    // apart in GetCaps below.
    secondary.caps2 = 0;
    secondary.devices = {GraphicsMachine::SoftwareDevice()};
    // SetUp has already installed the default machine; this replaces it before any DirectDraw
    // object of the test exists.
    GraphicsMachine::Configure({{primary, secondary}});

    std::vector<DriverSeen> drivers;
    ASSERT_EQ(DirectDrawEnumerateExA(CollectDriver, &drivers, 7), DD_OK);
    ASSERT_EQ(drivers.size(), 2u);
    EXPECT_FALSE(drivers[0].hasGuid);
    EXPECT_EQ(drivers[0].description, "Test card");
    EXPECT_TRUE(drivers[1].hasGuid);
    // The callback only appends. Without the clear, the second enumeration would end with three
    // entries instead of one.
    drivers.clear();
    ASSERT_EQ(DirectDrawEnumerateExA(CollectDriver, &drivers, 0), DD_OK);
    EXPECT_EQ(drivers.size(), 1u);

    IDirectDraw7* second = nullptr;
    // DirectDrawCreateEx takes a pointer to a non-const GUID, so the constant is copied into a
    // local first.
    GUID guid = kSecondDriver;
    ASSERT_EQ(DirectDrawCreateEx(&guid, reinterpret_cast<void**>(&second), IID_IDirectDraw7, nullptr), DD_OK);
    DDCAPS driverCaps{};
    driverCaps.dwSize = sizeof driverCaps;
    ASSERT_EQ(second->GetCaps(&driverCaps, nullptr), DD_OK);
    EXPECT_EQ(driverCaps.dwCaps2 & DDCAPS2_CANRENDERWINDOWED, 0u);
    // A count of 0 shows that GetCaps kept no reference to the object.
    EXPECT_EQ(second->Release(), 0u);

    IDirectDraw7* directDraw = nullptr;
    ASSERT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&directDraw), IID_IDirectDraw7, nullptr), DD_OK);
    ASSERT_EQ(directDraw->GetCaps(&driverCaps, nullptr), DD_OK);
    EXPECT_NE(driverCaps.dwCaps2 & DDCAPS2_CANRENDERWINDOWED, 0u);
    IDirect3D7* direct3D = nullptr;
    ASSERT_EQ(directDraw->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&direct3D)), DD_OK);
    std::vector<std::pair<std::string, D3DDEVICEDESC7>> devices;
    ASSERT_EQ(direct3D->EnumDevices(CollectDevice, &devices), D3D_OK);
    ASSERT_EQ(devices.size(), 3u);
    // The missing hardware flag is what marks the software device; the HAL entry below must have
    // it.
    EXPECT_EQ(devices[0].second.dwDevCaps & D3DDEVCAPS_HWRASTERIZATION, 0u);
    const D3DDEVICEDESC7& seen = devices[1].second;
    EXPECT_EQ(devices[1].first, "Direct3D HAL");
    EXPECT_TRUE(seen.deviceGUID == IID_IDirect3DHALDevice);
    EXPECT_NE(seen.dwDevCaps & D3DDEVCAPS_HWRASTERIZATION, 0u);
    EXPECT_EQ(seen.dwDeviceRenderBitDepth, DWORD(DDBD_16));
    EXPECT_NE(seen.dpcTriCaps.dwRasterCaps & D3DPRASTERCAPS_ZBUFFERLESSHSR, 0u);
    EXPECT_EQ(seen.wMaxSimultaneousTextures, 3);
    EXPECT_EQ(seen.dwMaxAnisotropy, 4u);
    EXPECT_EQ(seen.dwMaxTextureWidth, 2048u);
    EXPECT_TRUE(devices[2].second.deviceGUID == IID_IDirect3DRefDevice);

    std::vector<DDPIXELFORMAT> depthFormats;
    // The device is named by its GUID, so the single depth format configured on the HAL device is
    // the whole answer.
    ASSERT_EQ(direct3D->EnumZBufferFormats(IID_IDirect3DHALDevice, CollectFormat, &depthFormats), D3D_OK);
    ASSERT_EQ(depthFormats.size(), 1u);
    EXPECT_EQ(depthFormats[0].dwZBufferBitDepth, 16u);

    std::vector<DDSURFACEDESC2> modes;
    // Here the context comes before the callback, the reverse of the other enumeration calls in
    // this test.
    ASSERT_EQ(directDraw->EnumDisplayModes(0, nullptr, &modes, CollectMode), DD_OK);
    // The sizes must match before the loop, which compares both lists index by index and so also
    // fixes the order in which modes are reported.
    ASSERT_EQ(modes.size(), Platform::Session::Get().Display().Modes().size());
    for (std::size_t i = 0; i < modes.size(); ++i)
    {
        const Platform::DisplayMode& mode = Platform::Session::Get().Display().Modes()[i];
        EXPECT_EQ(modes[i].dwWidth, mode.width);
        EXPECT_EQ(modes[i].ddpfPixelFormat.dwRGBBitCount, mode.bitsPerPixel);
    }
    // The Direct3D interface came from QueryInterface on the DirectDraw object, so it is released
    // first; the 0 below then shows that nothing holds the object any longer.
    direct3D->Release();
    EXPECT_EQ(directDraw->Release(), 0u);
}

// Runs a renderer's whole life twice in one session, windowed and then full screen, so the second
// pass also starts from whatever the first one left behind.
TEST_F(DirectDraw, CountsReachZeroAfterAFullCycle)
{
    for (const bool fullScreen : {false, true})
    {
        SCOPED_TRACE(fullScreen ? "full screen" : "windowed");
        const DDPIXELFORMAT depthFormat = GraphicsMachine::Depth(24, 8);
        Screen screen = MakeScreen(fullScreen, IID_IDirect3DTnLHalDevice, &depthFormat);
        // Screen::Release reports 0 for a null device too, so this check is what gives the zero
        // count at the end its meaning.
        ASSERT_NE(screen.device, nullptr);
        std::vector<DDPIXELFORMAT> formats;
        ASSERT_EQ(screen.device->EnumTextureFormats(CollectFormat, &formats), D3D_OK);
        EXPECT_EQ(formats.size(), GraphicsMachine::StandardTextureFormats().size());

        DDSURFACEDESC2 textureDesc = TextureDesc(64, 64, GraphicsMachine::Argb8888(), 3);
        IDirectDrawSurface7* texture = nullptr;
        ASSERT_EQ(screen.directDraw->CreateSurface(&textureDesc, &texture, nullptr), DD_OK);
        // SetTexture and GetAttachedSurface each hold a reference of their own.
        ASSERT_EQ(screen.device->SetTexture(0, texture), D3D_OK);
        // AddRef and Release are paired to read the count. The 3 is made up of CreateSurface,
        // SetTexture and this AddRef; the Release takes it back to 2.
        EXPECT_EQ(texture->AddRef(), 3u);
        EXPECT_EQ(texture->Release(), 2u);
        DDSCAPS2 mipCaps{DDSCAPS_TEXTURE | DDSCAPS_MIPMAP, 0, 0, 0};
        IDirectDrawSurface7* level1 = nullptr;
        ASSERT_EQ(texture->GetAttachedSurface(&mipCaps, &level1), DD_OK);
        // Again 3: the mipmap chain holds one reference, GetAttachedSurface added one and this
        // call another. Two releases bring it to 1, the chain's own, which the test must not
        // release.
        EXPECT_EQ(level1->AddRef(), 3u);
        EXPECT_EQ(level1->Release(), 2u);
        EXPECT_EQ(level1->Release(), 1u);
        // The reference left belongs to texture stage 0, which is still bound when the device is
        // released.
        EXPECT_EQ(texture->Release(), 1u);

        ASSERT_EQ(screen.device->BeginScene(), D3D_OK);
        // Clearing depth and stencil needs a surface that carries both, which is why the screen
        // was built with Depth(24, 8).
        ASSERT_EQ(screen.device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0x00336699,
                                       1.0f, 0),
                  D3D_OK);
        ASSERT_EQ(screen.device->EndScene(), D3D_OK);
        // Only the full-screen primary has a back buffer in a flip chain. The windowed back buffer
        // is a separate surface and has to be copied to the primary.
        if (fullScreen)
            EXPECT_EQ(screen.primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        else
            EXPECT_EQ(screen.primary->Blt(nullptr, screen.back, nullptr, DDBLT_WAIT, nullptr), DD_OK);

        const Screen::Remaining remaining = screen.Release();
        EXPECT_EQ(remaining.device, 0u);
        EXPECT_EQ(remaining.directDraw, 0u);
        // Full screen gave the desktop its mode back.
        EXPECT_EQ(Platform::Session::Get().Display().CurrentMode().width, 1024u);
    }
}

// Walks through the loss of exclusive mode and the recovery in the order a renderer must follow:
// poll the cooperative level, restore once it is good again, then redraw.
TEST_F(DirectDraw, FullScreenLossAndRestoreKeepCountsExact)
{
    Screen screen = MakeScreen(true);
    ASSERT_NE(screen.device, nullptr);
    DDSURFACEDESC2 textureDesc = TextureDesc(8, 8, GraphicsMachine::Rgb565());
    IDirectDrawSurface7* texture = nullptr;
    ASSERT_EQ(screen.directDraw->CreateSurface(&textureDesc, &texture, nullptr), DD_OK);

    // Acts as if another program had taken exclusive mode, which also costs the screen surfaces
    // their memory.
    Platform::SetExclusiveModeTaken(true);
    EXPECT_EQ(screen.directDraw->TestCooperativeLevel(), DDERR_NOEXCLUSIVEMODE);
    EXPECT_EQ(screen.back->IsLost(), DDERR_SURFACELOST);
    // TextureDesc asks for a managed texture, which keeps a copy in system memory and so survives
    // the loss.
    EXPECT_EQ(texture->IsLost(), DD_OK);
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    EXPECT_EQ(screen.back->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_SURFACELOST);
    // The scene never opens because its render target is lost, so no EndScene is due.
    EXPECT_EQ(screen.device->BeginScene(), DDERR_SURFACELOST);
    EXPECT_EQ(screen.primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACELOST);
    // Restoring is refused as long as exclusive mode is away, so a renderer has to wait for
    // TestCooperativeLevel to return DD_OK first.
    EXPECT_EQ(screen.directDraw->RestoreAllSurfaces(), DDERR_NOEXCLUSIVEMODE);

    Platform::SetExclusiveModeTaken(false);
    EXPECT_EQ(screen.directDraw->TestCooperativeLevel(), DD_OK);
    EXPECT_EQ(screen.directDraw->RestoreAllSurfaces(), DD_OK);
    EXPECT_EQ(screen.back->IsLost(), DD_OK);
    EXPECT_EQ(screen.device->BeginScene(), D3D_OK);
    // Restoring brings back the memory but not the picture, so the target is cleared before a
    // pixel is read.
    EXPECT_EQ(screen.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00FF0000, 1.0f, 0), D3D_OK);
    EXPECT_EQ(screen.device->EndScene(), D3D_OK);
    EXPECT_EQ(PixelAt(screen.back, 5, 5), 0x00FF0000u);

    // This texture was never bound to the device, so the test holds the only reference.
    EXPECT_EQ(texture->Release(), 0u);
    const Screen::Remaining remaining = screen.Release();
    EXPECT_EQ(remaining.device, 0u);
    EXPECT_EQ(remaining.directDraw, 0u);
}

// Windowed surfaces take the format of the desktop they were created on. Once the desktop format
// changes they cannot be restored, and the renderer has to build everything anew.
TEST_F(DirectDraw, WindowedDisplayChangeNeedsNewSurfaces)
{
    Screen screen = MakeScreen(false);
    ASSERT_NE(screen.device, nullptr);
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = 800;
    mode.dmPelsHeight = 600;
    mode.dmBitsPerPel = 16;
    // Only members named in dmFields are applied, so the refresh rate is left out of the request.
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
    // The desktop goes from 1024x768x32 to 800x600x16 while the surfaces stay 32-bit.
    ASSERT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    // DDERR_WRONGMODE calls for new objects, whereas DDERR_NOEXCLUSIVEMODE in the test above calls
    // for waiting and then restoring.
    EXPECT_EQ(screen.directDraw->TestCooperativeLevel(), DDERR_WRONGMODE);
    EXPECT_EQ(screen.directDraw->RestoreAllSurfaces(), DDERR_WRONGMODE);
    EXPECT_EQ(screen.back->Restore(), DDERR_WRONGMODE);
    // The device reports the lost target, not the wrong mode, so BeginScene alone does not tell
    // whether a restore can help.
    EXPECT_EQ(screen.device->BeginScene(), DDERR_SURFACELOST);
    // Lost surfaces are released like others, and the counts must still reach zero.
    const Screen::Remaining remaining = screen.Release();
    EXPECT_EQ(remaining.device, 0u);
    EXPECT_EQ(remaining.directDraw, 0u);

    // A new object in the new mode works again, with 16-bit surfaces.
    Screen again = MakeScreen(false);
    ASSERT_NE(again.device, nullptr);
    EXPECT_EQ(again.directDraw->TestCooperativeLevel(), DD_OK);
    DDPIXELFORMAT format{};
    format.dwSize = sizeof format;
    // MakeScreen gives no pixel format for the back buffer, so it takes that of the desktop, now
    // 16 bits.
    ASSERT_EQ(again.back->GetPixelFormat(&format), DD_OK);
    EXPECT_EQ(format.dwRGBBitCount, 16u);
    again.Release();
}

TEST_F(DirectDraw, FlipShowsTheBackBufferAndKeepsThePreviousFrameBehind)
{
    Screen screen = MakeScreen(true);
    ASSERT_NE(screen.primary, nullptr);
    // Blue is shown first, then green. Each flip exchanges the memory behind the two surfaces
    // while `primary` and `back` keep their roles, so after the second flip `primary` reads green
    // and `back` reads the earlier blue.
    Fill(screen.back, 0x000000FF);
    ASSERT_EQ(screen.primary->Flip(nullptr, DDFLIP_WAIT | DDFLIP_NOVSYNC), DD_OK);
    Fill(screen.back, 0x0000FF00);
    ASSERT_EQ(screen.primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    // The back buffer now holds the first frame; the sink got both, full screen size.
    EXPECT_EQ(PixelAt(screen.back, 3, 3), 0x000000FFu);
    EXPECT_EQ(PixelAt(screen.primary, 3, 3), 0x0000FF00u);
    // This is a reference into the session's backend, so it must not be used after the session
    // ends. The configuration keeps 4 frames, enough for the two flips.
    const auto& frames = session->Backend().LastFrames();
    ASSERT_GE(frames.size(), 2u);
    const Platform::CapturedFrame& last = frames.back();
    EXPECT_EQ(last.width, 640u);
    EXPECT_EQ(last.height, 480u);
    std::uint32_t shown = 0;
    // The first four bytes are the first pixel of the frame, compared as a whole 32-bit value.
    std::memcpy(&shown, last.pixels.data(), 4);
    EXPECT_EQ(shown, 0x0000FF00u);
    screen.Release();
}

TEST_F(DirectDraw, WindowedBlitPresentsTheBackBufferAndCopiesIntoAClientRectangle)
{
    Screen screen = MakeScreen(false, IID_IDirect3DTnLHalDevice, nullptr, 64, 32);
    ASSERT_NE(screen.back, nullptr);
    Fill(screen.back, 0x00123456);
    // Right and bottom are exclusive: 164 - 100 = 64 wide and 82 - 50 = 32 high. That is exactly
    // the back buffer's size, so nothing is stretched.
    RECT client{100, 50, 164, 82};
    ASSERT_EQ(screen.primary->Blt(&client, screen.back, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    // The captured frame has the size of the blitted picture, 64x32, not that of the 1024x768
    // desktop.
    const Platform::CapturedFrame& frame = session->Backend().LastFrames().back();
    EXPECT_EQ(frame.width, 64u);
    EXPECT_EQ(frame.height, 32u);
    EXPECT_EQ(PixelAt(screen.primary, 100, 50), 0x00123456u);
    // One pixel left of the rectangle must still be 0, which shows that the copy starts at x = 100
    // and does not spill over.
    EXPECT_EQ(PixelAt(screen.primary, 99, 50), 0u);

    // A capture: a system-memory copy of the back buffer, read back through a lock.
    DDSURFACEDESC2 copyDesc = SizedDesc(DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY, 64, 32);
    IDirectDrawSurface7* copy = nullptr;
    ASSERT_EQ(screen.directDraw->CreateSurface(&copyDesc, &copy, nullptr), DD_OK);
    ASSERT_EQ(copy->Blt(nullptr, screen.back, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    // The last pixel of the 64x32 copy is read, so a blit that stopped short would be noticed.
    EXPECT_EQ(PixelAt(copy, 63, 31), 0x00123456u);
    Platform::LoseDirectDrawSurfaces();
    // The copy lies in system memory and is not lost, yet the next blit fails because its source,
    // the back buffer, is.
    EXPECT_EQ(copy->IsLost(), DD_OK);
    EXPECT_EQ(copy->Blt(nullptr, screen.back, nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACELOST);
    // The desktop mode has not changed, so unlike after a mode switch the windowed surfaces can be
    // restored at once.
    EXPECT_EQ(screen.directDraw->RestoreAllSurfaces(), DD_OK);
    EXPECT_EQ(copy->Release(), 0u);
    EXPECT_EQ(screen.Release().directDraw, 0u);
}

// Walks the mipmap chain of each texture from 16x16 down to 1x1, locking each level as a texture
// upload would.
TEST_F(DirectDraw, TextureLevelsAreWrittenThroughLocks)
{
    Screen screen = MakeScreen(false);
    struct Case
    {
        DDPIXELFORMAT format;
        // Bytes per row for the uncompressed formats, bytes of the whole top level for the
        // compressed ones.
        DWORD pitchOrSize;
        bool linearSize;
    };
    // A 16-pixel row takes 16 * 4 = 64 or 16 * 2 = 32 bytes. The DXT formats store 4x4 blocks, so
    // 16x16 is 4 * 4 blocks: 128 bytes at 8 per block for DXT1 and 256 at 16 for DXT5.
    const Case cases[] = {{GraphicsMachine::Argb8888(), 16 * 4, false},
                          {GraphicsMachine::Argb4444(), 16 * 2, false},
                          {GraphicsMachine::FourCC(FOURCC_DXT1), 4 * 4 * 8, true},
                          {GraphicsMachine::FourCC(FOURCC_DXT5), 4 * 4 * 16, true}};
    for (const Case& c : cases)
    {
        // Five levels are the full chain for 16x16: 16, 8, 4, 2 and 1.
        DDSURFACEDESC2 desc = TextureDesc(16, 16, c.format, 5);
        IDirectDrawSurface7* texture = nullptr;
        ASSERT_EQ(screen.directDraw->CreateSurface(&desc, &texture, nullptr), DD_OK);
        IDirectDrawSurface7* level = texture;
        // The loop releases each level it visits, the top one included. This extra reference keeps
        // `texture` alive until its own Release after the loop.
        level->AddRef();
        DWORD expectedSide = 16;
        int levels = 0;
        while (level != nullptr)
        {
            DDSURFACEDESC2 levelDesc{};
            levelDesc.dwSize = sizeof levelDesc;
            ASSERT_EQ(level->Lock(nullptr, &levelDesc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr), DD_OK);
            EXPECT_EQ(levelDesc.dwWidth, expectedSide);
            if (levels == 0)
            {
                // dwLinearSize and lPitch share the same storage, and the DDSD_LINEARSIZE flag
                // says which meaning applies. Only the top level is compared.
                EXPECT_EQ((levelDesc.dwFlags & DDSD_LINEARSIZE) != 0 ? levelDesc.dwLinearSize : DWORD(levelDesc.lPitch),
                          c.pitchOrSize);
            }
            ASSERT_NE(levelDesc.lpSurface, nullptr);
            ASSERT_EQ(level->Unlock(nullptr), DD_OK);
            DDSCAPS2 caps{DDSCAPS_TEXTURE | DDSCAPS_MIPMAP, 0, 0, 0};
            IDirectDrawSurface7* next = nullptr;
            // The result is not checked: after the last level nothing is found, `next` stays null
            // and the loop ends.
            level->GetAttachedSurface(&caps, &next);
            // Released only after the next level has been fetched, since the lookup goes through
            // this surface.
            level->Release();
            level = next;
            expectedSide /= 2;
            ++levels;
        }
        EXPECT_EQ(levels, 5);
        EXPECT_EQ(texture->Release(), 0u);
    }
    screen.Release();
}

// Arms a failure by the name of each call, makes the call and expects the code listed for it; then
// does the same for the draw and EndScene inside a scene.
TEST_F(DirectDraw, InjectedFailuresReturnTheirCodes)
{
    const DDPIXELFORMAT depthFormat = GraphicsMachine::Depth(16, 0);
    Screen screen = MakeScreen(false, IID_IDirect3DHALDevice, &depthFormat);
    ASSERT_NE(screen.device, nullptr);
    IDirectDraw7* dd = screen.directDraw;
    IDirect3DDevice7* device = screen.device;
    struct Case
    {
        // Must match the name the call is registered under, since FailureInjection::Arm finds it
        // by this text.
        const char* call;
        // std::function lets lambdas with and without captures share one table. They hold
        // references to the locals here and must run before the test returns.
        std::function<HRESULT()> run;
        HRESULT expected;
    };
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    DDCAPS caps{};
    caps.dwSize = sizeof caps;
    D3DVIEWPORT7 viewport{0, 0, 16, 16, 0.0f, 1.0f};
    D3DMATRIX matrix{};
    D3DMATERIAL7 material{};
    D3DLIGHT7 light{};
    // A light without a type is refused with DDERR_INVALIDPARAMS, as BadCallsGiveTheirResultCodes
    // shows, and that could hide the injected code.
    light.dltType = D3DLIGHT_DIRECTIONAL;
    // Asks for the depth surface, which MakeScreen attached to the back buffer, so there is
    // something to find and DDERR_NOTFOUND comes from the injection.
    DDSCAPS2 backCaps{DDSCAPS_ZBUFFER, 0, 0, 0};
    const std::vector<Case> cases = {
        {"DirectDrawEnumerateExA",
         [] { return DirectDrawEnumerateExA([](GUID*, LPSTR, LPSTR, LPVOID, HMONITOR) { return TRUE; }, nullptr, 7); },
         DDERR_GENERIC},
        {"DirectDrawCreateEx",
         [] {
             // The object would be dropped unreleased if the call succeeded; the entry relies on
             // the failure creating nothing. The other entries with a local output pointer do the
             // same.
             void* object = nullptr;
             return DirectDrawCreateEx(nullptr, &object, IID_IDirectDraw7, nullptr);
         },
         DDERR_NODIRECTDRAWHW},
        {"IDirectDraw7::GetCaps", [&] { return dd->GetCaps(&caps, nullptr); }, DDERR_GENERIC},
        {"IDirectDraw7::EnumDisplayModes", [&] { return dd->EnumDisplayModes(0, nullptr, nullptr, CollectMode); },
         DDERR_GENERIC},
        {"IDirectDraw7::SetCooperativeLevel", [&] { return dd->SetCooperativeLevel(window, DDSCL_NORMAL); },
         DDERR_GENERIC},
        {"IDirectDraw7::GetDisplayMode", [&] { return dd->GetDisplayMode(&desc); }, DDERR_GENERIC},
        {"IDirectDraw7::SetDisplayMode", [&] { return dd->SetDisplayMode(640, 480, 16, 0, 0); },
         DDERR_UNSUPPORTEDMODE},
        {"IDirectDraw7::CreateSurface",
         [&] {
             DDSURFACEDESC2 plain = SizedDesc(DDSCAPS_OFFSCREENPLAIN, 8, 8);
             IDirectDrawSurface7* surface = nullptr;
             return dd->CreateSurface(&plain, &surface, nullptr);
         },
         DDERR_OUTOFVIDEOMEMORY},
        {"IDirectDraw7::CreateClipper",
         [&] {
             IDirectDrawClipper* clipper = nullptr;
             return dd->CreateClipper(0, &clipper, nullptr);
         },
         DDERR_OUTOFMEMORY},
        {"IDirectDraw7::QueryInterface",
         [&] {
             void* object = nullptr;
             return dd->QueryInterface(IID_IDirect3D7, &object);
         },
         E_NOINTERFACE},
        {"IDirectDraw7::TestCooperativeLevel", [&] { return dd->TestCooperativeLevel(); }, DDERR_WRONGMODE},
        {"IDirectDraw7::RestoreAllSurfaces", [&] { return dd->RestoreAllSurfaces(); }, DDERR_WRONGMODE},
        {"IDirectDraw7::WaitForVerticalBlank", [&] { return dd->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr); },
         DDERR_GENERIC},
        {"IDirectDrawSurface7::GetAttachedSurface",
         [&] {
             IDirectDrawSurface7* surface = nullptr;
             return screen.back->GetAttachedSurface(&backCaps, &surface);
         },
         DDERR_NOTFOUND},
        {"IDirectDrawSurface7::AddAttachedSurface", [&] { return screen.back->AddAttachedSurface(screen.depth); },
         DDERR_CANNOTATTACHSURFACE},
        {"IDirectDrawSurface7::SetClipper", [&] { return screen.back->SetClipper(nullptr); }, DDERR_GENERIC},
        {"IDirectDrawSurface7::GetSurfaceDesc", [&] { return screen.back->GetSurfaceDesc(&desc); }, DDERR_GENERIC},
        {"IDirectDrawSurface7::Lock", [&] { return screen.back->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr); },
         DDERR_WASSTILLDRAWING},
        {"IDirectDrawSurface7::Unlock", [&] { return screen.back->Unlock(nullptr); }, DDERR_NOTLOCKED},
        {"IDirectDrawSurface7::Blt",
         [&] { return screen.primary->Blt(nullptr, screen.back, nullptr, DDBLT_WAIT, nullptr); }, DDERR_SURFACELOST},
        {"IDirectDrawClipper::SetHWnd",
         [&] {
             IDirectDrawClipper* clipper = nullptr;
             // GetClipper is not armed and hands out the clipper MakeScreen put on the primary,
             // with a reference that has to be released again. The SetHWnd result is saved first
             // so that it can be returned afterwards.
             screen.primary->GetClipper(&clipper);
             const HRESULT result = clipper->SetHWnd(0, window);
             clipper->Release();
             return result;
         },
         DDERR_GENERIC},
        {"IDirect3D7::EnumDevices", [&] { return screen.direct3D->EnumDevices(CollectDevice, nullptr); },
         DDERR_GENERIC},
        {"IDirect3D7::CreateDevice",
         [&] {
             IDirect3DDevice7* other = nullptr;
             return screen.direct3D->CreateDevice(IID_IDirect3DHALDevice, screen.back, &other);
         },
         D3DERR_INITFAILED},
        {"IDirect3D7::EnumZBufferFormats",
         [&] { return screen.direct3D->EnumZBufferFormats(IID_IDirect3DHALDevice, CollectFormat, nullptr); },
         DDERR_GENERIC},
        {"IDirect3DDevice7::SetViewport", [&] { return device->SetViewport(&viewport); }, DDERR_GENERIC},
        {"IDirect3DDevice7::SetRenderTarget", [&] { return device->SetRenderTarget(screen.back, 0); }, DDERR_GENERIC},
        {"IDirect3DDevice7::EnumTextureFormats", [&] { return device->EnumTextureFormats(CollectFormat, nullptr); },
         DDERR_GENERIC},
        {"IDirect3DDevice7::BeginScene", [&] { return device->BeginScene(); }, DDERR_SURFACELOST},
        {"IDirect3DDevice7::Clear", [&] { return device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0); },
         DDERR_GENERIC},
        {"IDirect3DDevice7::SetTransform", [&] { return device->SetTransform(D3DTRANSFORMSTATE_WORLD, &matrix); },
         DDERR_GENERIC},
        {"IDirect3DDevice7::SetRenderState", [&] { return device->SetRenderState(D3DRENDERSTATE_LIGHTING, 0); },
         DDERR_GENERIC},
        {"IDirect3DDevice7::SetTextureStageState",
         [&] { return device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR); }, DDERR_GENERIC},
        {"IDirect3DDevice7::SetTexture", [&] { return device->SetTexture(0, nullptr); }, DDERR_GENERIC},
        {"IDirect3DDevice7::SetMaterial", [&] { return device->SetMaterial(&material); }, DDERR_GENERIC},
        {"IDirect3DDevice7::SetLight", [&] { return device->SetLight(0, &light); }, DDERR_GENERIC},
        {"IDirect3DDevice7::LightEnable", [&] { return device->LightEnable(0, TRUE); }, DDERR_GENERIC},
    };
    for (const Case& c : cases)
    {
        // Adds the call's name to a failure message, as all entries share the same EXPECT line.
        SCOPED_TRACE(c.call);
        Platform::FailureInjection::Arm(c.call, 1);
        EXPECT_EQ(c.run(), c.expected);
        // Disarming after each entry keeps a failure that was not used up from reaching the next
        // one.
        Platform::FailureInjection::DisarmAll();
    }
    // The scene calls: EndScene and the draw fail inside a scene.
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    Platform::FailureInjection::Arm("IDirect3DDevice7::DrawIndexedPrimitive", 1);
    // Eight floats make one vertex of the given format: 3 for position, 3 for the normal and 2 for
    // a texture coordinate. The three indices all name vertex 0, so the triangle stays within the
    // data.
    float vertices[8] = {};
    WORD indices[3] = {0, 0, 0};
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, vertices, 1,
                                           indices, 3, 0),
              DDERR_GENERIC);
    Platform::FailureInjection::Arm("IDirect3DDevice7::EndScene", 1);
    EXPECT_EQ(device->EndScene(), DDERR_SURFACELOST);
    // The failed EndScene has still closed the scene, so a caller must not try it again.
    EXPECT_EQ(device->EndScene(), D3DERR_SCENE_NOT_IN_SCENE);
    // After all those failed calls the counts still reach zero, so none of them left a reference
    // behind.
    const Screen::Remaining remaining = screen.Release();
    EXPECT_EQ(remaining.device, 0u);
    EXPECT_EQ(remaining.directDraw, 0u);
}

// Covers the full-screen failures that the windowed table above cannot: flips, a second claim to
// exclusive mode and refused display modes.
TEST_F(DirectDraw, FullScreenFlipInjectionAndBadCooperation)
{
    Screen screen = MakeScreen(true);
    ASSERT_NE(screen.primary, nullptr);
    Platform::FailureInjection::Arm("IDirectDrawSurface7::Flip", 1);
    EXPECT_EQ(screen.primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACELOST);
    // The armed failure was used up by the first flip. This refusal is the surface's own: a flip
    // has to be called on the front of the chain.
    EXPECT_EQ(screen.back->Flip(nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);
    // Exclusive mode belongs to one object at a time; a second primary is refused.
    IDirectDraw7* other = nullptr;
    ASSERT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&other), IID_IDirectDraw7, nullptr), DD_OK);
    EXPECT_EQ(other->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DDERR_EXCLUSIVEMODEALREADYSET);
    // The refused cooperative level left this object without exclusive mode, and a mode change
    // needs it.
    EXPECT_EQ(other->SetDisplayMode(640, 480, 16, 0, 0), DDERR_NOEXCLUSIVEMODE);
    EXPECT_EQ(other->Release(), 0u);
    DDSURFACEDESC2 primary = Desc(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE);
    IDirectDrawSurface7* second = nullptr;
    // The chain made by MakeScreen already holds this object's primary surface.
    EXPECT_EQ(screen.directDraw->CreateSurface(&primary, &second, nullptr), DDERR_PRIMARYSURFACEALREADYEXISTS);
    // 123x45 is not a mode of the display, so it is refused even though this object does hold
    // exclusive mode.
    EXPECT_EQ(screen.directDraw->SetDisplayMode(123, 45, 32, 0, 0), DDERR_INVALIDMODE);
    EXPECT_EQ(screen.Release().directDraw, 0u);
}

// Passes arguments that break one rule at a time and expects the code for that rule. The screen
// stays usable throughout, so the checks can share it.
TEST_F(DirectDraw, BadCallsGiveTheirResultCodes)
{
    Screen screen = MakeScreen(false);
    ASSERT_NE(screen.device, nullptr);
    IDirectDraw7* dd = screen.directDraw;
    IDirectDrawSurface7* surface = nullptr;
    // Takes the description by value so that temporaries can be passed although CreateSurface
    // wants a pointer. A surface that does get created is released, and the pointer is cleared for
    // the next call.
    const auto create = [&](DDSURFACEDESC2 desc) {
        const HRESULT result = dd->CreateSurface(&desc, &surface, nullptr);
        if (surface != nullptr)
            surface->Release();
        surface = nullptr;
        return result;
    };
    EXPECT_EQ(dd->CreateSurface(nullptr, &surface, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(create(SizedDesc(DDSCAPS_OFFSCREENPLAIN, 0, 8)), DDERR_INVALIDPARAMS);
    EXPECT_EQ(create(SizedDesc(DDSCAPS_OFFSCREENPLAIN, 100000, 8)), DDERR_TOOBIGWIDTH);
    // The code names the side at fault. At 32 bytes a row, 0xFFFFFFFF rows would wrap a 32-bit
    // byte count, so the limit has to apply to the side itself and not to the product.
    EXPECT_EQ(create(SizedDesc(DDSCAPS_OFFSCREENPLAIN, 8, 0xFFFFFFFF)), DDERR_TOOBIGHEIGHT);
    EXPECT_EQ(create(TextureDesc(0x7FFFFFFF, 4, GraphicsMachine::Argb8888())), DDERR_TOOBIGWIDTH);
    // The default machine refuses this format for textures; the enumeration test configures a
    // device that offers it.
    EXPECT_EQ(create(TextureDesc(16, 16, GraphicsMachine::Luminance8())), DDERR_INVALIDPIXELFORMAT);
    // A 16x16 texture has at most five levels, 16 down to 1, so a sixth is refused.
    EXPECT_EQ(create(TextureDesc(16, 16, GraphicsMachine::Argb8888(), 6)), DDERR_INVALIDPARAMS);
    EXPECT_EQ(create(SizedDesc(DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY, 8, 8)),
              DDERR_INVALIDCAPS);
    // SizedDesc sets no pixel format, and a depth surface cannot fall back on that of the desktop.
    EXPECT_EQ(create(SizedDesc(DDSCAPS_ZBUFFER, 8, 8)), DDERR_INVALIDPIXELFORMAT);
    // Full screen is accepted only together with DDSCL_EXCLUSIVE.
    EXPECT_EQ(dd->SetCooperativeLevel(window, DDSCL_FULLSCREEN), DDERR_INVALIDPARAMS);
    EXPECT_EQ(dd->SetCooperativeLevel(reinterpret_cast<HWND>(0x5151), DDSCL_NORMAL), DDERR_INVALIDPARAMS);

    DDSURFACEDESC2 lock{};
    lock.dwSize = sizeof lock;
    EXPECT_EQ(screen.back->Lock(nullptr, nullptr, 0, nullptr), DDERR_INVALIDPARAMS);
    // The back buffer is 320 wide, so a rectangle from 300 to 400 starts inside it and runs 80
    // pixels past the edge.
    RECT outside{300, 0, 400, 10};
    EXPECT_EQ(screen.back->Lock(&outside, &lock, 0, nullptr), DDERR_INVALIDRECT);
    // This lock has to succeed for the next one to find the surface busy. One Unlock then ends it,
    // and a second has nothing left to undo.
    ASSERT_EQ(screen.back->Lock(nullptr, &lock, 0, nullptr), DD_OK);
    EXPECT_EQ(screen.back->Lock(nullptr, &lock, 0, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(screen.back->Unlock(nullptr), DD_OK);
    EXPECT_EQ(screen.back->Unlock(nullptr), DDERR_NOTLOCKED);

    // A released texture handed to the device is refused, never touched.
    DDSURFACEDESC2 textureDesc = TextureDesc(4, 4, GraphicsMachine::Argb8888());
    IDirectDrawSurface7* texture = nullptr;
    ASSERT_EQ(dd->CreateSurface(&textureDesc, &texture, nullptr), DD_OK);
    texture->Release();
    EXPECT_EQ(screen.device->SetTexture(0, texture), DDERR_INVALIDPARAMS);
    EXPECT_EQ(screen.device->SetTexture(99, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(screen.device->SetRenderTarget(nullptr, 0), DDERR_INVALIDPARAMS);
    EXPECT_EQ(screen.device->SetRenderState(D3DRENDERSTATE_CULLMODE, 7), DDERR_INVALIDPARAMS);
    EXPECT_EQ(screen.device->SetRenderState(D3DRENDERSTATE_SRCBLEND, 0), DDERR_INVALIDPARAMS);
    EXPECT_EQ(screen.device->SetTransform(D3DTRANSFORMSTATE_WORLD, nullptr), DDERR_INVALIDPARAMS);
    // The target is 320x240, so this viewport is too wide by a single pixel, which tests the exact
    // limit.
    D3DVIEWPORT7 tooLarge{0, 0, 321, 240, 0.0f, 1.0f};
    EXPECT_EQ(screen.device->SetViewport(&tooLarge), DDERR_INVALIDPARAMS);
    D3DLIGHT7 noType{};
    EXPECT_EQ(screen.device->SetLight(0, &noType), DDERR_INVALIDPARAMS);
    // MakeScreen was called without a depth format, so there is no depth surface to clear.
    EXPECT_EQ(screen.device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_ZBUFFER_NOTPRESENT);

    // Surfaces that outlive their DirectDraw object answer DDERR_INVALIDOBJECT.
    DDSURFACEDESC2 plain = SizedDesc(DDSCAPS_OFFSCREENPLAIN, 8, 8);
    IDirectDrawSurface7* orphan = nullptr;
    ASSERT_EQ(dd->CreateSurface(&plain, &orphan, nullptr), DD_OK);
    // The DirectDraw count reaches 0 although `orphan` is still held, so a surface does not keep
    // its DirectDraw object alive.
    const Screen::Remaining remaining = screen.Release();
    EXPECT_EQ(remaining.directDraw, 0u);
    EXPECT_EQ(orphan->Lock(nullptr, &lock, 0, nullptr), DDERR_INVALIDOBJECT);
    // The pointer stays valid after its parent is gone, and the caller still has to give up its
    // own reference.
    EXPECT_EQ(orphan->Release(), 0u);
}

// Uses TEST rather than the fixture because DescribeResult is called without a session or a
// window.
TEST(DirectDrawResults, EveryCodeHasADescriptionAndTheQuotedOnesAreExact)
{
    EXPECT_STREQ(Platform::DescribeResult(DDERR_ALREADYINITIALIZED).text, "The object has already been initialized.");
    EXPECT_STREQ(Platform::DescribeResult(DDERR_SURFACELOST).text,
                 "Access to the surface is refused because the surface memory is gone. Call the "
                 "IDirectDrawSurface7::Restore method on this surface to restore the memory associated with it.");
    EXPECT_STREQ(Platform::DescribeResult(DDERR_WRONGMODE).text,
                 "This surface cannot be restored because it was created in a different mode.");
    const HRESULT directDraw[] = {DDERR_GENERIC,        DDERR_INVALIDPARAMS,      DDERR_OUTOFMEMORY,
                                  DDERR_INVALIDOBJECT,  DDERR_NOEXCLUSIVEMODE,    DDERR_WASSTILLDRAWING,
                                  DDERR_NOTFOUND,       DDERR_CANNOTATTACHSURFACE, DDERR_OUTOFVIDEOMEMORY,
                                  DDERR_UNSUPPORTEDMODE, DDERR_NODIRECTDRAWHW,     DDERR_NOTLOCKED};
    for (const HRESULT code : directDraw)
    {
        // Failure codes have the top bit set, which makes an HRESULT negative.
        EXPECT_LT(code, 0);
        EXPECT_NE(Platform::DescribeResult(code).text, nullptr) << code;
        EXPECT_TRUE(Platform::DescribeResult(code).directDraw) << code;
    }
    // Direct3D codes share their facility with the DirectDraw ones, so the directDraw flag is what
    // tells the two families apart.
    for (const HRESULT code : {D3DERR_INITFAILED, D3DERR_SCENE_IN_SCENE, D3DERR_ZBUFFER_NOTPRESENT})
    {
        EXPECT_NE(Platform::DescribeResult(code).text, nullptr) << code;
        EXPECT_FALSE(Platform::DescribeResult(code).directDraw) << code;
    }
    // An unknown code gives a null text, which a caller has to check for before printing. The cast
    // is needed because the literal exceeds the range of a signed HRESULT.
    EXPECT_EQ(Platform::DescribeResult(static_cast<HRESULT>(0x88760999u)).text, nullptr);
}
