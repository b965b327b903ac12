// A busy café day frame, in one run beside its reference:
//   day_update:   GameLogic::Update alone with six customers waiting, the dustbin and the coffee machine, two
//                 dispensers and a background of ten full-screen layers (the day's fixture café)
//   day_frame:    the whole frame: Engine::Update, GameLogic::Update, Engine::EndFrame (fps counter)
//   bare_frame:   Engine::Update and Engine::EndFrame over the same café, the day not updated
//   profile_save: the save every frame of play makes of the unchanged profile (saves per second)
//   hud_frame:    the whole frame with the day's heads-up window over it (money, four buttons, the statistics'
//                 window; a fixture "window_game_logic"), statistics off
//   hud_statistics_frame: the same with "d_show_statistics" on (four lines in the "console" font each frame)
// Headless at 1024 x 768, pinned to one core. Reproduce: taskset -c 2 build/bin/bench-cafe-day
//   --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "Pinning.h"

#include "core/Config.h"
#include "engine/Engine.h"
#include "game/screens/GUIGameLogicWindow.h"
#include "game/screens/HudDescription.h"
#include "game/simulation/CustomerManager.h"
#include "game/simulation/GameData.h"
#include "game/simulation/GameLogic.h"
#include "game/simulation/Profile.h"
#include "game/simulation/ProfileManager.h"
#include "gui/GUIWindow.h"
#include "support/CafeDay.h"
#include "support/HeadlessSession.h"
#include "support/ResourceFixtures.h"
#include "tools/TestFontFixture.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{

constexpr std::uint32_t kCustomers = 6;
constexpr int kExtraLayers = 5;

/// The HUD's pictures: its controls' and the transition picture's.
constexpr const char* kHudResources = "data\\ui\\hud_resources.xml";

/// The HUD's description, fonts ("console" among them) and pictures below `base`'s data folder.
void WriteHudData(const TestSupport::TempFolder& base)
{
    TestSupport::WriteTestFonts(base, {"plain", "console"});
    base.Write("data/ui/windows/game_logic.xml", TestSupport::kHudDescription);
    std::string resources = "<ui>";
    for (const char* name : {"white", "comics/introduction/background"})
    {
        TestSupport::WriteBytes(base.Path() / "data", "ui/textures/" + std::string(name) + ".png",
                                TestSupport::PicturePng(8, 3));
        resources += "<shader name=\"" + std::string(name) + "\" diffuse_file_name=\"textures\\" + name +
                     ".png\" opacity_file_name=\"32bit\"/>";
    }
    base.Write("data/ui/hud_resources.xml", resources + "</ui>");
}

/// The day's café with six places, five kinds (so all six may wait), a day and a patience that do not run
/// out during a run, and five more full-screen layers behind the room's five.
TestSupport::CafeFixture BusyCafe()
{
    using TestSupport::CafeFile;
    TestSupport::CafeFixture cafe = TestSupport::CafeDay::DayCafe();
    cafe.customerModels = {0, 1, 2, 3, 4, 5};
    cafe.Replace(CafeFile::Room, R"(day_time="60")", R"(day_time="100000")")
        .Replace(CafeFile::Customers, R"(min_mood_time="6" max_mood_time="12")",
                 R"(min_mood_time="100000" max_mood_time="100000")");
    std::string kinds;
    for (const char* kind : {"tourist", "banker", "artist"})
    {
        kinds += "  <customer name=\"" + std::string(kind) + "\">\n    <item group=\"cake\"/>\n  </customer>\n";
        cafe.materials.push_back({TestSupport::CafeList::Customers, "customers/shaders/" + std::string(kind),
                                  {100, 100, 100}});
    }
    cafe.Replace(CafeFile::Customers, "</customers>", kinds + "</customers>");
    for (int i = 0; i < kExtraLayers; ++i)
        cafe.models.push_back({TestSupport::CafeList::Room, "background/back_" + std::to_string(i), {0, 0},
                               {800, 600}, {static_cast<std::uint8_t>(100 + 20 * i), 120, 110}});
    return cafe;
}

