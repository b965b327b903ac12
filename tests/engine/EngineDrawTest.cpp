// Frames drawn by a whole engine: materials animated by the refresh pass
// under the fake clock, each light type reaching the device, the letterbox
// bars of a 4:3 camera on other desktops, and every device object released
// at shut-down and across a device reset.
#include "engine/Engine.h"

#include "formats/ParticleSystemWriter.h"
#include "formats/TgaWriter.h"
#include "platform/win32/DirectDrawCore.h"
#include "render/Camera.h"
#include "render/CameraManager.h"
#include "render/GeometryAccess.h"
#include "render/Image.h"
#include "render/Light.h"
#include "render/LightManager.h"
#include "render/Model.h"
#include "render/ModelManager.h"
#include "render/ParticleSystem.h"
#include "render/ParticleSystemManager.h"
#include "render/RenderSystem.h"
#include "render/ShaderDescriptor.h"
#include "render/ShaderManager.h"
#include "render/ShaderUser.h"
#include "support/FrameImage.h"
#include "support/HeadlessSession.h"
#include "support/ReferenceImage.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <memory>

using namespace Nerovane;

namespace
{

using Rgb = std::array<std::uint8_t, 3>;

// Every channel in this palette is either 0 or 255, and the tests compare drawn pixels with these
// values exactly, without a tolerance.
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kCyan{0, 255, 255};
constexpr Rgb kMagenta{255, 0, 255};
constexpr Rgb kWhite{255, 255, 255};

/// A TGA picture of `cells` x `cells` solid squares of `size` pixels, colours listed row by row from the top.
std::string CellPicture(std::uint32_t cells, std::uint32_t size, const std::vector<Rgb>& colours)
{
    const std::uint32_t side = cells * size;
    std::vector<std::uint8_t> pixels;
    // Rows bottom-up.
    for (std::uint32_t row = side; row-- > 0;)
        for (std::uint32_t x = 0; x < side; ++x)
        {
            // Maps a pixel to its cell, with rows counted from the top. With 2 cells of 8 pixels,
            // row 10 and x 3 give (10 / 8) * 2 + 3 / 8 = 2, the third colour.
            const Rgb& c = colours[(row / size) * cells + x / size];
            pixels.insert(pixels.end(), c.begin(), c.end());
        }
    Formats::PictureView view;
    view.width = side;
    view.height = side;
    // The view only points at the pixels, so the vector has to stay alive and unchanged until
    // WriteTga returns.
    view.pixels = pixels.data();
    const std::vector<std::uint8_t> bytes = Formats::WriteTga(view);
    // The folder's Write takes a string. Building it from a range keeps zero bytes, which a C
    // string would end at.
    return {bytes.begin(), bytes.end()};
}

/// An overlay quad from (x0, y0) to (x1, y1) in the camera's units, white, textured corner to corner.
Model* OverlayQuad(float x0, float y0, float x1, float y1, const ShaderDescriptor* descriptor, Camera* camera)
{
    constexpr std::uint32_t kFlags = ModelOverlayGroup | ModelFixedDepth | ModelVisible | ModelColours;
    // The model manager makes the quad and the callers do not destroy it. Four indices are enough
    // because the corners are listed in strip order, unlike the grid below, which asks for a
    // triangle list.
    Model* quad = ModelManager::Get()->CreateQuadModel(kFlags, 4, 4, descriptor, camera, false);
    const Vector3 corners[4] = {{x0, y0, 0}, {x0, y1, 0}, {x1, y0, 0}, {x1, y1, 0}};
    // The v coordinate runs against y: corners at y0 take v = 1 and corners at y1 take v = 0.
    // Swapping them would turn the picture upside down and change which atlas row is at the top.
    const Vector2 uvs[4] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    const std::uint32_t white = 0xFFFFFFFFu;
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        SetVertexPosition(*quad->vertexBuffer, i, corners[i]);
        SetVertexTexCoord(*quad->vertexBuffer, i, uvs[i]);
        // The colour is copied as four raw bytes at offset 24 of the vertex. This depends on the
        // vertex layout that the flags select, so a change of flags or layout has to be matched
        // here.
        std::memcpy(quad->vertexBuffer->Vertex(i) + 24, &white, 4);
        SetIndex(*quad->indexBuffer, i, i);
    }
    // Has to follow the loop, because the box is worked out from the positions written there.
    quad->ComputeBoundingBox(quad->box);
    return quad;
}

