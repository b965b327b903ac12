/// @file
/// The house scene, in process on the content build's data (<tree>/data) through the tests' game run (headless,
/// 1024 x 768), beside the plain menu frame of the same game in the same run:
///
/// house_balloons_frame : one frame of the finished house with its hundred balloons rising (each one launched
///                        again as soon as its rise ends, so all hundred stay in the air) and a part's burst
///                        playing (started again every two seconds): the background's layers, the worker, the
///                        girl, the stage, the balloons' models and the particles, updated and drawn;
/// menu_frame           : one frame of the same game at the main menu over the menu background;
/// placements_read      : "data\house\house_upgrades.hsu" read and checked as start-up reads it;
/// raw_read             : the same file read whole with fread.
///
/// The game run's frames keep its session's pace, so the CPU time is the frame's cost. Pinned to one core. Run
/// from the build tree's bin/:
///   bench-house --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "Pinning.h"

#include "core/Random.h"
#include "formats/ProfileWriter.h"
#include "game/screens/GUIHouseWindow.h"
#include "game/screens/HouseBackground.h"
#include "game/screens/HousePlacement.h"
#include "game/simulation/GameRecords.h"
#include "render/AnimationControl.h"
#include "render/Model.h"
#include "support/GameRun.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

using TestSupport::GameRun;

/// The content's house parts; the last one is the one whose burst plays.
const std::vector<std::string> kParts{"upgrade_walls",   "upgrade_roof",  "upgrade_door",   "upgrade_windows",
                                      "upgrade_chimney", "upgrade_porch", "upgrade_garden", "upgrade_pool"};
/// A burst every two seconds of 1/32 s frames.
constexpr int kBurstFrames = 64;

/// A player with every part built, who has met the worker: the scene goes straight to its click hint.
TestSupport::SavedFiles Saves()
{
    Formats::ProfileGameRecord cafe;
    cafe.days = 9;
    cafe.flags = Pastrino::GUIHouseWindow::kVisitedFlag;
    for (const std::string& part : kParts)
        cafe.houseParts.push_back({part});
    Formats::ProfileRecord profile = TestSupport::CafeProfile(u"Ann");
    profile.mode = 1;
    profile.tutorialFlags = -1;
    profile.extra = Formats::WriteProfileGamePart(cafe);
    return TestSupport::OnePlayerSaves(profile);
}

class Workload
{
public:
    Workload()
    {
        TestSupport::GameRunSettings settings;
        settings.savedFiles = Saves();
        run = std::make_unique<GameRun>(std::move(settings));
        run->SkipToMenus();
        run->Frames(60);
    }

    void MenuFrame() { run->Frame(); }

    /// From the main menu through the hub into the house, settled.
    void EnterHouse()
    {
        Nerovane::SetRandomSeed(2026);
        GameRun::Answer(run->Game().mainMenuWindow, 24);
        run->Frame();
        GameRun::Answer(run->Game().startGameLogicWindow, 25);
        run->Frames(90);
        frame = 0;
    }

    /// Relaunches the balloons whose rise ended and the burst when due, then one frame.
    void HouseFrame()
    {
        if (frame++ % kBurstFrames == 0)
            House().GetBackground().PlayBuildEffect(kParts.back());
        for (Nerovane::Model* balloon : House().GetDecoration())
        {
            if ((balloon->flags & Nerovane::ModelVisible) != 0 || balloon->animation == nullptr)
                continue;
            balloon->animation->Restart();
            balloon->flags |= Nerovane::ModelVisible;
        }
        run->Frame();
    }

private:
    Pastrino::GUIHouseWindow& House()
    {
        return dynamic_cast<Pastrino::GUIHouseWindow&>(*run->Game().GetOwnWindow(Pastrino::Game::kHouseWindow));
    }

    std::unique_ptr<GameRun> run;
    int frame = 0;
};

Workload& TheWorkload()
{
    static Workload workload;
    return workload;
}

void CountFrames(benchmark::State& state)
{
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_MenuFrame(benchmark::State& state)
{
    const Pinning pinning(true);
    Workload& workload = TheWorkload();
    for (auto _ : state)
        workload.MenuFrame();
    CountFrames(state);
}

void BM_HouseBalloonsFrame(benchmark::State& state)
{
    const Pinning pinning(true);
    Workload& workload = TheWorkload();
    workload.EnterHouse();
    for (auto _ : state)
        workload.HouseFrame();
    CountFrames(state);
}

void BM_PlacementsRead(benchmark::State& state)
{
    const Pinning pinning(true);
    TheWorkload();
    for (auto _ : state)
    {
        const Pastrino::HousePlacements placements =
            Pastrino::ReadHousePlacements(Pastrino::HouseBackground::kPlacementsFile);
        benchmark::DoNotOptimize(placements);
    }
}

void BM_RawRead(benchmark::State& state)
{
    const Pinning pinning(true);
    const std::string path =
        (std::filesystem::path(NEROVANE_BINARY_DIR) / "data" / "house" / "house_upgrades.hsu").string();
    std::vector<char> bytes(std::filesystem::file_size(path));
    for (auto _ : state)
    {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr)
        {
            state.SkipWithError("the placements file did not open");
            break;
        }
        benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), file));
        std::fclose(file);
    }
}

} // namespace

// The menu frame runs first: the house is entered from the main menu and never left.
BENCHMARK(BM_MenuFrame)->Name("menu_frame")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HouseBalloonsFrame)->Name("house_balloons_frame")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlacementsRead)->Name("placements_read")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawRead)->Name("raw_read")->Unit(benchmark::kMicrosecond);
