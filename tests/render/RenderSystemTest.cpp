/// @file
/// The Direct3D 7 renderer over the stand-in: device and mode choice on
/// configured machines and desktops, the state cache counted at the device,
/// lost surfaces and the reset protocol, the capture and the reporter.
#include "RenderSystemFixture.h"

#include "platform/win32/User32.h"
#include "render/GeometryBuffers.h"
#include "render/Image.h"
#include "render/Texture2D_D3D7.h"
#include "support/ReferenceImage.h"

#include <cstring>

using namespace RenderSystemTesting;
using Nerovane::FatalError;
using Nerovane::RenderSystem_D3D7;
using Platform::DeviceCallRecorder;
using Platform::GraphicsMachine;

namespace
{

// Needs a renderer that has finished choosing a mode, since the pointer is dereferenced without a
// check.
const Nerovane::ModeInfo& Mode(const RenderSystem_D3D7& renderer)
{
    return *renderer.ActiveMode();
}

// The cast is unchecked: it relies on the active device of a Direct3D 7 renderer being described
// by the Direct3D 7 type.
const Nerovane::DeviceInfo_D3D7& Device(const RenderSystem_D3D7& renderer)
{
    return static_cast<const Nerovane::DeviceInfo_D3D7&>(*renderer.ActiveDevice());
}

// The copy avoids reading bytes through a misaligned or wrongly typed pointer. It takes four
// bytes, so it suits 32-bit frames; a 16-bit frame would yield two pixels at once.
std::uint32_t FirstPixel(const Platform::CapturedFrame& frame)
{
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, frame.pixels.data(), 4);
    return pixel;
}

// One frame in the order the game loop needs: Refresh comes first because it notices a lost
// surface and restores it, so a loss that has ended is repaired before the scene is begun and
// presented.
void DrawFrame(RenderSystem_D3D7& renderer, const Nerovane::ColourRGBA& colour)
{
    renderer.clearColour = colour;
    renderer.Refresh();
    renderer.BeginScene();
    renderer.EndScene();
    renderer.SwapBuffers();
}

} // namespace

using RenderSystemD3D7 = RenderSystemFixture;

// The format mask 0x7F9 is bit 0 plus the eight bits 3 to 10, one for each of the eight formats
// named below; RGB565, for example, is bit 5.
TEST_F(RenderSystemD3D7, ChoosesTheBestDeviceAndReleasesEverything)
{
    RenderSystem_D3D7& renderer = Make("800x600x32");
    EXPECT_TRUE(Device(renderer).guid == IID_IDirect3DTnLHalDevice);
    EXPECT_EQ(Mode(renderer).width, 800u);
    EXPECT_FALSE(Device(renderer).fullScreen);
    EXPECT_TRUE(renderer.ready);
    EXPECT_EQ(renderer.stageCount, 2u);
    EXPECT_EQ(renderer.maxAnisotropy, 8u);
    // ARGB8888, ARGB4444, RGB565, DXT1-DXT5, and bit 0 for the luminance and bump formats.
    EXPECT_EQ(renderer.textureFormats, 0x7F9u);
    EXPECT_TRUE(Logged("Initialization of Direct3D subsystem..."));
    EXPECT_TRUE(Logged(".........Maximal texture units: 2"));
    EXPECT_TRUE(Logged(".........Maximal texture size: 2048x2048"));
    EXPECT_TRUE(Logged(".........Maximal texture anisotropy: 8"));
    // Refresh brings the setting into the range from 1 to the device's maximum and writes it back
    // to the shared settings object: 50 becomes 8 and -3 becomes 1.
    settings.textureAnisotropy = 50;
    renderer.Refresh();
    EXPECT_EQ(settings.textureAnisotropy, 8);
    settings.textureAnisotropy = -3;
    renderer.Refresh();
    EXPECT_EQ(settings.textureAnisotropy, 1);
    // The local reference hides the fixture's pointer of the same name, hence this->. The
    // reference dangles after the reset, so the checks that follow look at the log alone.
    this->renderer.reset();
    EXPECT_TRUE(Logged("Direct3D Subsystem destroying:"));
    EXPECT_FALSE(Logged("still referenced"));
}

