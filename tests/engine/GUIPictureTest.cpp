// The GUI as the engine draws it: windows, bars and text through the model
// service and the Direct3D 7 renderer, compared with reference pictures.
#include "engine/Engine.h"

#include "formats/FontWriter.h"
#include "formats/PngWriter.h"

#include "gui/GUIManager.h"
#include "render/RenderSystem_D3D7.h"
#include "render/ShaderManager.h"
#include "render/ShaderDescriptor.h"
#include "support/FrameImage.h"
#include "support/StrokeGlyphs.h"
#include "support/HeadlessSession.h"
#include "support/ReferenceImage.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{

using Nerovane::GUIWindow;

// One case of the bars test: the reference picture's name, the desktop to simulate and whether the
// engine takes the full screen.
struct Screen
{
    const char* reference;
    std::uint32_t desktopWidth;
    std::uint32_t desktopHeight;
    bool fullScreen;
};

TEST(GUIPicture, BarsCoverTheScreenOutsideTheFourByThreeArea)
{
    // A 4:3 area fitted into 1920 x 1080 is 1440 wide and leaves 240 on each side; in 1280 x 1024
    // it is 960 high and leaves 32 above and below. The last case repeats the first desktop in a
    // window.
    const Screen screens[] = {{"gui_bars_16x9", 1920, 1080, true},
                              {"gui_bars_5x4", 1280, 1024, true},
                              {"gui_bars_16x9_windowed", 1920, 1080, false}};
    for (const Screen& screen : screens)
    {
        Platform::HeadlessConfig config;
        config.desktop.mode = {screen.desktopWidth, screen.desktopHeight, 32, 60};
        // The desktop mode must be set before this line, because the session takes its
        // configuration on construction. Session, folder and engine are made anew for each case
        // and destroyed in reverse order at the end of the pass.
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
        // The panel fills the whole 800 x 600 GUI space, so its edges show where that space ends
        // on the screen. The inner window is its child.
        GUIWindow& panel = *gui.CreateWindow(0x1 | 0x2, {0, 0}, {800, 600}, nullptr, &plain, nullptr);
        panel.SetColor({1.0f, 1.0f, 1.0f, 1.0f});
        GUIWindow& inner = *gui.CreateWindow(0x1 | 0x2, {100, 100}, {200, 100}, nullptr, &plain, &panel);
        inner.SetColor({0.0f, 0.25f, 1.0f, 1.0f});
        engine.Update();
        engine.EndFrame();
        // A failed assertion leaves the whole test, skipping the remaining screens, while a
        // picture that differs only records a failure and lets the loop go on.
        ASSERT_FALSE(headless.Backend().LastFrames().empty()) << screen.reference;
        EXPECT_TRUE(TestSupport::MatchesReference("engine", screen.reference, TestSupport::LastFrameImage(headless, 1)))
            << screen.reference;
    }
}

} // namespace

TEST(GUIPicture, TextInEachAlignment)
{
    Testing::HeadlessSession headless;
    const TestSupport::TempFolder temp;
    temp.Write("Nerovane.ini", "v_mode 800x600x32\r\nv_fullscreen 0\r\n");
    const std::vector<std::uint8_t> picture = TestSupport::StrokeGlyphPicture();
    temp.Write("data/font.png", std::string(picture.begin(), picture.end()));
    const std::vector<std::uint8_t> font = Formats::WriteFont(TestSupport::StrokeGlyphFont());
    temp.Write("data/glyphs.fnt", std::string(font.begin(), font.end()));
    Nerovane::EngineParameters parameters;
    parameters.configFolder = temp.DrivePath();
    parameters.baseFolder = temp.DrivePath();
    Nerovane::Engine engine(parameters);
    // The engine does not make the material service yet: the test brings its own over the renderer's textures.
    Nerovane::ShaderManager shaders(
        static_cast<Nerovane::RenderSystem_D3D7*>(Nerovane::RenderSystem::Get())->TextureDevice());
    // Published before the first font or window is made, so that they find a material service. The
    // local is declared after the engine and is therefore destroyed before the renderer whose
    // texture device it uses.
    Nerovane::ShaderManager::Publish(&shaders);
    Nerovane::GUIManager& gui = *Nerovane::GUIManager::Get();
    gui.SetSize(800.0f, 600.0f);
    const Nerovane::ShaderDescriptor glyphs("font.png", "");
    // The identifier 1 given here is the one AddText passes below. The size is set before any text
    // is added.
    gui.GetFontManager().LoadFont(1, &glyphs, "glyphs.fnt")->size = 40.0f;

    const Nerovane::ShaderDescriptor plain;
    // The alignment bits go to AddText unchanged; x and y are the position of the area holding the
    // text.
    struct Cell
    {
        std::int32_t alignment;
        float x;
        float y;
    };
    // Three rows of two areas; each text "LTO" is 90 x 40 units.
    const Cell cells[] = {{0x4 | 0x10, 20, 420},  {0x8 | 0x10, 420, 420}, {0x1 | 0x2, 20, 230},
                          {0, 420, 230},          {0x4 | 0x20, 20, 40},   {0x8 | 0x20, 420, 40}};
    // Areas are kept in the order of the cells, because the second loop pairs them by index.
    // Columns are 400 apart for a width of 360 and rows 190 apart for a height of 140, so gaps of
    // 40 and 50 keep neighbours from touching.
    std::vector<GUIWindow*> areas;
    for (const Cell& cell : cells)
    {
        GUIWindow& area = *gui.CreateWindow(0x1 | 0x2, {cell.x, cell.y}, {360, 140}, nullptr, &plain, nullptr);
        area.SetColor({0.1f, 0.2f, 0.5f, 1.0f});
        areas.push_back(&area);
    }
    for (std::size_t i = 0; i < areas.size(); ++i)
        areas[i]->AddText({10, 10}, {1.0f, 1.0f, 0.0f, 1.0f}, cells[i].alignment, 1, L"LTO");
    engine.Update();
    engine.EndFrame();
    ASSERT_FALSE(headless.Backend().LastFrames().empty());
    EXPECT_TRUE(
        TestSupport::MatchesReference("engine", "gui_text_alignments", TestSupport::LastFrameImage(headless, 1)));
}
