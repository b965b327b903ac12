/// @file
/// The game shell, headless, with the shell test game over its fixture data:
///
/// shell_start_up      : from the loader's Run to the first presented frame (engine, console, framework steps);
/// shell_idle_frame    : one frame of GameBase::Update with nothing on screen but the (closed) console;
/// bare_engine_frame   : Engine::Update + Engine::EndFrame of the same engine, the floor under an idle frame.
/// shell_windows_frame : the idle frame with every framework window made (the shell test game's doubles):
///                       the three dispatch and reset passes and the windows' updates.
///
/// The three frame figures run in one process, pinned to the same core, back to back.
///
/// The demo (nerovane-shell's game) in process over its own data folder (<tree>/shell/data), headless, full
/// screen 1024 x 768:
///
/// demo_main_menu_frame : one frame of the main menu (its described screen and the cursor);
/// demo_level_frame     : one frame of a level in play (the fixture background, the HUD, the level logic; the
///                        level's timer stands still, so the level never ends);
/// demo_screen_change   : the frame in which a result code hides the main menu and shows the high scores (or
///                        the way back), up to that frame's presentation: the new screen's first drawn frame;
/// demo_bare_engine_frame : Engine::Update + Engine::EndFrame of the demo's engine, on the main menu.
#include "Pinning.h"

#include "shell/DemoScreens.h"
#include "shell/ShellDemoGame.h"

#include "core/Config.h"
#include "core/Timer.h"
#include "framework/GUIFrameworkWindow.h"
#include "framework/GameLogicBase.h"
#include "framework/ProfileManagerBase.h"
#include "platform/PathTranslation.h"
#include "support/TempFolder.h"
#include "core/XMLNode.h"
#include "core/XMLParser.h"
#include "engine/Engine.h"
#include "formats/FontTableWriter.h"
#include "formats/FontWriter.h"
#include "formats/PngWriter.h"
#include "platform/Clock.h"
#include "platform/Session.h"
#include "support/shell/ShellFixture.h"
#include "tools/GUIFontTool.h"
#include "tools/GUITextTool.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace
{

using TestSupport::ShellFixture;
using TestSupport::ShellTestLoader;
using TestSupport::ShellTestSettings;

void ShellStartUp(benchmark::State& state)
{
    const Pinning pinning(true);
    for (auto _ : state)
    {
        ShellFixture fixture;
        ShellTestSettings settings = fixture.Settings();
        std::chrono::steady_clock::time_point presented;
        settings.afterStart = [&presented](TestSupport::ShellTestGame& game) {
            Nerovane::Engine& engine = *game.GetEngine();
            engine.SetBeforePresent([&engine, &presented] {
                presented = std::chrono::steady_clock::now();
                engine.RequestExit();
            });
        };
        ShellTestLoader loader(settings);
        const auto started = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(loader.Run());
        state.SetIterationTime(std::chrono::duration<double>(presented - started).count());
    }
}
BENCHMARK(ShellStartUp)->Name("shell_start_up")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

/// One started shell for the frame figures; `Frame` runs what the message loop runs when no message waits.
class StartedShell
{
public:
    StartedShell() : loader(fixture.Settings()) { loader.CreateGame(); }
    ~StartedShell() { loader.DestroyGame(); }

    void ShellFrame()
    {
        fixture.session.RunMessages();
        loader.Game()->Update();
    }
    /// Writes a file below the shell's base folder.
    void WriteData(const std::string& relative, const std::string& bytes) const { fixture.base.Write(relative, bytes); }
    void WindowsFrame()
    {
        if (!windowsMade)
            loader.Game()->CreateWindows();
        windowsMade = true;
        ShellFrame();
        // The doubles log every update; the log must not grow over the run.
        loader.Game()->WindowLog().clear();
    }
    void EngineFrame()
    {
        fixture.session.RunMessages();
        Nerovane::Engine& engine = *loader.Game()->GetEngine();
        engine.Update();
        engine.EndFrame();
    }

private:
    ShellFixture fixture;
    ShellTestLoader loader;
    bool windowsMade = false;
};

template <void (StartedShell::*frame)()>
void Frames(benchmark::State& state)
{
    const Pinning pinning(true);
    StartedShell shell;
    for (int i = 0; i < 10; ++i)
        (shell.*frame)();
    for (auto _ : state)
        (shell.*frame)();
}
BENCHMARK(Frames<&StartedShell::ShellFrame>)->Name("shell_idle_frame")->Unit(benchmark::kMicrosecond);
BENCHMARK(Frames<&StartedShell::EngineFrame>)->Name("bare_engine_frame")->Unit(benchmark::kMicrosecond);
BENCHMARK(Frames<&StartedShell::WindowsFrame>)->Name("shell_windows_frame")->Unit(benchmark::kMicrosecond);

} // namespace