/// A lit grid of 12 x 12 cells facing the scene camera at depth -5, fine enough for per-vertex lighting.
Model* LitGrid()
{
    constexpr std::uint32_t kCells = 12;
    constexpr std::uint32_t kSide = kCells + 1;
    constexpr std::uint32_t kFlags = ModelSceneGroup | ModelTriangleList | ModelLit | ModelTwoSided | ModelVisible;
    // 13 x 13 = 169 vertices are shared between the cells, and 144 cells of two triangles need 864
    // indices.
    Model* grid =
        ModelManager::Get()->CreateQuadModel(kFlags, kSide * kSide, kCells * kCells * 6, nullptr, nullptr, false);
    for (std::uint32_t y = 0; y < kSide; ++y)
        for (std::uint32_t x = 0; x < kSide; ++x)
        {
            const std::uint32_t v = y * kSide + x;
            // Spreads the vertices over x from -4 to 4 and y from -3 to 3. Column 6 of 0 to 12
            // lands on x = 0, so the grid is centred on the axis.
            SetVertexPosition(*grid->vertexBuffer, v,
                              {-4.0f + 8.0f * float(x) / kCells, -3.0f + 6.0f * float(y) / kCells, -5.0f});
            SetVertexNormal(*grid->vertexBuffer, v, {0.0f, 0.0f, 1.0f});
        }
    // Runs on across all cells, so the index buffer is filled without gaps and ends at exactly
    // 864.
    std::uint32_t i = 0;
    for (std::uint32_t y = 0; y < kCells; ++y)
        for (std::uint32_t x = 0; x < kCells; ++x)
        {
            // The cell in column 1 of row 2 starts at vertex 2 * 13 + 1 = 27. Its triangles are
            // 27, 28, 40 and 28, 41, 40, which share an edge and wind the same way.
            const std::uint32_t corner = y * kSide + x;
            for (const std::uint32_t v : {corner, corner + 1, corner + kSide, corner + 1, corner + kSide + 1,
                                          corner + kSide})
                SetIndex(*grid->indexBuffer, i++, v);
        }
    grid->ComputeBoundingBox(grid->box);
    return grid;
}

/// The renderer's capture (a windowed frame) at full resolution, rows top first.
TestSupport::RgbImage FullCapture()
{
    Image image;
    RenderSystem::Get()->TakeScreenshot(image);
    std::vector<std::uint8_t> topFirst;
    // The screenshot stores its bottom row first, so walking from the last row down to row 0 turns
    // it the right way up. Each row is four bytes a pixel.
    for (std::uint32_t row = image.height; row-- > 0;)
        topFirst.insert(topFirst.end(), image.Row(row), image.Row(row) + std::size_t(image.width) * 4);
    return TestSupport::ShrinkPixels(topFirst.data(), image.width, image.height, 1, false);
}

/// The renderer's capture (a windowed frame), every eighth pixel, rows top first.
TestSupport::RgbImage Capture()
{
    Image image;
    RenderSystem::Get()->TakeScreenshot(image);
    std::vector<std::uint8_t> topFirst;
    for (std::uint32_t row = image.height; row-- > 0;)
        topFirst.insert(topFirst.end(), image.Row(row), image.Row(row) + std::size_t(image.width) * 4);
    // Sampling by eight makes a 640 x 480 frame 80 x 60, so tests divide screen positions by
    // eight: sample (22, 30) belongs to screen position (176, 240).
    return TestSupport::ShrinkPixels(topFirst.data(), image.width, image.height, 8, false);
}

// Both coordinates must lie inside the image, since nothing here checks them. Pixels are three
// bytes: in an image 80 wide, (22, 30) starts at byte (30 * 80 + 22) * 3 = 7266.
Rgb At(const TestSupport::RgbImage& image, int x, int y)
{
    const std::uint8_t* p = &image.pixels[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 3];
    return {p[0], p[1], p[2]};
}

/// A headless desktop, a data folder and an engine over them.
class EngineDrawTest : public ::testing::Test
{
protected:
    // May be called more than once in a test. Each call replaces the desktop and the engine but
    // keeps the folder, so files written earlier are still there. The default step is one sixtieth
    // of a second in nanoseconds.
    void Start(std::uint32_t width, std::uint32_t height, const std::string& ini,
               std::uint64_t frameStep = 16'666'667)
    {
        // The engine goes before the session, because it runs on the desktop that the session
        // provides.
        engine.reset();
        session.reset();
        Platform::HeadlessConfig config;
        config.desktop.mode = {width, height, 32, 60};
        config.frameStepNanoseconds = frameStep;
        config.framesKept = 2;
        session = std::make_unique<Testing::HeadlessSession>(config);
        // The engine reads its settings while it is constructed, so the ini has to be in place
        // before that.
        temp.Write("Nerovane.ini", ini);
        EngineParameters parameters;
        parameters.configFolder = temp.DrivePath();
        parameters.baseFolder = temp.DrivePath();
        engine = std::make_unique<Engine>(parameters);
    }

