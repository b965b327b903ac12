// Cameras and lights at the Direct3D 7 device: the camera's projection and
// view, the light type mapping, switching off, and an unknown light type
// reported rather than sent as something else.
#include "RenderSystemFixture.h"

#include "render/Camera_D3D7.h"
#include "render/Light.h"
#include "render/RenderMath.h"

#include <algorithm>

using namespace Nerovane;

namespace
{

using Calls = std::vector<std::string>;

// Keeps the named calls in the order they were made, each as "name first second". The whole
// recording is then cleared, other calls included, so the next request sees only what happened
// since this one.
Calls DeviceCalls(std::initializer_list<const char*> names)
{
    Calls calls;
    for (const Platform::RecordedDeviceCall& call : Platform::DeviceCallRecorder::Calls())
        if (std::find(names.begin(), names.end(), call.call) != names.end())
            calls.push_back(call.call + " " + std::to_string(call.first) + " " + std::to_string(call.second));
    Platform::DeviceCallRecorder::Clear();
    return calls;
}

Calls LightCalls()
{
    return DeviceCalls({"SetLight", "LightEnable"});
}

class DeviceResourcesTest : public RenderSystemTesting::RenderSystemFixture
{
protected:
    // The renderer is made before recording starts, which keeps the device calls of its creation
    // out of the expected lists.
    void SetUp() override
    {
        RenderSystemFixture::SetUp();
        Make("640x480x32");
        Platform::DeviceCallRecorder::Start();
        Platform::DeviceCallRecorder::Clear();
    }
};

} // namespace

TEST_F(DeviceResourcesTest, EngineTypesMapToTheDeviceTypes)
{
    // Engine 0 directional, 1 spot, 2 point; the device's point 1, spot 2, directional 3.
    const std::pair<std::int32_t, int> cases[] = {{Light::Directional, 3}, {Light::Spot, 2}, {Light::Point, 1}};
    for (const auto& [type, deviceType] : cases)
    {
        SCOPED_TRACE(type);
        std::unique_ptr<Light> light = renderer->CreateLight(2);
        light->type = type;
        light->Refresh();
        // The strings hold the light's index and then the device type, so a directional light in
        // slot 2 gives "SetLight 2 3". Reading them also empties the recorder before the light is
        // destroyed.
        EXPECT_EQ(LightCalls(), (Calls{"SetLight 2 " + std::to_string(deviceType), "LightEnable 2 1"}));
        light.reset();
        EXPECT_EQ(LightCalls(), (Calls{"LightEnable 2 0"})) << "a destroyed light is switched off";
    }
    EXPECT_FALSE(Logged("Light_D3D7"));
}

TEST_F(DeviceResourcesTest, ADisabledLightIsSwitchedOffAndAnUnknownTypeIsReported)
{
    std::unique_ptr<Light> light = renderer->CreateLight(0);
    light->enabled = false;
    light->Refresh();
    // A disabled light sends no SetLight at all, only the switch-off.
    EXPECT_EQ(LightCalls(), (Calls{"LightEnable 0 0"}));

    light->enabled = true;
    light->type = 7;
    light->Refresh();
    // Type 7 has no device counterpart: it goes out as type 0, the light is still enabled, and the
    // log carries the report.
    EXPECT_EQ(LightCalls(), (Calls{"SetLight 0 0", "LightEnable 0 1"}));
    EXPECT_TRUE(Logged("Direct3D Subsystem (Light_D3D7::Refresh): ")) << LogText();
}

TEST_F(DeviceResourcesTest, ACameraSendsItsProjectionAndAChangedView)
{
    RenderSystem::Publish(renderer.get());
    std::unique_ptr<Camera> camera = renderer->CreateCamera(true);
    ASSERT_NE(dynamic_cast<Camera_D3D7*>(camera.get()), nullptr);
    camera->orthoWidth = 640;
    camera->orthoHeight = 480;
    camera->position = {10.0f, 0.0f, 0.0f};
    camera->UpdateProjection(640.0f / 480.0f);
    // Transform types: view 2, projection 3.
    camera->Apply();
    // The projection is sent before the view, and the list is compared in that order.
    EXPECT_EQ(DeviceCalls({"SetTransform"}), (Calls{"SetTransform 3 0", "SetTransform 2 0"}));
    EXPECT_TRUE(MatrixNearlyEqual(renderer->projectionMatrix, camera->deviceProjection));
    camera->ApplyZBiased();
    EXPECT_EQ(DeviceCalls({"SetTransform"}), (Calls{"SetTransform 3 0"})) << "the view is unchanged";
    EXPECT_TRUE(MatrixNearlyEqual(renderer->projectionMatrix, camera->deviceProjectionZBiased));
    // Withdraws the published pointer before the fixture's renderer goes away.
    RenderSystem::Publish(nullptr);
}