// The text and font tables of start-up over a large table set, in the same run:
//
// tables_tools        : constructing the text tool and the font tool (both text tables, the basic font table
//                       with its fonts' files and materials) and deleting them;
// tables_xml_only     : parsing the same three files with XMLParser alone;
// text_lookup_tool    : GUITextTool::GetText of every key;
// text_lookup_select  : XMLNode::SelectNode of every key's path on the parsed tree and its "text" attribute.
namespace
{

constexpr int kTextKeys = 4000;
constexpr int kFonts = 64;
constexpr const char* kTableFiles[] = {GUITools::GUITextTool::kTextsFile, GUITools::GUITextTool::kDefaultTextsFile,
                                       GUITools::GUIFontTool::kBasicFonts};

/// A started shell whose base folder holds the large tables; `keys` are the text keys, in table order.
class LargeTables : public StartedShell
{
public:
    LargeTables()
    {
        std::string texts = "<texts>\n";
        std::string defaults = "<texts>\n";
        for (int i = 0; i < kTextKeys; ++i)
        {
            const std::string screen = "screen_" + std::to_string(i % 40);
            const std::string name = "text_" + std::to_string(i);
            keys.push_back(screen + "/" + name);
            const std::string line = "Text number " + std::to_string(i) + " of the %SCREEN% screen";
            texts += "<" + screen + "><" + name + "><ru text=\"" + line + "\"/><en text=\"" + line +
                     "\"/><ge text=\"" + line + "\"/></" + name + "></" + screen + ">\n";
            defaults += "<" + screen + "><" + name + "><en text=\"" + line + "\"/></" + name + "></" + screen + ">\n";
        }
        WriteData("data/ui/texts/texts.xml", texts + "</texts>\n");
        WriteData("data/ui/texts/default_texts.xml", defaults + "</texts>\n");

        Formats::FontRecord glyphs;
        for (std::uint16_t c = 32; c < 127; ++c)
            glyphs.glyphs.push_back({c, 0.0f, 0.0f, 0.01f, 1.0f, 0.5f});
        const std::vector<std::uint8_t> font = Formats::WriteFont(glyphs);
        WriteData("data/ui/fonts/en/f.nvfnt", std::string(font.begin(), font.end()));
        const std::vector<std::uint8_t> pixels(64 * 16 * 3, 255);
        const std::vector<std::uint8_t> png = Formats::WritePng({64, 16, 3, pixels.data()});
        WriteData("data/ui/fonts/en/f.png", std::string(png.begin(), png.end()));
        WriteData("data/ui/fonts/en/f_a.png", std::string(png.begin(), png.end()));
        std::vector<Formats::FontTableEntry> fonts;
        for (int i = 0; i < kFonts; ++i)
        {
            Formats::FontTableEntry entry;
            entry.name = "font_" + std::to_string(i);
            entry.size = 12.0f + static_cast<float>(i % 8);
            entry.descriptionFile = "ui\\fonts\\en\\f.nvfnt";
            entry.colourImage = "ui\\fonts\\en\\f.png";
            entry.opacityImage = "ui\\fonts\\en\\f_a.png";
            entry.properties = Formats::FontPropertiesRecord{4.0f, 1.0f, 16.0f};
            entry.languages = {
                {"en", 14.0f, "", "", "", Formats::FontPropertiesRecord{5.0f, std::nullopt, std::nullopt}}};
            fonts.push_back(entry);
        }
        WriteData("data/ui/fonts/fonts_basic.xml", Formats::WriteFontTable(fonts));
    }

    std::vector<std::string> keys;
};

void TablesTools(benchmark::State& state)
{
    const Pinning pinning(true);
    LargeTables shell;
    for (auto _ : state)
    {
        const GUITools::GUITextTool texts("en");
        const GUITools::GUIFontTool fonts("en");
        benchmark::DoNotOptimize(fonts.FindFont("font_0"));
    }
}
BENCHMARK(TablesTools)->Name("tables_tools")->Unit(benchmark::kMillisecond);

void TablesXmlOnly(benchmark::State& state)
{
    const Pinning pinning(true);
    LargeTables shell;
    for (auto _ : state)
        for (const char* file : kTableFiles)
        {
            GameTools::XMLNode* root = nullptr;
            GameTools::XMLParser().ParseFile(file, root);
            const std::unique_ptr<GameTools::XMLNode> owned(root);
            benchmark::DoNotOptimize(root);
        }
}
BENCHMARK(TablesXmlOnly)->Name("tables_xml_only")->Unit(benchmark::kMillisecond);

void TextLookupTool(benchmark::State& state)
{
    const Pinning pinning(true);
    LargeTables shell;
    const GUITools::GUITextTool texts("en");
    for (auto _ : state)
        for (const std::string& key : shell.keys)
            benchmark::DoNotOptimize(texts.GetText(key));
    state.SetItemsProcessed(state.iterations() * kTextKeys);
}
BENCHMARK(TextLookupTool)->Name("text_lookup_tool")->Unit(benchmark::kMicrosecond);

void TextLookupSelect(benchmark::State& state)
{
    const Pinning pinning(true);
    LargeTables shell;
    GameTools::XMLNode* root = nullptr;
    GameTools::XMLParser().ParseFile(GUITools::GUITextTool::kTextsFile, root);
    const std::unique_ptr<GameTools::XMLNode> owned(root);
    for (auto _ : state)
        for (const std::string& key : shell.keys)
        {
            const GameTools::XMLNode* found = GameTools::XMLNode::SelectNode(key + "/en", root);
            benchmark::DoNotOptimize(found->GetAttribute("text", GameTools::XMLSilent)->GetWString());
        }
    state.SetItemsProcessed(state.iterations() * kTextKeys);
}
BENCHMARK(TextLookupSelect)->Name("text_lookup_select")->Unit(benchmark::kMicrosecond);

} // namespace