    // One whole frame. A callback given to SetBeforePresent runs inside it, once the picture is
    // drawn and before it is shown.
    void Frame()
    {
        engine->Update();
        engine->EndFrame();
    }

    // Needs a started engine, since the camera manager belongs to it. Overlay quads lie at z = 0,
    // inside the depth range of -10 to 10, and their coordinates are in units of this width and
    // height.
    Camera* GuiCamera(float width, float height) const
    {
        Camera* gui = CameraManager::Get()->CreateCamera(true);
        gui->orthoWidth = width;
        gui->orthoHeight = height;
        gui->nearPlane = -10.0f;
        gui->farPlane = 10.0f;
        return gui;
    }

    // Takes both down in the order Start uses, while the temporary folder still exists.
    void TearDown() override
    {
        engine.reset();
        session.reset();
    }

    // Declared before the engine, so that destruction in reverse order also ends the engine first.
    std::unique_ptr<Testing::HeadlessSession> session;
    const TestSupport::TempFolder temp;
    std::unique_ptr<Engine> engine;
};

} // namespace

TEST_F(EngineDrawTest, MaterialAnimationsPlayByTheFakeClock)
{
    temp.Write("Data/atlas.tga", CellPicture(2, 8, {kRed, kGreen, kBlue, kYellow}));
    temp.Write("Data/glow0.tga", CellPicture(1, 8, {kCyan}));
    temp.Write("Data/glow1.tga", CellPicture(1, 8, {kMagenta}));
    temp.Write("Data/glow2.tga", CellPicture(1, 8, {kWhite}));
    // A step of 100'000'000 ns makes each frame last 0.1 s, which turns the animation rates below
    // into whole numbers of frames.
    Start(1024, 768, "v_mode 640x480x32\r\n", 100'000'000);
    ASSERT_NE(ShaderManager::Get(), nullptr);

    Camera* gui = GuiCamera(640.0f, 480.0f);
    // Four atlas cells at ten frames a second; three numbered pictures at five.
    const ShaderDescriptor atlas("", ShaderAnimationAtlas, 2, 2, 4, 10.0f, "atlas.tga", true);
    ShaderDescriptor numbered;
    // Only the first picture is named. The other two of the three follow from its number, which is
    // why glow1.tga and glow2.tga were written above.
    numbered.AddStage(ShaderAnimationNumberedColour, "glow0.tga", 0, 1, 1, 3, 5.0f, "", 1);
    const Model* left = OverlayQuad(80, 120, 280, 360, &atlas, gui);
    const Model* right = OverlayQuad(360, 120, 560, 360, &numbered, gui);
    ASSERT_NE(left->shaderUser, nullptr) << "models made in the engine get their materials";
    ASSERT_NE(right->shaderUser, nullptr);

    std::map<int, TestSupport::RgbImage> frames;
    int frame = 0;
    // The callback holds the counter by reference, so each capture is filed under the frame being
    // drawn. Both locals have to outlive the last frame that runs with this callback.
    engine->SetBeforePresent([&frames, &frame] { frames[frame] = Capture(); });
    // Eight frames show the four atlas cells twice and take the numbered stage past its first
    // loop, which needs six.
    for (; frame < 8; ++frame)
        Frame();

    // Each engine frame lasts 0.1 s: the atlas moves one cell a frame, the numbered stage one picture every
    // second frame; both loop.
    const Rgb atlasCells[4] = {kRed, kGreen, kBlue, kYellow};
    const Rgb pictures[3] = {kCyan, kMagenta, kWhite};
    for (const auto& [index, image] : frames)
    {
        SCOPED_TRACE(index);
        // Frame 5 expects atlas cell 5 % 4 = 1, green, and picture (5 / 2) % 3 = 2, white. The
        // sample columns 22 and 57 are screen x 176 and 456, well inside the left and the right
        // quad.
        EXPECT_EQ(At(image, 22, 30), atlasCells[index % 4]);
        EXPECT_EQ(At(image, 57, 30), pictures[(index / 2) % 3]);
    }
    // The at() calls throw if no capture was taken, a case in which the loop above would have had
    // nothing to check.
    EXPECT_TRUE(TestSupport::MatchesReference("engine", "material_frame_1", frames.at(1)));
    EXPECT_TRUE(TestSupport::MatchesReference("engine", "material_frame_6", frames.at(6)));
}

