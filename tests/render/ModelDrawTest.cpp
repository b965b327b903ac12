// Models drawn by the Direct3D 7 renderer over the software rasterizer: the
// two groups' order as it reaches the device, and the picture it makes.
#include "SceneDrawFixture.h"

#include "render/Camera.h"
#include "render/GeometryAccess.h"
#include "render/Image.h"
#include "render/Model.h"
#include "support/ReferenceImage.h"

using namespace Nerovane;

namespace
{

class ModelDrawTest : public RenderSystemTesting::SceneDrawFixture
{
protected:
    void SetUp() override
    {
        SceneDrawFixture::SetUp();
        gui = cameras->CreateCamera(true);
        gui->orthoWidth = 800.0f;
        gui->orthoHeight = 600.0f;
        gui->nearPlane = -500.0f;
        gui->farPlane = 500.0f;
        cameras->Update(640, 480);
    }

    /// A coloured strip quad from (x0, y0) to (x1, y1) at depth z; `extra` degenerate indices at its end
    /// tell its draw apart in the device's record (the index count is 4 + extra).
    Model* Quad(float x0, float y0, float x1, float y1, float z, std::uint32_t flags, Camera* camera,
                std::uint32_t colour, std::uint32_t extra)
    {
        Model* quad = models->CreateQuadModel(flags | ModelVisible | ModelColours, 4, 4 + extra, nullptr, camera,
                                              false);
        const Vector3 corners[4] = {{x0, y0, z}, {x0, y1, z}, {x1, y0, z}, {x1, y1, z}};
        for (std::uint32_t i = 0; i < 4; ++i)
        {
            SetVertexPosition(*quad->vertexBuffer, i, corners[i]);
            std::memcpy(quad->vertexBuffer->Vertex(i) + 24, &colour, 4);
        }
        for (std::uint32_t i = 0; i < 4 + extra; ++i)
            SetIndex(*quad->indexBuffer, i, std::min(i, 3u));
        quad->ComputeBoundingBox(quad->box);
        return quad;
    }

    Camera* gui = nullptr;
};

} // namespace

TEST_F(ModelDrawTest, SceneModelsThenGuiQuadsReachTheDeviceInDepthOrder)
{
    constexpr std::uint32_t kScene = ModelSceneGroup | ModelDepthTest;
    constexpr std::uint32_t kGui = ModelOverlayGroup | ModelFixedDepth;
    // Scene: a far green square half hidden by a near red one (depth-tested); GUI: three overlapping panels,
    // the nearest (smallest key) drawn last, so on top.
    Quad(-3.0f, -2.5f, 1.0f, 1.5f, -8.0f, kScene, nullptr, 0xFF00C000u, 1);
    Quad(-1.0f, -1.0f, 1.5f, 1.5f, -5.0f, kScene, nullptr, 0xFFE00000u, 0);
    Model* middle = Quad(420, 120, 700, 380, 0, kGui, gui, 0xFFFFFF00u, 3);
    Model* back = Quad(360, 60, 620, 300, 0, kGui, gui, 0xFF2040FFu, 2);
    Model* front = Quad(500, 200, 760, 520, 0, kGui, gui, 0xFFFFFFFFu, 4);
    back->depth = 3.0f;
    middle->depth = 2.0f;
    front->depth = 1.0f;
    renderer->clearColour = {0.1f, 0.1f, 0.1f, 1.0f};

    Platform::DeviceCallRecorder::Start();
    Platform::DeviceCallRecorder::Clear();
    models->Render();
    std::vector<std::uintptr_t> drawn;
    for (const Platform::RecordedDeviceCall& call : Platform::DeviceCallRecorder::Calls())
        if (call.call.find("DrawIndexed") != std::string::npos)
            drawn.push_back(call.second);
    Platform::DeviceCallRecorder::Stop();
    // Index counts name the quads: near red 4, far green 5; GUI back 6, middle 7, front 8.
    EXPECT_EQ(drawn, (std::vector<std::uintptr_t>{4, 5, 6, 7, 8}));
    EXPECT_EQ(models->drawnModels, 5u);

    Image image;
    renderer->TakeScreenshot(image);
    ASSERT_EQ(image.width, 640u);
    TestSupport::RgbImage rgb;
    rgb.width = 160;
    rgb.height = 120;
    for (int y = 0; y < rgb.height; ++y)
        for (int x = 0; x < rgb.width; ++x)
        {
            const std::uint8_t* p = image.Row(479 - std::uint32_t(y) * 4) + std::size_t(x) * 16;
            rgb.pixels.insert(rgb.pixels.end(), p, p + 3);
        }
    EXPECT_TRUE(TestSupport::MatchesReference("render", "model_groups", rgb));
}

TEST_F(ModelDrawTest, AModelOfMoreThan65535IndicesDrawsThroughTheWideEntry)
{
    Model* quad = Quad(-1, -1, 1, 1, -5, ModelSceneGroup, nullptr, 0xFF00FF00u, 65536 - 4);
    ASSERT_TRUE(quad->indexBuffer->wide);
    Platform::DeviceCallRecorder::Start();
    Platform::DeviceCallRecorder::Clear();
    models->Render();
    std::vector<std::string> draws;
    for (const Platform::RecordedDeviceCall& call : Platform::DeviceCallRecorder::Calls())
        if (call.call.find("DrawIndexed") != std::string::npos)
            draws.push_back(call.call + " " + std::to_string(call.second));
    Platform::DeviceCallRecorder::Stop();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NE(draws[0].find("65536"), std::string::npos) << draws[0];
    EXPECT_NE(draws[0], "DrawIndexedPrimitive 65536") << "the 16-bit entry cannot take it";
    Image image;
    renderer->TakeScreenshot(image);
    EXPECT_EQ(image.Row(240)[320 * 4 + 1], 0xFF);
}