TEST_F(RenderSystemD3D7, ModeChoiceFollowsTheRequestAndTheDesktop)
{
    // The last two fields hold what the choice leaves behind: whether the device ended up full
    // screen, and the text in the setting, which is rewritten when a default has to stand in for
    // the request.
    struct Case
    {
        const char* mode;
        bool fullScreen;
        std::uint32_t width, height, bits;
        bool fullScreenAfter;
        const char* modeAfter;
    };
    const Case cases[] = {
        // Smaller than the work area: the exact mode, windowed.
        {"800x600x32", false, 800, 600, 32, false, "800x600x32"},
        // As wide as the work area: the window-fit branch takes the desktop-sized 1024x768.
        {"1024x768x32", false, 1024, 768, 32, false, "1024x768x32"},
        // Too large for the work area and no such mode: fitted, never fails.
        {"1600x1200x16", false, 1024, 768, 16, false, "1600x1200x16"},
        // "desktop" forces full screen at the desktop's mode.
        {"desktop", false, 1024, 768, 32, true, "desktop"},
        // A 24-bit request never matches (24-bit modes are kept as 32): back to the default text.
        {"800x600x24", true, 800, 600, 32, true, "800x600x32"},
        // Text the reader cannot split reads as 640x480x16.
        {"garbage", true, 640, 480, 16, true, "garbage"},
    };
    // The desktop is 1024x768 with a work area of 1024x728. That is why 800x600 keeps its exact
    // size in a window while 1600x1200 is fitted, keeping its 16 bits and its text.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        RenderSystem_D3D7& renderer = Make(c.mode, c.fullScreen);
        EXPECT_EQ(Mode(renderer).width, c.width);
        EXPECT_EQ(Mode(renderer).height, c.height);
        EXPECT_EQ(Mode(renderer).bitsPerPixel, c.bits);
        EXPECT_EQ(Device(renderer).fullScreen, c.fullScreenAfter);
        EXPECT_EQ(settings.videoMode, c.modeAfter);
        // Without this, the next Make would construct its renderer while this one still held the
        // same window.
        this->renderer.reset();
    }
}

TEST_F(RenderSystemD3D7, SmallModesAreNeverListedAndAMissingFallbackIsFatal)
{
    // The list straddles the lower limit: 320x240 is dropped, while 640x400 sits exactly on the
    // limit and stays, which leaves the two modes counted below.
    Start(1024, 768, 32, {{320, 240, 32, 60}, {640, 400, 32, 60}, {1024, 768, 32, 60}});
    RenderSystem_D3D7& renderer = Make("1024x768x32");
    for (const auto& adapter : renderer.adapters)
        for (const auto& device : adapter->devices)
            for (const auto& mode : device->modes)
                EXPECT_TRUE(mode->width >= 640 && mode->height >= 400);
    EXPECT_EQ(renderer.ActiveDevice()->modes.size(), 2u);
    this->renderer.reset();

    // Neither the request, nor the default 800x600x32, nor 640x480x16 exists.
    EXPECT_THROW(Make("1280x1024x32", true), FatalError);
    // The request is tried first and then both defaults in turn, so the error is raised once the
    // last of them has failed too.
    EXPECT_TRUE(Logged("RenderSystem_D3D7: Failed to find compatible video mode"));
    // The setting keeps the last default tried even though the constructor threw, because it is
    // changed during the search and not put back.
    EXPECT_EQ(settings.videoMode, "640x480x16");
}

// The machine is configured before Make, as the renderer looks at the devices while it is
// constructed. Index 2 is the device the default machine would otherwise give, the one with
// hardware transform and lighting.
TEST_F(RenderSystemD3D7, AFailingHardwareDeviceFallsBackToSoftware)
{
    GraphicsMachine machine = GraphicsMachine::Default();
    machine.adapters[0].devices[2].creationFails = true;
    GraphicsMachine::Configure(machine);
    RenderSystem_D3D7& renderer = Make("800x600x32");
    EXPECT_TRUE(Device(renderer).guid == IID_IDirect3DRGBDevice);
    // The failure is logged as an error and not as fatal because the software device can still
    // take over; the switch itself is a warning.
    EXPECT_TRUE(Logged("RenderSystem_D3D7: Failed to create Direct3D device", Nerovane::LevelError));
    EXPECT_TRUE(Logged("......RenderSystem_D3D7: Switching to the software rasterizer", Nerovane::LevelWarning));
    // Resets keep the software device.
    renderer.Reset(1);
    EXPECT_TRUE(Device(renderer).guid == IID_IDirect3DRGBDevice);
    EXPECT_TRUE(renderer.ready);
}

// The creation message is the same text as in the software fallback test, but at the fatal level,
// so the level argument of Logged is what tells a recovered failure from a final one.
TEST_F(RenderSystemD3D7, AnEightBitDesktopEndsWithTheFatalError)
{
    Start(1024, 768, 8);
    EXPECT_THROW(Make("800x600x32"), FatalError);
    EXPECT_TRUE(Logged("RenderSystem_D3D7: Invalid DirectDraw display mode", Nerovane::LevelError));
    EXPECT_TRUE(Logged("RenderSystem_D3D7: Failed to create Direct3D device", Nerovane::LevelFatal));
}

