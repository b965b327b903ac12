// The open console as the engine draws it: its background, the title, the
// prompt, the edit box and log lines in the colour of their level.
#include "engine/Engine.h"

#include "core/Config.h"
#include "core/MessageManager.h"
#include "core/TimerManager.h"
#include "core/Window.h"
#include "formats/FontWriter.h"
#include "formats/JpegWriter.h"
#include "formats/PngWriter.h"
#include "gui/Console.h"
#include "gui/GUIEditBox.h"
#include "gui/GUIManager.h"
#include "input/Controls.h"
#include "render/RenderSystem_D3D7.h"
#include "render/ShaderManager.h"
#include "support/FrameImage.h"
#include "support/HeadlessSession.h"
#include "support/ReferenceImage.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

/// Two 8 x 8 cells: a white block with a transparent gap right and above it, and a transparent blank.
std::vector<std::uint8_t> BlockGlyphs()
{
    constexpr std::uint32_t kWidth = 16;
    constexpr std::uint32_t kHeight = 8;
    std::vector<std::uint8_t> pixels(kWidth * kHeight * 4, 0);
    for (std::uint32_t row = 1; row < 7; ++row)
        for (std::uint32_t x = 1; x < 6; ++x)
        {
            std::uint8_t* p = pixels.data() + (row * kWidth + x) * 4;
            p[0] = p[1] = p[2] = p[3] = 255;
        }
    return Formats::WritePng({kWidth, kHeight, 4, pixels.data()});
}

Formats::FontRecord BlockFont()
{
    Formats::FontRecord font;
    for (std::uint16_t c = 33; c < 127; ++c)
        font.glyphs.push_back({c, 0.0f, 0.0f, 0.5f, 1.0f, 0.5f});
    font.glyphs.push_back({L' ', 0.5f, 0.0f, 0.5f, 1.0f, 0.5f});
    return font;
}

/// A dark blue-violet gradient.
std::vector<std::uint8_t> Background()
{
    constexpr std::uint32_t kWidth = 64;
    constexpr std::uint32_t kHeight = 32;
    std::vector<std::uint8_t> pixels;
    for (std::uint32_t row = 0; row < kHeight; ++row)
        for (std::uint32_t x = 0; x < kWidth; ++x)
            pixels.insert(pixels.end(), {static_cast<std::uint8_t>(20 + x), 10, static_cast<std::uint8_t>(60 + row * 2)});
    return Formats::WriteJpeg({kWidth, kHeight, 3, pixels.data()});
}

void Write(const TestSupport::TempFolder& folder, const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    folder.Write(name, std::string(bytes.begin(), bytes.end()));
}

} // namespace

TEST(ConsolePicture, OpenConsoleWithColouredLines)
{
    Testing::HeadlessSession headless;
    const TestSupport::TempFolder temp;
    temp.Write("Nerovane.ini", "v_mode 800x600x32\r\nv_fullscreen 0\r\n");
    Write(temp, "data/blocks.png", BlockGlyphs());
    Write(temp, "data/console.fnt", Formats::WriteFont(BlockFont()));
    Write(temp, "data/ui/console/console.jpg", Background());
    Nerovane::EngineParameters parameters;
    parameters.configFolder = temp.DrivePath();
    parameters.baseFolder = temp.DrivePath();
    Nerovane::Engine engine(parameters);
    // The engine does not make the material service yet: the test brings its own over the renderer's textures.
    Nerovane::ShaderManager shaders(
        static_cast<Nerovane::RenderSystem_D3D7*>(Nerovane::RenderSystem::Get())->TextureDevice());
    Nerovane::ShaderManager::Publish(&shaders);
    Nerovane::RenderSystem::Get()->clearColour = {0.0f, 0.3f, 0.0f, 1.0f};
    Nerovane::GUIManager& gui = *Nerovane::GUIManager::Get();
    gui.SetSize(800.0f, 600.0f);
    const Nerovane::ShaderDescriptor glyphs("blocks.png", "32bit");
    gui.GetFontManager().LoadFont(3, &glyphs, "console.fnt")->size = 20.0f;

    Nerovane::KeyEvent& keyEvent = Nerovane::Window::Get()->GetKeyEvent();
    const Nerovane::ConsoleServices services{gui,
                                             *Nerovane::Config::Get(),
                                             *Nerovane::Controls::Get(),
                                             keyEvent,
                                             *Nerovane::TimerManager::Get(),
                                             Nerovane::MessageManager::Get()};
    // Not published: the test runs it after the engine's update, so the only log lines it sees are the test's.
    Nerovane::Console console(services, Nerovane::ShaderDescriptor("ui\\console\\console.jpg", "32bit"),
                              engine.GetTitle(), 3, "~", 0.95f, 308.0f, 1000.0f);
    console.Open();
    Nerovane::MessageManager& log = *Nerovane::MessageManager::Get();
    const auto frame = [&](const std::function<void()>& beforeConsole) {
        engine.Update();
        beforeConsole();
        console.Update();
        engine.EndFrame();
    };
    for (int i = 0; i < 40 && console.GetState() != Nerovane::kConsoleOpen; ++i)
        frame([] {});
    ASSERT_EQ(console.GetState(), Nerovane::kConsoleOpen);
    frame([&] {
        log.LogMessage("A plain message");
        log.LogSuccess("Success line");
        log.LogWarning("Warning, a longer line of text");
        log.LogError("Error line");
        console.GetEditBox()->SetText(L"say hello there");
        keyEvent = {true, false, 13};
    });
    frame([&] {
        console.GetEditBox()->SetText(L"typing");
        keyEvent = {};
    });
    // The edit box queues its text in the GUI's input pass, a frame after it was set.
    frame([] {});
    ASSERT_FALSE(headless.Backend().LastFrames().empty());
    EXPECT_TRUE(TestSupport::MatchesReference("engine", "console_open", TestSupport::LastFrameImage(headless, 2)));
}
