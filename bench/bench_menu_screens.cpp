// Menu screens changing over the menu background, in one run beside their reference:
//   screen_change_frame: one whole engine frame while one menu window hides and the next appears (their
//                        frames and four buttons fading, 0.4 s each way) over a menu background of four
//                        full-screen layers and a particle layer, headless at 1024 x 768 (fps counter)
//   bare_frame:          the same engine frame with nothing in it
// Pinned to one core. Reproduce: taskset -c 2 build/bin/bench-menu-screens --benchmark_repetitions=5
//   --benchmark_report_aggregates_only=true
#include "MenuBackgroundWorkload.h"
#include "Pinning.h"

#include "framework/GameAudio.h"
#include "game/screens/GUIBackground.h"
#include "game/screens/GUIMenuWindow.h"
#include "game/screens/GUIMenuWindowManager.h"
#include "game/simulation/GameData.h"
#include "support/HeadlessSession.h"
#include "tools/GUIToolManager.h"
#include "tools/GUIWindowControl.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{

constexpr int kLayers = 4;
constexpr int kButtons = 4;

std::string MenuDescription(const std::string& name)
{
    std::string xml = "<window name=\"" + name +
                      "\" size=\"800 600\"><window name=\"window\" shader=\"panel\" "
                      "position=\"200 150\" size=\"400 300\" fader=\"fade\">";
    for (int i = 0; i < kButtons; ++i)
        xml += "<window name=\"button" + std::to_string(i) + "\" shader=\"panel\" position=\"50 " +
               std::to_string(30 + 60 * i) + "\" size=\"300 40\" fader=\"fade\"/>";
    return xml + "</window></window>";
}

class Workload
{
public:
    Workload()
    {
        const std::filesystem::path data = folder.Path() / "data";
        const BenchSupport::MenuBackgroundFiles files =
            BenchSupport::WriteMenuBackground(data, "ui", kLayers);
        TestSupport::WriteBytes(data, "ui/textures/panel.png", TestSupport::PicturePng(64, 5));
        const std::string panel =
            "<shader name=\"panel\" diffuse_file_name=\"textures\\panel.png\" opacity_file_name=\"32bit\"/>";
        BenchSupport::WriteText(data, "ui/resources.xml",
                                "<resources><ui>" + files.resources + panel + "</ui></resources>");
        BenchSupport::WriteText(data, "ui/background/background.xml",
                                "<background resources_prefix=\"ui\">" + files.layers + "</background>");
        BenchSupport::WriteText(data, "ui/windows/faders.xml",
                                R"(<faders><fader name="fade" show_speed="2.5" hide_speed="2.5"/></faders>)");
        for (const char* name : {"menu_a", "menu_b"})
            BenchSupport::WriteText(data, "ui/windows/" + std::string(name) + ".xml", MenuDescription(name));
        engine = BenchSupport::StartEngine(folder);
        keeper = std::make_unique<Pastrino::GameData>("en");
        keeper->LoadResourceFile("data\\ui\\resources.xml", true);
        tools = std::make_unique<GUITools::GUIToolManager>("en");
        audio = std::make_unique<GameFramework::GameAudio>(1.0f, 1.0f);
    }
    ~Workload()
    {
        audio.reset();
        tools.reset();
        keeper.reset();
        engine.reset();
    }
    Workload(const Workload&) = delete;
    Workload& operator=(const Workload&) = delete;

    void BareFrame()
    {
        engine->Update();
        engine->EndFrame();
    }

    /// The background shown and the first menu on screen.
    void StartMenus()
    {
        background = std::make_unique<Pastrino::GUIBackground>(*keeper);
        background->SetVisible(true, false, 1.0f);
        manager = std::make_unique<Pastrino::GUIMenuWindowManager>(keeper.get());
        Nerovane::GUIWindow* parent = background->GetRootWindow();
        for (const char* name : {"menu_a", "menu_b"})
            menus.push_back(std::make_unique<Pastrino::GUIMenuWindow>(name, manager.get(), audio.get(),
                                                                      keeper.get(), tools.get(), parent));
        menus[0]->Show(true);
        while (!Shown(*menus[0]))
            MenuFrame();
    }
    void StopMenus()
    {
        menus.clear();
        manager.reset();
        background.reset();
    }

    /// One frame of a screen change; once the next menu is on screen, the change goes the other way.
    void MenuFrame()
    {
        if (Shown(*menus[onScreen]))
        {
            menus[onScreen]->Show(false);
            onScreen = 1 - onScreen;
            menus[onScreen]->Show(true);
        }
        engine->Update();
        background->Update();
        manager->Update();
        engine->EndFrame();
    }

private:
    static bool Shown(const Pastrino::GUIMenuWindow& menu)
    {
        return menu.IsVisible() && menu.GetFrameControl()->GetFadeValue() >= 1.0f;
    }

    Testing::HeadlessSession session;
    const TestSupport::TempFolder folder;
    std::unique_ptr<Nerovane::Engine> engine;
    std::unique_ptr<Pastrino::GameData> keeper;
    std::unique_ptr<GUITools::GUIToolManager> tools;
    std::unique_ptr<GameFramework::GameAudio> audio;
    std::unique_ptr<Pastrino::GUIBackground> background;
    std::unique_ptr<Pastrino::GUIMenuWindowManager> manager;
    std::vector<std::unique_ptr<Pastrino::GUIMenuWindow>> menus;
    int onScreen = 0;
};

Workload& TheWorkload()
{
    static Workload workload;
    return workload;
}

void BM_ScreenChangeFrame(benchmark::State& state)
{
    const Pinning pinning(true);
    Workload& workload = TheWorkload();
    workload.StartMenus();
    for (auto _ : state)
        workload.MenuFrame();
    workload.StopMenus();
    BenchSupport::CountFrames(state);
}

void BM_BareFrame(benchmark::State& state)
{
    const Pinning pinning(true);
    Workload& workload = TheWorkload();
    for (auto _ : state)
        workload.BareFrame();
    BenchSupport::CountFrames(state);
}

} // namespace

BENCHMARK(BM_ScreenChangeFrame)->Name("screen_change_frame")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareFrame)->Name("bare_frame")->Unit(benchmark::kMillisecond);