TEST_F(EngineDrawTest, EachLightTypeLightsTheScene)
{
    Start(1024, 768, "v_mode 640x480x32\r\n");
    LitGrid();
    LightManager& lights = *LightManager::Get();
    // A dim grey keeps the parts of the grid outside a light's reach just visible in the reference
    // pictures.
    lights.ambient = {0.1f, 0.1f, 0.1f, 1.0f};

    struct Case
    {
        const char* name;
        std::int32_t type;
        Vector3 position;
        Vector3 direction;
        ColourRGBA diffuse;
    };
    const Case cases[] = {
        {"light_directional", Light::Directional, {}, {0.3f, -0.4f, -1.0f}, {1.0f, 0.9f, 0.7f, 1.0f}},
        {"light_spot", Light::Spot, {0.0f, 0.0f, -1.0f}, {-0.3f, -0.2f, -1.0f}, {1.0f, 0.5f, 0.3f, 1.0f}},
        {"light_point", Light::Point, {1.5f, 1.0f, -3.5f}, {}, {0.4f, 0.8f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Light* light = lights.CreateLight();
        // Each case destroys its light at the end of the loop, so the next one gets slot 0 again
        // and shines alone.
        ASSERT_EQ(light->index, 0) << "a destroyed light's slot is reused";
        light->type = c.type;
        light->position = c.position;
        light->direction = c.direction;
        light->diffuse = c.diffuse;
        // With the light's own ambient and specular black, the picture comes from its diffuse
        // colour and the scene's ambient only.
        light->ambient = {0.0f, 0.0f, 0.0f, 1.0f};
        light->specular = {0.0f, 0.0f, 0.0f, 1.0f};
        if (c.type == Light::Spot)
        {
            // The inner and outer cone angles in radians. Direct3D expects the outer one to be no
            // smaller than the inner.
            light->theta = 0.35f;
            light->phi = 0.7f;
        }
        if (c.type == Light::Point)
        {
            // Direct3D divides by the attenuation sum. The light is 1.5 in front of the grid, so
            // at the nearest point the constant and linear parts add up to 0.6 * 1.5 = 0.9.
            light->attenuation0 = 0.0f;
            light->attenuation1 = 0.6f;
            light->range = 20.0f;
        }
        TestSupport::RgbImage image;
        // Replaces the callback of the previous case before the next frame runs. That one still
        // refers to an image which no longer exists.
        engine->SetBeforePresent([&image] { image = Capture(); });
        Frame();
        EXPECT_TRUE(TestSupport::MatchesReference("engine", c.name, image));
        lights.DestroyLight(light);
    }
}

TEST_F(EngineDrawTest, AParticleSystemDrawsItsSpritesWhereTheyFlew)
{
    // Three bursts a cycle, no spread: every sprite's place, size and colour follow from the keys alone.
    Formats::ParticleSystemRecord record;
    record.particleCount = 16;
    record.duration = 0.5f;
    record.gravityEnabled = 0;
    record.floorEnabled = 0;
    record.interpolateKeys = 0;
    record.emissionRate = {1, 0, 1, 0, 1, 0};
    // Longer than the cycle of 0.5 s, so the last sprites of one cycle are still flying when the
    // next begins.
    record.lifetime.fill(0.6f);
    record.direction.fill({1, 0, 0});
    record.directionSpread = {};
    record.speed.fill(0.04f);
    record.size = {0.3f, 0.25f, 0.2f, 0.15f, 0.1f, 0.05f};
    record.colour = {{{1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}, {0, 1, 1, 1}, {0, 0, 1, 1}, {1, 0, 1, 1}}};
    const std::vector<std::uint8_t> bytes = Formats::WriteParticleSystem(record);
    temp.Write("Data/sparks.nvpsf", std::string(bytes.begin(), bytes.end()));
    Start(800, 600, "v_mode 320x240x32\r\nv_fullscreen 0\r\n");
    CameraManager::Get()->currentCamera->position = {0.0f, 0.0f, 6.0f};

    ParticleSystemManager& particles = *ParticleSystemManager::Get();
    // The loaded system serves as the pattern and belongs to the test. The one that plays is
    // created from it by the manager, which keeps it.
    const std::unique_ptr<ParticleSystem> sparks = particles.LoadParticleSystem("sparks.nvpsf", false);
    ParticleSystem* system = particles.CreateParticleSystem(*sparks);
    // Starts left of the centre because the sprites fly along positive x.
    system->position = {-2.0f, 0.0f, 0.0f};
    system->playing = true;
    system->looping = true;
    TestSupport::RgbImage image;
    // Forty frames of one sixtieth of a second are about 0.67 s: the first cycle is over, the
    // second has begun and the earliest sprites have outlived their 0.6 s.
    for (int frame = 0; frame < 40; ++frame)
    {
        // Only the last frame is captured, so the callback is set just before it.
        if (frame == 39)
            engine->SetBeforePresent([&image] { image = FullCapture(); });
        Frame();
    }
    // Guards the picture below against being compared while hardly a sprite is in the air.
    EXPECT_GT(system->liveCount, 2u);
    EXPECT_TRUE(TestSupport::MatchesReference("engine", "particles_in_flight", image));
}

// Full screen stretches 800 x 600 over the whole desktop, so a 4:3 picture has to shrink in one
// direction. On 16:9 its width is 800 * (4/3) / (16/9) = 600. On 5:4 its height is 600 * (5/4) /
// (4/3) = 562.5, which leaves 18.75 pixels at either end.
TEST_F(EngineDrawTest, AFourThirdsCameraGetsBarsFromTheDesktopShape)
{
    const struct
    {
        std::uint32_t width;
        std::uint32_t height;
        const char* name;
        int barX;
        int barY;
        int insideX;
        int insideY;
    } cases[] = {
        // 16:9: the 600-pixel-wide 4:3 picture is centred, with 100 pixels of bar on each side.
        {1920, 1080, "bars_wide_desktop", 50, 300, 150, 300},
        // 5:4: about 18 pixels of bar above and below.
        {1280, 1024, "bars_tall_desktop", 400, 0, 400, 40},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Start(c.width, c.height, "v_mode 800x600x32\r\nv_fullscreen 1\r\n");
        // Start has built a new engine, so the camera and the quad have to be made again for each
        // desktop.
        Camera* gui = GuiCamera(800.0f, 600.0f);
        // Without a material the quad shows its white vertex colour. It fills the camera's volume
        // exactly, so whatever stays black is bar.
        OverlayQuad(0, 0, 800, 600, nullptr, gui);
        Frame();
        const Platform::CapturedFrame& shown = session->Backend().LastFrames().back();
        // The size is settled first because ShrinkPixels below is told 800 x 600 and reads that
        // many pixels.
        ASSERT_EQ(shown.width, 800u);
        ASSERT_EQ(shown.height, 600u);
        // Whole: a bar one pixel too wide or short shows only at its inner edge.
        const TestSupport::RgbImage image = TestSupport::ShrinkPixels(shown.pixels.data(), 800, 600, 1, true);
        EXPECT_EQ(At(image, c.barX, c.barY), (Rgb{0, 0, 0})) << "the bar";
        EXPECT_EQ(At(image, c.insideX, c.insideY), kWhite) << "the camera's own volume, from its first frame";
        EXPECT_TRUE(TestSupport::MatchesReference("engine", c.name, image));
        engine.reset();
    }
}

// Puts a texture, vertex and index buffers, a light and a camera to use before counting, so that a
// reference kept by one of them would hold the old DirectDraw object alive.
TEST_F(EngineDrawTest, NoDeviceObjectOutlivesTheEngineNorADeviceReset)
{
    temp.Write("Data/atlas.tga", CellPicture(2, 8, {kRed, kGreen, kBlue, kYellow}));
    Start(1024, 768, "v_mode 640x480x32\r\n");
    Camera* gui = GuiCamera(640.0f, 480.0f);
    const ShaderDescriptor atlas("", ShaderAnimationAtlas, 2, 2, 4, 10.0f, "atlas.tga", true);
    OverlayQuad(0, 0, 320, 240, &atlas, gui);
    LitGrid();
    LightManager::Get()->CreateLight();
    CameraManager::Get()->DestroyCamera(CameraManager::Get()->CreateCamera(false));
    Frame();
    ASSERT_EQ(Platform::DirectDrawCore::All().size(), 1u);

    // The reset drops every surface of the old DirectDraw object, which goes with them.
    RenderSystem::Get()->Reset(3);
    // The old object and its replacement would both be listed if anything still held the old one,
    // giving 2.
    EXPECT_EQ(Platform::DirectDrawCore::All().size(), 1u);
    // Drawing again proves that the material and the models work with the new device, and that
    // doing so brings no further object to life.
    Frame();
    Frame();
    EXPECT_EQ(Platform::DirectDrawCore::All().size(), 1u);

    engine.reset();
    // The session is still running here, so the empty list is the work of the engine's destructor
    // alone.
    EXPECT_TRUE(Platform::DirectDrawCore::All().empty());
}
