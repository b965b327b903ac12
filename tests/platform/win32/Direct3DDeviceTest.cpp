/// @file
/// The Direct3D 7 device of the stand-in against the rasterizer it drives:
/// the same draw gives the same pixels, wide index lists draw like 16-bit
/// ones, and the recorder sees every call.
#include "DirectDrawFixture.h"

#include "platform/raster/RasterFixture.h"
#include "platform/raster/FrameStatistics.h"
#include "platform/win32/Direct3DDevice.h"

#include <cstring>
#include <vector>

using namespace DirectDrawTesting;
using Platform::GraphicsMachine;

namespace
{

constexpr DWORD kWidth = 64;
constexpr DWORD kHeight = 48;
// This has to describe the bytes that RasterTest::Pack lays out, and to match
// VertexLayout::PositionNormalColourTexture on the reference side: three floats of position, three
// of normal, a packed colour and two texture coordinates, 36 bytes a vertex.
constexpr DWORD kColouredFormat = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// The raw copy relies on both matrices holding sixteen floats in the same row order.
D3DMATRIX ToD3D(const Platform::Raster::Matrix& m)
{
    D3DMATRIX out{};
    std::memcpy(&out, m.m, sizeof out);
    return out;
}

// Taken as 0, 1, 2 and 2, 3, 4, these make two overlapping triangles that share a vertex. The
// first is opaque at depth 0.5; the second rises from there to 0.2 with half alpha at its new
// corners, so it passes a less-than test and blends over the first.
std::vector<RasterTest::TestVertex> Triangles()
{
    return {{3.5f, 2.0f, 0.5f, 0xFFFF0000, 0.0f, 0.0f},  {60.0f, 10.0f, 0.5f, 0xFF00FF00, 1.0f, 0.0f},
            {20.0f, 45.0f, 0.5f, 0xFF0000FF, 0.0f, 1.0f}, {40.0f, 40.0f, 0.2f, 0x80FFFFFF, 1.0f, 1.0f},
            {10.0f, 20.0f, 0.2f, 0x80FFFF00, 0.5f, 0.5f}};
}

/// A 4x4 checker in A8R8G8B8 texels, rows top first.
std::vector<std::uint32_t> Checker()
{
    // Adding i / 4 shifts each row by one texel: texel 3 ends the first row white (3 + 0), and
    // texel 4 starts the next one white too (4 + 1 = 5). The darker texel has a different value in
    // each colour channel, so swapped channels would change the picture.
    std::vector<std::uint32_t> texels(16);
    for (int i = 0; i < 16; ++i)
        texels[std::size_t(i)] = ((i + i / 4) % 2) != 0 ? 0xFFFFFFFFu : 0x80204080u;
    return texels;
}

} // namespace

using Direct3DDevice = DirectDrawFixture;