namespace
{

/// The demo's game with its windows in reach of the benchmark.
class BenchDemoGame : public ShellDemo::ShellDemoGame
{
public:
    using ShellDemoGame::ShellDemoGame;
    ShellDemo::DemoMainMenuWindow* MainMenu() const { return static_cast<ShellDemo::DemoMainMenuWindow*>(mainMenuWindow); }
    ShellDemo::DemoHighScoresWindow* HighScores() const
    {
        return static_cast<ShellDemo::DemoHighScoresWindow*>(highScoresWindow);
    }
    GameFramework::GUIFrameworkWindow* StartLevel() const { return startGameLogicWindow; }
};

class BenchDemoLoader : public ShellDemo::ShellDemoLoader
{
public:
    BenchDemoLoader() : ShellDemoLoader(Platform::ToDrivePath(NEROVANE_BINARY_DIR "/shell")) {}
    GameFramework::GameBase* CreateGame() override
    {
        game = new BenchDemoGame(*this);
        return game;
    }
    BenchDemoGame& Game() const { return *static_cast<BenchDemoGame*>(game); }
};

/// The demo started on its main menu with one player, "Ann", in a temporary application-data folder.
class StartedDemo
{
public:
    StartedDemo()
    {
        loader.CreateGame();
        GameFramework::ProfileManagerBase& profiles = *loader.Game().GetProfileManager();
        profiles.SetCurrent(profiles.AddProfile(L"Ann"));
        while (loader.Game().MainMenu() == nullptr || !loader.Game().MainMenu()->IsShown())
            Frame();
    }
    ~StartedDemo() { loader.DestroyGame(); }

    void Frame()
    {
        session.RunMessages();
        loader.Game().Update();
    }
    void EngineFrame()
    {
        session.RunMessages();
        Nerovane::Engine& engine = *loader.Game().GetEngine();
        engine.Update();
        engine.EndFrame();
    }
    /// Play, start, and the level loaded; its timer then stands still.
    void EnterLevel()
    {
        Report(loader.Game().MainMenu(), 24);
        Report(loader.Game().StartLevel(), 24);
        while (loader.Game().GetLevelLogic() == nullptr)
            Frame();
        loader.Game().GetLevelLogic()->GetTimer().speed = 0.0f;
    }
    /// The main menu to the high scores, or back, in one frame.
    void ChangeScreen()
    {
        BenchDemoGame& game = loader.Game();
        const bool onMenu = game.MainMenu()->IsShown();
        Report(onMenu ? static_cast<GameFramework::GUIFrameworkWindow*>(game.MainMenu()) : game.HighScores(),
               onMenu ? 10 : 3);
    }

private:
    /// The window's code seen by the next frame's first dispatch pass, which runs that frame.
    void Report(GameFramework::GUIFrameworkWindow* window, GameFramework::WindowResultCode code)
    {
        window->result = code;
        Frame();
    }

    const TestSupport::TempFolder appData;
    const TestSupport::ScopedEnvironment dataHome{"XDG_DATA_HOME", appData.Path().string()};
    Testing::HeadlessSession session;
    BenchDemoLoader loader;
};

void DemoMainMenuFrame(benchmark::State& state)
{
    const Pinning pinning(true);
    StartedDemo demo;
    for (auto _ : state)
        demo.Frame();
}
BENCHMARK(DemoMainMenuFrame)->Name("demo_main_menu_frame")->Unit(benchmark::kMicrosecond);

void DemoBareEngineFrame(benchmark::State& state)
{
    const Pinning pinning(true);
    StartedDemo demo;
    for (auto _ : state)
        demo.EngineFrame();
}
BENCHMARK(DemoBareEngineFrame)->Name("demo_bare_engine_frame")->Unit(benchmark::kMicrosecond);

void DemoLevelFrame(benchmark::State& state)
{
    const Pinning pinning(true);
    StartedDemo demo;
    demo.EnterLevel();
    for (auto _ : state)
        demo.Frame();
}
BENCHMARK(DemoLevelFrame)->Name("demo_level_frame")->Unit(benchmark::kMicrosecond);

void DemoScreenChange(benchmark::State& state)
{
    const Pinning pinning(true);
    StartedDemo demo;
    for (auto _ : state)
    {
        demo.ChangeScreen();
        state.PauseTiming();
        // The hide and show transitions run out before the next change.
        for (int i = 0; i < 30; ++i)
            demo.Frame();
        state.ResumeTiming();
    }
}
BENCHMARK(DemoScreenChange)->Name("demo_screen_change")->Unit(benchmark::kMicrosecond);

} // namespace