TEST_F(RenderSystemD3D7, TheCacheSendsOnlyWhatChangesOrWhatIsForced)
{
    // Stencil is requested here so that the six stencil states are part of what gets sent.
    RenderSystem_D3D7& renderer = Make("800x600x32", false, true);
    // Recording starts after construction, so the calls made while the device was set up do not
    // spoil the counts.
    DeviceCallRecorder::Start();
    // The defaults reach the device whatever the cache holds. Afterwards force must be off, or
    // each later comparison with the cache would be skipped and every state sent again.
    renderer.SetDefaultStates();
    // Every state once: cull, lighting, normals, Z, Z write, stencil, alpha blend, blend x2, ambient,
    // the material sources, Z function, colour vertex and the six stencil states.
    EXPECT_EQ(DeviceCallRecorder::Count("SetRenderState", D3DRENDERSTATE_CULLMODE), 1u);
    EXPECT_EQ(DeviceCallRecorder::Count("SetRenderState", D3DRENDERSTATE_STENCILPASS), 1u);
    // One call for each of the two texture stages.
    EXPECT_EQ(DeviceCallRecorder::Count("SetTexture"), 2u);
    EXPECT_EQ(DeviceCallRecorder::Count("SetTransform", D3DTRANSFORMSTATE_TEXTURE0), 1u);
    EXPECT_EQ(DeviceCallRecorder::Count("SetMaterial"), 1u);
    EXPECT_FALSE(renderer.force);

    DeviceCallRecorder::Clear();
    // This is the pattern callers of the cache follow: compare, store the new value, then call the
    // update method. The comparison sits in the caller, so calling UpdateCullMode directly would
    // bypass it.
    const auto setCull = [&](std::int32_t mode) {
        if (renderer.force || renderer.cullMode != mode)
        {
            renderer.cullMode = mode;
            renderer.UpdateCullMode();
        }
    };
    // Of the three requests one reaches the device: 0 is already the default, the first 2 is a
    // change, and the second 2 matches the cache.
    setCull(0);
    setCull(2);
    setCull(2);
    // A scale of 1.00005 is close enough to the cached 1.0 to count as unchanged, so rounding
    // noise in animated coordinates causes no device call.
    renderer.SetTextureTransform(0, 1.00005f, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(DeviceCallRecorder::Count("SetRenderState", D3DRENDERSTATE_CULLMODE), 1u);
    EXPECT_EQ(DeviceCallRecorder::Count("SetTransform"), 0u);

    // The blend and filter tables.
    DeviceCallRecorder::Clear();
    // UpdateBlend is called without the comparison, so each value gives one source-blend call. 0
    // and 1 both map to ONE, 4 maps to SRCALPHA, and 11 and -1 lie outside the table and fall back
    // to ZERO.
    for (const std::int32_t value : {0, 1, 4, 11, -1})
    {
        renderer.blendSource = value;
        renderer.UpdateBlend();
    }
    std::vector<std::uintptr_t> sources;
    // Filtering on the source-blend state keeps other states sent by the same update out of the
    // list, while the order of the values is preserved.
    for (const auto& call : DeviceCallRecorder::Calls())
        if (call.first == D3DRENDERSTATE_SRCBLEND)
            sources.push_back(call.second);
    EXPECT_EQ(sources, (std::vector<std::uintptr_t>{D3DBLEND_ONE, D3DBLEND_ONE, D3DBLEND_SRCALPHA, D3DBLEND_ZERO,
                                                    D3DBLEND_ZERO}));
    DeviceCallRecorder::Clear();
    // Filter 3 is outside the filter table, and the update then leaves the device as it was
    // instead of sending a default.
    renderer.stageFilters[0] = 3;
    renderer.UpdateTextureFilter(0);
    EXPECT_EQ(DeviceCallRecorder::Calls().size(), 0u);
    // With anisotropy above 1, filter 2 selects the anisotropic magnification filter. The front
    // entry is examined, so this also fixes that filter as the first call of the update.
    settings.textureAnisotropy = 4;
    renderer.stageFilters[0] = 2;
    renderer.UpdateTextureFilter(0);
    EXPECT_EQ(DeviceCallRecorder::Count("SetTextureStageState", D3DTSS_MAGFILTER), 1u);
    EXPECT_EQ(DeviceCallRecorder::Calls().front().second, D3DTFG_ANISOTROPIC);

    // Colours are clamped before packing.
    EXPECT_EQ(Nerovane::PackColour({1.5f, -0.2f, 0.5f, 1.0f}), 0xFFFF007Fu);
}

TEST_F(RenderSystemD3D7, FullScreenLossIsRestoredByRefresh)
{
    RenderSystem_D3D7& renderer = Make("640x480x32", true);
    window.fullScreen = true;
    DrawFrame(renderer, {0.0f, 0.0f, 1.0f, 1.0f});
    // Blue sits in the lowest byte of a 32-bit pixel, so a clear to pure blue reads as 0x000000FF
    // and the later red one as 0x00FF0000.
    EXPECT_EQ(FirstPixel(session->Backend().LastFrames().back()), 0x000000FFu);

    Platform::SetExclusiveModeTaken(true);
    // The count is taken before the draw, so an equal count afterwards proves that SwapBuffers
    // presented nothing while the renderer was not ready.
    const auto presented = session->Backend().PresentedFrames();
    DrawFrame(renderer, {1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_FALSE(renderer.ready);
    // Losing exclusive mode leaves the display mode itself alone, so the surfaces can be restored
    // in place and no reset is asked for.
    EXPECT_FALSE(renderer.resetNeeded);
    EXPECT_EQ(session->Backend().PresentedFrames(), presented);

    Platform::SetExclusiveModeTaken(false);
    // The same call that failed to present now succeeds with no extra step: Refresh restores the
    // surfaces and the frame goes on in red.
    DrawFrame(renderer, {1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_TRUE(renderer.ready);
    EXPECT_EQ(FirstPixel(session->Backend().LastFrames().back()), 0x00FF0000u);
}

TEST_F(RenderSystemD3D7, AWindowedModeChangeIsHandledByAReset)
{
    RenderSystem_D3D7& renderer = Make("800x600x32");
    DrawFrame(renderer, {0.0f, 1.0f, 0.0f, 1.0f});
    // The structure is zeroed, then dmSize tells Windows its layout and dmFields names the members
    // that count; values whose flag is absent would be ignored.
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = 1024;
    mode.dmPelsHeight = 768;
    mode.dmBitsPerPel = 16;
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
    ASSERT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    // Surfaces made in another display mode cannot be restored, so Refresh asks for a reset here.
    // It leaves the reset to the game, which is why ready stays false until Reset is called.
    renderer.Refresh();
    EXPECT_FALSE(renderer.ready);
    EXPECT_TRUE(renderer.resetNeeded);
    EXPECT_TRUE(renderer.modeChanged);
    // The game resets with bit 0 only.
    settings.videoMode = "800x600x16";
    // Reset chooses the mode again from the settings, so the text has to name the new depth
    // beforehand; the device then runs at 16 bits.
    renderer.Reset(1);
    EXPECT_TRUE(Logged("Reseting Direct3D device:"));
    EXPECT_TRUE(renderer.ready);
    EXPECT_FALSE(renderer.resetNeeded);
    EXPECT_EQ(Mode(renderer).bitsPerPixel, 16u);
    DrawFrame(renderer, {1.0f, 1.0f, 1.0f, 1.0f});
    const Platform::CapturedFrame& frame = session->Backend().LastFrames().back();
    EXPECT_EQ(frame.format, Platform::PixelFormat::R5G6B5);
    // White in R5G6B5 is 0xFFFF, so its first byte is 0xFF whichever byte comes first in memory.
    EXPECT_EQ(frame.pixels[0], 0xFF);
    EXPECT_FALSE(Logged("still referenced"));
}

// The request compares the mode that the setting would select with the active one. An unchanged
// 800x600x32 needs no reset, though modeChanged is set all the same; "desktop" means full screen
// at 1024x768 and does need one.
TEST_F(RenderSystemD3D7, RequestModeChangeComparesTheActiveMode)
{
    RenderSystem_D3D7& renderer = Make("800x600x32");
    renderer.RequestModeChange();
    EXPECT_FALSE(renderer.resetNeeded);
    EXPECT_TRUE(renderer.modeChanged);
    settings.videoMode = "desktop";
    renderer.RequestModeChange();
    EXPECT_TRUE(renderer.resetNeeded);
}

TEST_F(RenderSystemD3D7, TheScreenshotMatchesItsReference)
{
    RenderSystem_D3D7& renderer = Make("640x480x32");
    renderer.clearColour = {0.25f, 0.5f, 0.75f, 1.0f};
    renderer.BeginScene();
    // A rectangle cleared on the device itself, so that orientation shows.
    D3DRECT corner{0, 0, 64, 32};
    // The rectangle is cleared after BeginScene because the scene's own clear would paint over it.
    // Its right and bottom edges are exclusive, so it covers columns 0 to 63 and rows 0 to 31.
    ASSERT_EQ(renderer.device->Clear(1, &corner, D3DCLEAR_TARGET, 0x00FF8000, 1.0f, 0), D3D_OK);
    renderer.EndScene();
    Nerovane::Image image;
    renderer.TakeScreenshot(image);
    ASSERT_EQ(image.width, 640u);
    ASSERT_EQ(image.bitsPerPixel, 32u);
    // Rows bottom-up: the corner is at the top of the picture, the last rows of the image.
    const std::uint8_t* top = image.Row(479);
    // Image pixels run red, green, blue, alpha, so 0x00FF8000 reads as FF, 80. The alpha is 255
    // although the cleared value has none: a capture comes out opaque.
    EXPECT_EQ(top[0], 0xFF);
    EXPECT_EQ(top[1], 0x80);
    EXPECT_EQ(top[3], 255);
    TestSupport::RgbImage rgb;
    // Each fourth pixel in both directions is kept, which shrinks 640x480 to 160x120 and keeps the
    // reference picture small.
    rgb.width = 160;
    rgb.height = 120;
    for (int y = 0; y < rgb.height; ++y)
        for (int x = 0; x < rgb.width; ++x)
        {
            // Counting down from row 479 turns the bottom-up image into a top-down one: y = 0
            // reads row 479 and y = 119 reads row 3. Four pixels of four bytes make the step of
            // 16.
            const std::uint8_t* p = image.Row(479 - std::uint32_t(y) * 4) + std::size_t(x) * 16;
            rgb.pixels.insert(rgb.pixels.end(), p, p + 3);
        }
    EXPECT_TRUE(TestSupport::MatchesReference("render", "screenshot_corner", rgb));

    // A failed capture is opaque white.
    Platform::FailureInjection::Arm("IDirectDraw7::CreateSurface", 1);
    // The image still holds the earlier picture, whose red at row 0 was about a quarter of full,
    // so 255 there shows that the failed capture overwrote it.
    renderer.TakeScreenshot(image);
    EXPECT_EQ(image.Row(0)[0], 255);
    EXPECT_EQ(image.Row(0)[3], 255);
}

TEST_F(RenderSystemD3D7, TheFullScreenCaptureIsCroppedAtTheBars)
{
    RenderSystem_D3D7& renderer = Make("640x480x32", true);
    // At 16:9 a 4:3 picture fills three quarters of the width: 480 of 640 columns, with 80 left
    // over on each side.
    window.aspect = 16.0f / 9.0f;
    renderer.clearColour = {0.0f, 0.0f, 0.0f, 1.0f};
    renderer.BeginScene();
    // The 4:3 area between the bars: 80 pixels each side at 640 wide.
    D3DRECT inside{80, 0, 560, 480};
    ASSERT_EQ(renderer.device->Clear(1, &inside, D3DCLEAR_TARGET, 0x00FFFFFF, 1.0f, 0), D3D_OK);
    renderer.EndScene();
    Nerovane::Image image;
    renderer.TakeScreenshot(image);
    // Columns 0 and 639 would be black if the bars were kept. White at both edges of a row still
    // 640 wide shows that the inner 480 columns were stretched over the whole image.
    for (const std::uint32_t x : {0u, 320u, 639u})
        EXPECT_EQ(image.Row(240)[x * 4], 255) << x;
}

TEST(RenderSystemResults, TheReporterQuotesDirectDrawAndNumbersTheRest)
{
    EXPECT_EQ(Nerovane::DirectDrawResultText(DDERR_WRONGMODE),
              "This surface cannot be restored because it was created in a different mode.");
    EXPECT_EQ(Nerovane::DirectDrawResultText(DDERR_ALREADYINITIALIZED), "The object has already been initialized.");
    // A Direct3D code is not among the DirectDraw texts, so it is reported by number.
    EXPECT_EQ(Nerovane::DirectDrawResultText(D3DERR_SCENE_IN_SCENE), "Unknown error (Code: -2005531902)");
    // The number is printed as a signed 32-bit value: 0x80001234 is 2147488308, and subtracting
    // 4294967296 gives -2147478988.
    EXPECT_EQ(Nerovane::DirectDrawResultText(static_cast<HRESULT>(0x80001234u)),
              "Unknown error (Code: -2147478988)");
}

namespace
{

// Takes 24 or 32 bits. The alpha byte is copied at 32 bits and left out at 24; a larger depth
// would read past the four bytes of a colour.
std::unique_ptr<Nerovane::Image> Picture(std::uint32_t bits)
{
    // 2 x 2: red, green / blue, white (rows bottom-up).
    auto image = std::make_unique<Nerovane::Image>();
    image->Create(2, 2, bits, true, 0);
    const std::uint8_t colours[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 128}};
    // Pixels are written without padding between the rows, at offsets 0, 3, 6 and 9 for 24 bits or
    // 0, 4, 8 and 12 for 32 bits.
    for (std::uint32_t i = 0; i < 4; ++i)
        std::memcpy(image->pixels.get() + i * bits / 8, colours[i], bits / 8);
    return image;
}

/// A textured quad over the whole target through the device, point-sampled.
void DrawQuad(RenderSystem_D3D7& renderer)
{
    const Nerovane::ModeInfo& mode = *renderer.ActiveMode();
    const float w = float(mode.width);
    const float h = float(mode.height);
    // The matrix lets vertices be given in pixels: x = 0 maps to -1 and x = w to 1, while y = 0
    // maps to 1 and y = h to -1, as screen rows count downwards.
    D3DMATRIX projection{};
    projection._11 = 2.0f / w;
    projection._22 = -2.0f / h;
    projection._33 = 1.0f;
    projection._41 = -1.0f;
    projection._42 = 1.0f;
    projection._44 = 1.0f;
    renderer.device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);
    // Point sampling keeps the four texels unmixed, so the corners read back as exact colours. The
    // stage value is stored first because the update method sends what is stored.
    renderer.stageFilters[0] = Nerovane::TextureFilterPoint;
    renderer.UpdateTextureFilter(0);
    // x, y, z, normal, u, v; the engine's view (identity) turns -z into +z for the device.
    float vertices[4][8] = {{0, 0, -0.5f, 0, 0, 1, 0, 1},
                            {w, 0, -0.5f, 0, 0, 1, 1, 1},
                            {0, h, -0.5f, 0, 0, 1, 0, 0},
                            {w, h, -0.5f, 0, 0, 1, 1, 0}};
    // As a strip, four indices make the two triangles that cover the target.
    WORD indices[4] = {0, 1, 2, 3};
    renderer.BeginScene();
    EXPECT_EQ(renderer.device->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1,
                                                    vertices, 4, indices, 4, 0),
              D3D_OK);
    renderer.EndScene();
}

} // namespace

TEST_F(RenderSystemD3D7, TexturesDroppedAtAResetRebuildAtTheirNextBind)
{
    RenderSystem_D3D7& renderer = Make("640x480x32");
    std::unique_ptr<Nerovane::Texture2D> created =
        renderer.CreateTexture("picture", Picture(24), nullptr, false, false);
    auto& texture = static_cast<Nerovane::Texture2D_D3D7&>(*created);
    ASSERT_NE(texture.surface, nullptr);
    // Two by two texels at four bytes each: on a 32-bit display the 24-bit picture is held in a
    // 32-bit surface.
    EXPECT_EQ(texture.memorySize, 16u);
    renderer.stageTextures[0] = &texture;
    renderer.UpdateTexture(0);
    DrawQuad(renderer);
    Nerovane::Image shot;
    renderer.TakeScreenshot(shot);
    // The picture's bottom row (v = 0 samples row 0) lands at the bottom of the screen.
    EXPECT_EQ(shot.Row(0)[0], 255);
    // Zero green separates the red texel from the white one, which has full red as well.
    EXPECT_EQ(shot.Row(0)[1], 0);
    EXPECT_EQ(shot.Row(479)[4 * 639 + 1], 255);

    // A windowed display change: the game's reset drops the surface; the next bind builds it again.
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = 800;
    mode.dmPelsHeight = 600;
    mode.dmBitsPerPel = 16;
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
    ASSERT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    // Refresh only flags the change. The texture keeps its surface until Reset drops it.
    renderer.Refresh();
    ASSERT_TRUE(renderer.resetNeeded);
    settings.videoMode = "640x480x16";
    renderer.Reset(1);
    // Only the surface is gone: the texture object survives and can build a new one from its
    // picture. The stage is emptied too, so nothing stays bound to the released surface.
    EXPECT_EQ(texture.surface, nullptr);
    EXPECT_EQ(renderer.stageTextures[0], nullptr);
    renderer.stageTextures[0] = &texture;
    // Binding is where a texture without a surface gets one, in a format suited to the display
    // mode of that moment.
    renderer.UpdateTexture(0);
    ASSERT_NE(texture.surface, nullptr);
    // On a 16-bit display a 24-bit picture becomes RGB565.
    DDPIXELFORMAT format{};
    format.dwSize = sizeof format;
    texture.surface->GetPixelFormat(&format);
    EXPECT_EQ(format.dwRGBBitCount, 16u);
    EXPECT_EQ(format.dwRBitMask, 0xF800u);
    DrawQuad(renderer);
    renderer.TakeScreenshot(shot);
    // A capture from a 16-bit screen is stored at 24 bits, so the column offset below uses three
    // bytes per pixel where the earlier one used four.
    EXPECT_EQ(shot.bitsPerPixel, 24u);
    EXPECT_EQ(shot.Row(0)[0], 255);
    EXPECT_EQ(shot.Row(479)[3 * 639 + 1], 255);

    // Releasing the surface unbinds it from the stage; destroying the texture leaves the list.
    texture.ReleaseSurface();
    EXPECT_EQ(renderer.stageTextures[0], nullptr);
    // The texture is destroyed while the renderer is alive, since it has to take itself out of the
    // renderer's list.
    created.reset();
    EXPECT_TRUE(renderer.textures.empty());
}

TEST_F(RenderSystemD3D7, TheTextureFormatSearchSkipsWhatItCannotUse)
{
    // Devices without ARGB8888 in their set: the search takes the first usable 32-bit format, then 16-bit,
    // passing over luminance, bump-map, FourCC and ARGB4444 formats, with alpha exactly for 32-bit pictures
    // (the rasterizer samples no other 32-bit format, so the searches here end at 16 bits).
    const struct
    {
        const char* name;
        std::vector<DDPIXELFORMAT> formats;
        std::uint32_t pictureBits;
        DWORD chosenBits;
        DWORD chosenRedMask;
    } cases[] = {
        {"24-bit: the first 16-bit format without alpha",
         {GraphicsMachine::Luminance8(), GraphicsMachine::BumpDuDv88(), GraphicsMachine::FourCC(FOURCC_DXT1),
          GraphicsMachine::Argb4444(), GraphicsMachine::Rgb565()},
         24, 16, 0xF800},
        {"32-bit: ARGB4444 is never searched", {GraphicsMachine::Argb4444(), GraphicsMachine::Rgb565()}, 32, 0, 0},
    };
    // A chosenBits of 0 marks a case that must end in the fatal error.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GraphicsMachine machine = GraphicsMachine::Default();
        // Every device of the adapter gets the same formats, so the result does not depend on
        // which device the renderer picks.
        for (Platform::GraphicsDevice& device : machine.adapters[0].devices)
            device.textureFormats = c.formats;
        GraphicsMachine::Configure(machine);
        RenderSystem_D3D7& renderer = Make("640x480x32");
        if (c.chosenBits == 0)
        {
            EXPECT_THROW(renderer.CreateTexture("picture", Picture(c.pictureBits), nullptr, false, false), FatalError);
            EXPECT_TRUE(Logged("Direct3D Subsystem (Texture2D_D3D7::CreateSurface): Failed to find texture format"));
            continue;
        }
        // The texture belongs to this pass of the loop, so it is gone before the next Make
        // replaces the renderer that lists it.
        std::unique_ptr<Nerovane::Texture2D> created =
            renderer.CreateTexture("picture", Picture(c.pictureBits), nullptr, false, false);
        auto& texture = static_cast<Nerovane::Texture2D_D3D7&>(*created);
        ASSERT_NE(texture.surface, nullptr) << LogText();
        DDPIXELFORMAT format{};
        format.dwSize = sizeof format;
        texture.surface->GetPixelFormat(&format);
        EXPECT_EQ(format.dwRGBBitCount, c.chosenBits);
        EXPECT_EQ(format.dwRBitMask, c.chosenRedMask);
    }
    EXPECT_TRUE(this->renderer->textures.empty()) << "a texture whose creation failed left the live list";
}

TEST(GeometryBuffers, IndexWidthRangesAndColourPacking)
{
    // The width follows from the number of indices: 65535 still uses 16-bit entries and 65536
    // switches to 32-bit ones.
    EXPECT_FALSE(Nerovane::IndexBuffer_D3D7(65535, 0).wide);
    EXPECT_TRUE(Nerovane::IndexBuffer_D3D7(65536, 0).wide);
    Nerovane::IndexBuffer_D3D7 indices(3, 0);
    const std::uint16_t values[3] = {7, 3, 9};
    std::memcpy(indices.Lock(0, 3), values, sizeof values);
    indices.Unlock();
    // Unlock merely marks the range as out of date; UpdateIndexRange then scans the indices. For
    // 7, 3 and 9 the lowest is 3 and the range spans 9 - 3 + 1 = 7 vertices.
    EXPECT_TRUE(indices.rangeStale);
    indices.UpdateIndexRange();
    EXPECT_EQ(indices.lowestIndex, 3u);
    EXPECT_EQ(indices.rangeCount, 7u);

    Nerovane::VertexBuffer_D3D7 plain(0, false, 2);
    // Half intensity, 127.5, becomes 0x80 here but 0x7F in PackColour, so the two packings are not
    // interchangeable.
    EXPECT_EQ(plain.RGBAToColor(1.5f, -0.2f, 0.5f, 1.0f), 0xFFFF0080u);
    // Only the top byte, the alpha, is replaced; the other three pass through.
    EXPECT_EQ(plain.SetColorAlpha(0x12345678u, 0.0f), 0x00345678u);
}

TEST_F(RenderSystemD3D7, BuffersDrawThroughTheRendererWideOnesToo)
{
    RenderSystem_D3D7& renderer = Make("640x480x32");
    // A plain buffer converted to one with colours: the colours are opaque white.
    Nerovane::VertexBuffer_D3D7 plain(0, false, 4);
    const float corners[4][2] = {{0, 0}, {640, 0}, {0, 480}, {640, 480}};
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        // Position, normal and texture coordinates, eight floats in all, which is the layout of a
        // vertex without colour.
        const float vertex[8] = {corners[i][0], corners[i][1], -0.5f, 0, 0, 1, 0, 0};
        std::memcpy(plain.Vertex(i), vertex, sizeof vertex);
    }
    std::unique_ptr<Nerovane::VertexBuffer> coloured = renderer.CreateVertexBuffer(0, true, plain);
    std::uint32_t colour = 0;
    // The colour lies after the position and the normal, six floats or 24 bytes into the vertex.
    std::memcpy(&colour, coloured->Vertex(3) + 24, 4);
    EXPECT_EQ(colour, 0xFFFFFFFFu);
    coloured->SetColor(0.0f, 1.0f, 0.0f, 1.0f);

    D3DMATRIX projection{};
    projection._11 = 2.0f / 640.0f;
    projection._22 = -2.0f / 480.0f;
    projection._33 = 1.0f;
    projection._41 = -1.0f;
    projection._42 = 1.0f;
    projection._44 = 1.0f;
    renderer.device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);

    std::uint32_t centre[2] = {};
    // The second count is above 65535, which forces the wide index buffer.
    for (const std::uint32_t count : {4u, 70000u})
    {
        std::unique_ptr<Nerovane::IndexBuffer> indices = renderer.CreateIndexBuffer(0, count);
        std::byte* data = indices->Lock(0, count);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            // After the first four, every index is 3, so the extra triangles have no area and both
            // draws must give the same picture.
            const std::uint32_t index = std::min(i, 3u);
            if (indices->wide)
                std::memcpy(data + i * 4, &index, 4);
            else
            {
                const auto narrow = std::uint16_t(index);
                std::memcpy(data + i * 2, &narrow, 2);
            }
        }
        indices->Unlock();
        renderer.clearColour = {0.0f, 0.0f, 0.0f, 1.0f};
        renderer.BeginScene();
        // A strip has two triangles fewer than it has indices: 4 indices give 2 triangles and
        // 70000 give 69998.
        renderer.DrawIndexedPrimitive(true, *indices, *coloured, count - 2);
        renderer.EndScene();
        Nerovane::Image shot;
        renderer.TakeScreenshot(shot);
        std::memcpy(&centre[count == 4 ? 0 : 1], shot.Row(240) + 320 * 4, 4);
    }
    EXPECT_EQ(centre[0], centre[1]);
    EXPECT_EQ(centre[0] & 0xFFFFFFu, 0x00FF00u);

    // A draw that reaches past its buffers is refused.
    std::unique_ptr<Nerovane::IndexBuffer> small = renderer.CreateIndexBuffer(0, 3u);
    renderer.BeginScene();
    // Five triangles need at least seven indices even as a strip, and this buffer holds three.
    renderer.DrawIndexedPrimitive(false, *small, *coloured, 5);
    renderer.EndScene();
    EXPECT_TRUE(Logged("RenderSystem_D3D7::DrawIndexedPrimitive: the draw reaches past its buffers"));
}

