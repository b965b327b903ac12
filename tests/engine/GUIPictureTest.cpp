// The GUI as the engine draws it: windows, bars and text through the model
// service and the Direct3D 7 renderer, compared with reference pictures.
#include "engine/Engine.h"

#include "gui/GUIManager.h"
#include "render/RenderSystem.h"
#include "render/ShaderDescriptor.h"
#include "support/HeadlessSession.h"
#include "support/ReferenceImage.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{

using Nerovane::GUIWindow;

/// Every `step`-th pixel of the last presented frame, as RGB rows top first.
TestSupport::RgbImage LastFrame(Testing::HeadlessSession& headless, int step)
{
    const Platform::CapturedFrame& frame = headless.Backend().LastFrames().back();
    TestSupport::RgbImage image;
    image.width = static_cast<int>(frame.width) / step;
    image.height = static_cast<int>(frame.height) / step;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const std::size_t at = (static_cast<std::size_t>(y * step) * frame.width + static_cast<std::size_t>(x * step)) * 4;
            image.pixels.insert(image.pixels.end(), {frame.pixels[at + 2], frame.pixels[at + 1], frame.pixels[at]});
        }
    return image;
}

struct Screen
{
    const char* reference;
    std::uint32_t desktopWidth;
    std::uint32_t desktopHeight;
    bool fullScreen;
};

TEST(GUIPicture, BarsCoverTheScreenOutsideTheFourByThreeArea)
{
    const Screen screens[] = {{"gui_bars_16x9", 1920, 1080, true},
                              {"gui_bars_5x4", 1280, 1024, true},
                              {"gui_bars_16x9_windowed", 1920, 1080, false}};
    for (const Screen& screen : screens)
    {
        Platform::HeadlessConfig config;
        config.desktop.mode = {screen.desktopWidth, screen.desktopHeight, 32, 60};
        Testing::HeadlessSession headless(config);
        const TestSupport::TempFolder temp;
        temp.Write("Nerovane.ini", std::string("v_mode 800x600x32\r\nv_fullscreen ") +
                                       (screen.fullScreen ? "1" : "0") + "\r\n");
        Nerovane::EngineParameters parameters;
        parameters.configFolder = temp.DrivePath();
        Nerovane::Engine engine(parameters);
        Nerovane::RenderSystem::Get()->clearColour = {0.5f, 0.5f, 0.5f, 1.0f};
        Nerovane::GUIManager& gui = *Nerovane::GUIManager::Get();
        gui.SetSize(800.0f, 600.0f);
        const Nerovane::ShaderDescriptor plain;
        GUIWindow& panel = *gui.CreateWindow(0x1 | 0x2, {0, 0}, {800, 600}, nullptr, &plain, nullptr);
        panel.SetColor({1.0f, 1.0f, 1.0f, 1.0f});
        GUIWindow& inner = *gui.CreateWindow(0x1 | 0x2, {100, 100}, {200, 100}, nullptr, &plain, &panel);
        inner.SetColor({0.0f, 0.25f, 1.0f, 1.0f});
        engine.Update();
        engine.EndFrame();
        ASSERT_FALSE(headless.Backend().LastFrames().empty()) << screen.reference;
        EXPECT_TRUE(TestSupport::MatchesReference("engine", screen.reference, LastFrame(headless, 8)))
            << screen.reference;
    }
}

} // namespace