TEST_F(Direct3DDevice, ATriangleThroughTheDeviceMatchesTheRasterizer)
{
    // Sixteen bits without stencil, to agree with the D16 surface of the reference below.
    const DDPIXELFORMAT depthFormat = GraphicsMachine::Depth(16, 0);
    Screen screen = MakeScreen(false, IID_IDirect3DHALDevice, &depthFormat, kWidth, kHeight);
    ASSERT_NE(screen.device, nullptr);
    IDirect3DDevice7* device = screen.device;

    DDSURFACEDESC2 textureDesc = TextureDesc(4, 4, GraphicsMachine::Argb8888());
    IDirectDrawSurface7* texture = nullptr;
    ASSERT_EQ(screen.directDraw->CreateSurface(&textureDesc, &texture, nullptr), DD_OK);
    DDSURFACEDESC2 lock{};
    lock.dwSize = sizeof lock;
    ASSERT_EQ(texture->Lock(nullptr, &lock, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr), DD_OK);
    const std::vector<std::uint32_t> texels = Checker();
    // Rows are placed by the locked pitch, which may be more than the 16 bytes of texels each one
    // holds.
    for (int row = 0; row < 4; ++row)
        std::memcpy(static_cast<std::uint8_t*>(lock.lpSurface) + row * lock.lPitch, &texels[std::size_t(row) * 4], 16);
    ASSERT_EQ(texture->Unlock(nullptr), DD_OK);

    const std::vector<std::byte> vertices = RasterTest::Pack(Triangles());
    std::vector<WORD> indices = {0, 1, 2, 2, 3, 4};
    D3DMATRIX projection = ToD3D(RasterTest::PixelProjection(int(kWidth), int(kHeight)));

    // Through the device interface.
    ASSERT_EQ(device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection), D3D_OK);
    ASSERT_EQ(device->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE), D3D_OK);
    // The two triangles wind in opposite directions on the screen, so culling either side would
    // lose one of them.
    ASSERT_EQ(device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE), D3D_OK);
    ASSERT_EQ(device->SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_TRUE), D3D_OK);
    ASSERT_EQ(device->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_LESS), D3D_OK);
    ASSERT_EQ(device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE), D3D_OK);
    ASSERT_EQ(device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA), D3D_OK);
    ASSERT_EQ(device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA), D3D_OK);
    ASSERT_EQ(device->SetTexture(0, texture), D3D_OK);
    ASSERT_EQ(device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR), D3D_OK);
    ASSERT_EQ(device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR), D3D_OK);
    ASSERT_EQ(device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP), D3D_OK);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00203040, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kColouredFormat,
                                           const_cast<std::byte*>(vertices.data()), 5, indices.data(), 6, 0),
              D3D_OK);
    ASSERT_EQ(device->EndScene(), D3D_OK);

    // Straight on the rasterizer, with the same states.
    using namespace Platform::Raster;
    ColourSurface target(int(kWidth), int(kHeight), ColourFormat::X8R8G8B8);
    DepthSurface depth(int(kWidth), int(kHeight), DepthFormat::D16);
    Texture rasterTexture(4, 4, 1);
    rasterTexture.WriteLevel(0, TextureFormat::A8R8G8B8, std::as_bytes(std::span(texels)), 16);
    Device reference(1);
    reference.SetRenderTarget(&target);
    reference.SetDepthStencil(&depth);
    reference.SetTransform(TransformKind::Projection, RasterTest::PixelProjection(int(kWidth), int(kHeight)));
    // These states have to mirror the calls made on the device. What is set on one side only, such
    // as the depth test, or on neither, such as the V addressing, rests on the defaults agreeing,
    // so a changed default can make the pictures differ.
    reference.States().lighting = false;
    reference.States().cull = Cull::None;
    reference.States().depthCompare = Compare::Less;
    reference.States().blendEnable = true;
    reference.States().sourceBlend = BlendFactor::SourceAlpha;
    reference.States().destinationBlend = BlendFactor::InverseSourceAlpha;
    reference.Stage(0).texture = &rasterTexture;
    reference.Stage(0).magFilter = TextureFilter::Linear;
    reference.Stage(0).minFilter = TextureFilter::Linear;
    reference.Stage(0).addressU = TextureAddress::Clamp;
    reference.Clear(ClearColour | ClearDepth, 0x00203040, 1.0f, 0);
    std::vector<std::uint16_t> rasterIndices(indices.begin(), indices.end());
    reference.DrawIndexed(Primitive::TriangleList, VertexLayout::PositionNormalColourTexture, vertices, rasterIndices);

    // One reference is left because the texture is still bound to stage 0; it goes when the device
    // does.
    ASSERT_EQ(texture->Release(), 1u);
    ASSERT_EQ(screen.back->Lock(nullptr, &lock, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), DD_OK);
    int differing = 0;
    int drawn = 0;
    for (DWORD y = 0; y < kHeight; ++y)
    {
        // Pixels are compared as whole 32-bit words, so the unused top byte has to equal the one
        // ReadRgb returns, not just the colour.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<std::uint8_t*>(lock.lpSurface) +
                                                                 y * DWORD(lock.lPitch));
        for (DWORD x = 0; x < kWidth; ++x)
        {
            differing += row[x] != target.ReadRgb(int(x), int(y)) ? 1 : 0;
            drawn += row[x] != 0x00203040 ? 1 : 0;
        }
    }
    screen.back->Unlock(nullptr);
    EXPECT_EQ(differing, 0);
    // Two blank pictures would match too. The first triangle alone covers about 1149 pixels, so
    // 500 leaves room while still proving that something was drawn.
    EXPECT_GT(drawn, 500);
    EXPECT_EQ(screen.Release().device, 0u);
}