TEST_F(RenderSystemD3D7, TheRendererSeesTheConfiguredMachine)
{
    // Only the primary driver is usable: the secondary card's hardware device is never chosen.
    Platform::GraphicsDevice software = GraphicsMachine::SoftwareDevice();
    software.maxSimultaneousTextures = 1;
    software.maxTextureWidth = 256;
    software.maxTextureHeight = 512;
    software.textureFormats = {GraphicsMachine::Luminance8(), GraphicsMachine::Rgb565()};
    Platform::GraphicsAdapter primary;
    // The primary adapter offers a reference device and a limited software device. The software
    // one is taken, so the small limits set above are those the renderer must report.
    primary.devices = {GraphicsMachine::ReferenceDevice(), software};
    Platform::GraphicsAdapter secondary;
    secondary.guid = GUID{0x1, 0x2, 0x3, {4, 5, 6, 7, 8, 9, 10, 11}};
    secondary.devices = {GraphicsMachine::SoftwareDevice(), GraphicsMachine::TnLHalDevice()};
    GraphicsMachine::Configure({{primary, secondary}});

    RenderSystem_D3D7& renderer = Make("800x600x32");
    ASSERT_EQ(renderer.adapters.size(), 2u);
    // The secondary driver keeps only its hardware device.
    EXPECT_EQ(renderer.adapters[1]->devices.size(), 1u);
    EXPECT_TRUE(Device(renderer).guid == IID_IDirect3DRGBDevice);
    EXPECT_EQ(renderer.currentAdapter, renderer.adapters[0].get());
    // The stage count comes from the device's simultaneous texture limit, and the stage arrays are
    // sized to match it.
    EXPECT_EQ(renderer.stageCount, 1u);
    EXPECT_EQ(renderer.stageTextures.size(), 1u);
    EXPECT_EQ(renderer.maxTextureWidth, 256u);
    EXPECT_EQ(renderer.maxTextureHeight, 512u);
    EXPECT_EQ(renderer.textureFormats, (1u << 0) | (1u << 5));
    // The view handed to texture users carries the same limits as the renderer itself.
    EXPECT_EQ(renderer.TextureDevice().maxTextureWidth, 256u);

    // No usable device at all is fatal.
    this->renderer.reset();
    primary.caps2 = 0;
    // With its capability bits cleared, the primary driver is passed over although it still lists
    // devices, and no second adapter is there to mask that.
    GraphicsMachine::Configure({{primary}});
    EXPECT_THROW(Make("800x600x32"), FatalError);
    EXPECT_TRUE(Logged("RenderSystem_D3D7: Failed to find any compatible Direct3D devices", Nerovane::LevelFatal));
}