class Workload
{
public:
    Workload()
    {
        const TestSupport::CafeFixture cafe = BusyCafe();
        TestSupport::CafeDay::WriteDayData(folder.Path() / "data", cafe);
        std::string layers = "<background resources_prefix=\"background\">";
        for (int i = 0; i < kExtraLayers; ++i)
            layers += "<model name=\"back_" + std::to_string(i) + "\" random_start_frame=\"0\"/>";
        for (const char* name : {"wall", "frame_soda", "frame_coffee", "palm_ice_cream_chocolate", "frame_soda_shelf"})
            layers += "<model name=\"" + std::string(name) + "\" random_start_frame=\"0\"/>";
        layers += "</background>";
        TestSupport::WriteBytes(folder.Path() / "data", "background/background.xml",
                                TestSupport::Bytes(layers.begin(), layers.end()));
        WriteHudData(folder);
        TestSupport::CafeDaySettings settings;
        settings.base = folder.Path();
        settings.videoMode = "1024x768x32";
        day = std::make_unique<TestSupport::CafeDay>(settings);
        logic = &day->Start();
        day->Data().LoadResourceFile(kHudResources, true);
        day->Data().Load(Pastrino::GameData::kAllAtOnce);
        Nerovane::Config& config = *Nerovane::Config::Get();
        config.RegisterVariable("0", "d_show_statistics", Nerovane::ConsoleVariableType::Bool, false, &statistics);
        hud = std::make_unique<Pastrino::GUIGameLogicWindow>(config.settings.fullScreen, day->Profiles(), &day->Data(),
                                                             &day->Tools(), nullptr);
        while (logic->GetCustomerManager().GetCustomers().size() < kCustomers)
            day->Frame(false);
    }

    Workload(const Workload&) = delete;
    Workload& operator=(const Workload&) = delete;

    TestSupport::CafeDay& Day() { return *day; }
    Pastrino::GameLogic& Logic() { return *logic; }

    /// The HUD over the day, updated in every frame from now on; with the statistics lines when `withStatistics`.
    /// Returns once the picture that fades over the day's first second is gone, as for most of a day.
    void ShowHud(bool withStatistics)
    {
        Nerovane::Config::Get()->SetValue("d_show_statistics", withStatistics ? "1" : "0");
        hud->Show(16, logic);
        day->SetWindowUpdate([this] { hud->Update(); });
        while (hud->GetTransitionPicture().GetWindow()->IsVisible())
            day->Frame(false);
    }
    void HideHud()
    {
        day->SetWindowUpdate({});
        hud->Hide();
    }

private:
    Testing::HeadlessSession session{Config()};
    const TestSupport::TempFolder folder;
    /// Bound to "d_show_statistics" in the engine's configuration, so it outlives the engine.
    bool statistics = false;
    std::unique_ptr<TestSupport::CafeDay> day;
    Pastrino::GameLogic* logic = nullptr;
    std::unique_ptr<Pastrino::GUIGameLogicWindow> hud;

    static Platform::HeadlessConfig Config()
    {
        Platform::HeadlessConfig config;
        config.frameStepNanoseconds = 31'250'000;
        config.failures = "timeGetDevCaps";
        return config;
    }
};

Workload& TheWorkload()
{
    static Workload workload;
    return workload;
}

void CountFrames(benchmark::State& state)
{
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DayUpdate(benchmark::State& state)
{
    const Pinning pinning(true);
    Pastrino::GameLogic& logic = TheWorkload().Logic();
    for (auto _ : state)
        logic.Update();
    state.counters["customers"] = static_cast<double>(logic.GetCustomerManager().GetCustomers().size());
}

void BM_DayFrame(benchmark::State& state)
{
    const Pinning pinning(true);
    TestSupport::CafeDay& day = TheWorkload().Day();
    for (auto _ : state)
        day.Frame();
    CountFrames(state);
}

void BM_BareFrame(benchmark::State& state)
{
    const Pinning pinning(true);
    Nerovane::Engine& engine = TheWorkload().Day().Engine();
    for (auto _ : state)
    {
        engine.Update();
        engine.EndFrame();
    }
    CountFrames(state);
}

void BM_ProfileSave(benchmark::State& state)
{
    const Pinning pinning(true);
    Pastrino::Profile& profile = TheWorkload().Day().Profile();
    for (auto _ : state)
        profile.Save();
    state.counters["saves"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void HudFrame(benchmark::State& state, bool withStatistics)
{
    const Pinning pinning(true);
    Workload& workload = TheWorkload();
    workload.ShowHud(withStatistics);
    for (auto _ : state)
        workload.Day().Frame();
    workload.HideHud();
    CountFrames(state);
}

void BM_HudFrame(benchmark::State& state)
{
    HudFrame(state, false);
}

void BM_HudStatisticsFrame(benchmark::State& state)
{
    HudFrame(state, true);
}

} // namespace

BENCHMARK(BM_DayUpdate)->Name("day_update")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DayFrame)->Name("day_frame")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareFrame)->Name("bare_frame")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileSave)->Name("profile_save")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HudFrame)->Name("hud_frame")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HudStatisticsFrame)->Name("hud_statistics_frame")->Unit(benchmark::kMillisecond);