TEST_F(Direct3DDevice, WideIndexListsDrawLikeShortOnes)
{
    Screen screen = MakeScreen(false, IID_IDirect3DTnLHalDevice, nullptr, kWidth, kHeight);
    ASSERT_NE(screen.device, nullptr);
    IDirect3DDevice7* device = screen.device;
    D3DMATRIX projection = ToD3D(RasterTest::PixelProjection(int(kWidth), int(kHeight)));
    device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);
    device->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    const std::vector<std::byte> vertices = RasterTest::Pack(Triangles());
    // A strip with more than 65535 indices: one visible triangle, then degenerate repeats.
    std::vector<DWORD> wide(70000, 2);
    wide[0] = 0;
    wide[1] = 1;
    wide[2] = 2;
    WORD shortIndices[3] = {0, 1, 2};

    std::vector<std::uint32_t> pictures[2];
    for (int pass = 0; pass < 2; ++pass)
    {
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        // Both passes share one back buffer, so without this clear the second picture could pass
        // on the pixels of the first.
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
        auto* data = const_cast<std::byte*>(vertices.data());
        const HRESULT result =
            pass == 0 ? device->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, kColouredFormat, data, 5, shortIndices, 3, 0)
                      : Platform::DrawIndexedPrimitive32(device, D3DPT_TRIANGLESTRIP, kColouredFormat, data, 5,
                                                         wide.data(), DWORD(wide.size()), 0);
        ASSERT_EQ(result, D3D_OK);
        ASSERT_EQ(device->EndScene(), D3D_OK);
        DDSURFACEDESC2 lock{};
        lock.dwSize = sizeof lock;
        ASSERT_EQ(screen.back->Lock(nullptr, &lock, DDLOCK_READONLY, nullptr), DD_OK);
        for (DWORD y = 0; y < kHeight; ++y)
        {
            const auto* row = static_cast<std::uint8_t*>(lock.lpSurface) + y * DWORD(lock.lPitch);
            // Only the visible width is copied, which keeps any padding at the end of a row out of
            // the comparison.
            pictures[pass].insert(pictures[pass].end(), reinterpret_cast<const std::uint32_t*>(row),
                                  reinterpret_cast<const std::uint32_t*>(row) + kWidth);
        }
        screen.back->Unlock(nullptr);
    }
    EXPECT_EQ(pictures[0], pictures[1]);
    // The clear colour is 0, so a count of 64 * 48 = 3072 zeros would mean that neither pass drew
    // anything.
    EXPECT_NE(std::count(pictures[0].begin(), pictures[0].end(), 0u), std::ptrdiff_t(kWidth * kHeight));
    screen.Release();
}

TEST_F(Direct3DDevice, SceneRulesAndTheRecorder)
{
    Screen screen = MakeScreen(false);
    ASSERT_NE(screen.device, nullptr);
    IDirect3DDevice7* device = screen.device;
    Platform::DeviceCallRecorder::Start();
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CW);
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRENDERSTATE_LIGHTING, TRUE);
    device->SetTextureStageState(1, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
    EXPECT_EQ(Platform::DeviceCallRecorder::Count("SetRenderState"), 3u);
    EXPECT_EQ(Platform::DeviceCallRecorder::Count("SetRenderState", D3DRENDERSTATE_CULLMODE), 2u);
    // The key of a stage state is the stage times 256 plus the state, so 256 here stands for stage
    // 1.
    EXPECT_EQ(Platform::DeviceCallRecorder::Count("SetTextureStageState", 256u + D3DTSS_ADDRESSU), 1u);
    DWORD value = 0;
    ASSERT_EQ(device->GetRenderState(D3DRENDERSTATE_CULLMODE, &value), D3D_OK);
    EXPECT_EQ(value, D3DCULL_CCW);

    // Eight floats are exactly one vertex of the format below: position, normal and one pair of
    // texture coordinates, with no colour.
    float vertex[8] = {};
    WORD indices[3] = {0, 0, 0};
    const DWORD format = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, format, vertex, 1, indices, 3, 0),
              D3DERR_SCENE_NOT_IN_SCENE);
    EXPECT_EQ(device->EndScene(), D3DERR_SCENE_NOT_IN_SCENE);
    // The refused EndScene above leaves no scene open, so this one succeeds. The scene must be
    // open from here on for the next draws to be turned down for their own arguments and not for
    // the missing scene.
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    EXPECT_EQ(device->BeginScene(), D3DERR_SCENE_IN_SCENE);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_LINELIST, format, vertex, 1, indices, 2, 0),
              D3DERR_INVALIDPRIMITIVETYPE);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_XYZRHW, vertex, 1, indices, 3, 0),
              D3DERR_INVALIDVERTEXTYPE);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, format, nullptr, 1, indices, 3, 0),
              DDERR_INVALIDPARAMS);
    // An index past the vertices is skipped, not read.
    WORD outside[3] = {0, 7, 65535};
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, format, vertex, 1, outside, 3, 0), D3D_OK);
    EXPECT_EQ(device->EndScene(), D3D_OK);
    // The four refused draws count as well as the one that succeeded: the recorder counts calls,
    // not results.
    EXPECT_EQ(Platform::DeviceCallRecorder::Count("DrawIndexedPrimitive"), 5u);
    screen.Release();
}

