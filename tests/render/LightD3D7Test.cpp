// Lights at the Direct3D 7 device: the type mapping, switching off, and an
// unknown type reported rather than sent as something else.
#include "RenderSystemFixture.h"

#include "render/Light.h"

using namespace Nerovane;

namespace
{

using Calls = std::vector<std::string>;

// Clearing the recorder after reading makes each call return just what was recorded since the one
// before, so a test can check one step at a time. Other device calls are filtered out.
Calls LightCalls()
{
    Calls calls;
    for (const Platform::RecordedDeviceCall& call : Platform::DeviceCallRecorder::Calls())
        if (call.call == "SetLight" || call.call == "LightEnable")
            calls.push_back(call.call + " " + std::to_string(call.first) + " " + std::to_string(call.second));
    Platform::DeviceCallRecorder::Clear();
    return calls;
}

class LightD3D7Test : public RenderSystemTesting::RenderSystemFixture
{
protected:
    void SetUp() override
    {
        RenderSystemFixture::SetUp();
        Make("640x480x32");
        // Recording starts after Make, so the calls that set up the renderer stay out of the
        // tests' lists.
        Platform::DeviceCallRecorder::Start();
        Platform::DeviceCallRecorder::Clear();
    }
};

} // namespace

TEST_F(LightD3D7Test, EngineTypesMapToTheDeviceTypes)
{
    // Engine 0 directional, 1 spot, 2 point; the device's point 1, spot 2, directional 3.
    const std::pair<std::int32_t, int> cases[] = {{Light::Directional, 3}, {Light::Spot, 2}, {Light::Point, 1}};
    for (const auto& [type, deviceType] : cases)
    {
        SCOPED_TRACE(type);
        std::unique_ptr<Light> light = renderer->CreateLight(2);
        light->type = type;
        light->Refresh();
        // The first number is the light's index, the second the device type or the on/off state.
        // Reading here also empties the recorder, so the check after the reset sees the
        // destructor's call alone.
        EXPECT_EQ(LightCalls(), (Calls{"SetLight 2 " + std::to_string(deviceType), "LightEnable 2 1"}));
        light.reset();
        EXPECT_EQ(LightCalls(), (Calls{"LightEnable 2 0"})) << "a destroyed light is switched off";
    }
    EXPECT_FALSE(Logged("Light_D3D7"));
}

TEST_F(LightD3D7Test, ADisabledLightIsSwitchedOffAndAnUnknownTypeIsReported)
{
    std::unique_ptr<Light> light = renderer->CreateLight(0);
    light->enabled = false;
    // A disabled light is not described to the device at all; the one call is LightEnable with 0.
    light->Refresh();
    EXPECT_EQ(LightCalls(), (Calls{"LightEnable 0 0"}));

    light->enabled = true;
    light->type = 7;
    light->Refresh();
    // Type 7 goes out as device type 0, the light is still enabled, and the log gets the error.
    EXPECT_EQ(LightCalls(), (Calls{"SetLight 0 0", "LightEnable 0 1"}));
    EXPECT_TRUE(Logged("Direct3D Subsystem (Light_D3D7::Refresh): ")) << LogText();
}