namespace
{

// A failed ASSERT returns from this helper alone, and the calling test runs on with the failure
// recorded.
void FillTexture(IDirectDrawSurface7* texture, std::uint32_t argb)
{
    DDSURFACEDESC2 lock{};
    lock.dwSize = sizeof lock;
    ASSERT_EQ(texture->Lock(nullptr, &lock, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr), DD_OK);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            std::memcpy(static_cast<std::uint8_t*>(lock.lpSurface) + row * lock.lPitch + column * 4, &argb, 4);
    ASSERT_EQ(texture->Unlock(nullptr), DD_OK);
}

void DrawQuad(IDirect3DDevice7* device, float x0, float y0, float x1, float y1)
{
    // White vertices let the texture's colour through unchanged. This memory is gone when the
    // function returns, while the pixels may be drawn only at the scene's end, so the device
    // cannot count on reading it later.
    const std::vector<std::byte> vertices = RasterTest::Pack({{x0, y0, 0.5f, 0xFFFFFFFF, 0.0f, 0.0f},
                                                              {x1, y0, 0.5f, 0xFFFFFFFF, 1.0f, 0.0f},
                                                              {x0, y1, 0.5f, 0xFFFFFFFF, 0.0f, 1.0f},
                                                              {x1, y1, 0.5f, 0xFFFFFFFF, 1.0f, 1.0f}});
    // Both triangles wind the same way and meet along the diagonal from 1 to 2. Pixels on that
    // edge must go to just one of them, or the exact count of shaded pixels at the end of the
    // scene test would be too high.
    WORD indices[] = {0, 1, 2, 2, 1, 3};
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kColouredFormat,
                                           const_cast<std::byte*>(vertices.data()), 4, indices, 6, 0),
              D3D_OK);
}

} // namespace

// The device draws a scene's pixels together at its end; whatever touches a surface in between sees the
// scene as if every draw had been done when it was called.
TEST_F(Direct3DDevice, ASceneLooksDrawnAsCalledToLocksTextureChangesReleasesAndPresents)
{
    Screen screen = MakeScreen(false, IID_IDirect3DHALDevice, nullptr, kWidth, kHeight);
    ASSERT_NE(screen.device, nullptr);
    IDirect3DDevice7* device = screen.device;
    DDSURFACEDESC2 textureDesc = TextureDesc(4, 4, GraphicsMachine::Argb8888());
    IDirectDrawSurface7* texture = nullptr;
    ASSERT_EQ(screen.directDraw->CreateSurface(&textureDesc, &texture, nullptr), DD_OK);
    D3DMATRIX projection = ToD3D(RasterTest::PixelProjection(int(kWidth), int(kHeight)));
    ASSERT_EQ(device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection), D3D_OK);
    ASSERT_EQ(device->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE), D3D_OK);
    ASSERT_EQ(device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE), D3D_OK);
    ASSERT_EQ(device->SetTexture(0, texture), D3D_OK);

    // Closes whatever frame was being counted, so that the count read at the end holds this
    // scene's pixels alone.
    Platform::Raster::FrameStatistics::EndFrame();
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0), D3D_OK);
    FillTexture(texture, 0xFFFF0000);
    DrawQuad(device, 0, 0, 32, 40);
    // The red quad may still be waiting to be drawn when its texture turns green; it has to keep
    // the texels it was called with.
    FillTexture(texture, 0xFF00FF00);
    DrawQuad(device, 32, 0, 64, 40);
    // Reading the back buffer in mid-scene must bring out both waiting quads, and the scene has to
    // accept further draws afterwards.
    EXPECT_EQ(PixelAt(screen.back, 10, 20), 0x00FF0000u);
    EXPECT_EQ(PixelAt(screen.back, 50, 20), 0x0000FF00u);
    DrawQuad(device, 0, 40, 64, 48);
    // Unbinding drops the device's reference, so the Release below reaches 0 while the last quad
    // may still be waiting. That quad must nevertheless come out green, as checked after EndScene.
    ASSERT_EQ(device->SetTexture(0, nullptr), D3D_OK);
    EXPECT_EQ(texture->Release(), 0u);
    ASSERT_EQ(device->EndScene(), D3D_OK);

    EXPECT_EQ(PixelAt(screen.back, 10, 44), 0x0000FF00u);
    EXPECT_EQ(PixelAt(screen.back, 10, 20), 0x00FF0000u);
    // Presenting ends the frame's count of shaded pixels: the three quads cover the target once.
    ASSERT_EQ(screen.primary->Blt(nullptr, screen.back, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    // Two quads of 32 * 40 and one of 64 * 8 make 2560 + 512 = 3072, the whole 64 * 48 target.
    // Drawing a waiting quad again after one of the reads above would raise the count, even though
    // the picture stayed the same.
    EXPECT_EQ(Platform::Raster::FrameStatistics::PixelsShadedLastFrame(), kWidth * kHeight);
    EXPECT_EQ(screen.Release().device, 0u);
}
