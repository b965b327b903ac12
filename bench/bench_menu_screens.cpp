// Menu screens changing over the menu background, in one run beside their reference:
//   screen_change_frame: one whole engine frame while one menu window hides and the next appears (their
//                        frames and four buttons fading, 0.4 s each way) over a menu background of four
//                        full-screen layers and a particle layer, headless at 1024 x 768 (fps counter)
//   shop_page_frame:     one engine frame of the machine shop over the same background in which the page
//                        changes: the preview's material, the level and cost texts laid out twice, the buy
//                        hint restarted (the shop's small description, a catalogue of 15 machines)
//   bare_frame:          the same engine frame with nothing in it
// and, in process on the content build's data (<tree>/data) through the tests' game run (headless, 1024 x 768):
//   hub_busiest_frame:   one frame of the hub counting a day's results (money, qualification beside it with its
//                        new level's dialogue, the mood after them) with every hint and both bursts playing,
//                        all started again every two seconds
//   results_to_hub:      the change from the day's results into the hub: the hub hidden, shown from the results
//                        (its set-up, every view drawn at once, the story's decision) and one frame run
//   game_menu_frame:     one frame of the same game at the main menu over the menu background
//   comic_fade_frame:    one frame of the comic's busiest stretch, its last page (six panels, the seagulls
//                        flapping, the captions) fading out with every control of the page, in a game of its
//                        own on a first run
//   credits_frame:       one frame of the credits with all 21 lines on screen over the ending's background, in a
//                        game of its own
// Pinned to one core. Reproduce: taskset -c 2 build/bin/bench-menu-screens --benchmark_repetitions=5
//   --benchmark_report_aggregates_only=true
#include "MenuBackgroundWorkload.h"
#include "Pinning.h"

#include "core/Random.h"
#include "formats/ProfileWriter.h"
#include "framework/GameAudio.h"
#include "game/screens/GUIBackground.h"
#include "game/screens/GUIFinalWindow.h"
#include "game/screens/GUIIntroductionWindow.h"
#include "game/screens/GUIMenuWindow.h"
#include "game/screens/GUIMenuWindowManager.h"
#include "game/screens/GUIParticlesEffect.h"
#include "game/screens/GUIStartGameLogicWindow.h"
#include "game/screens/GUIUpgradeWindow.h"
#include "game/simulation/GameData.h"
#include "game/simulation/Profile.h"
#include "game/simulation/ProfileManager.h"
#include "render/ParticleSystem.h"
#include "support/CafeFixture.h"
#include "support/GameRun.h"
#include "support/HeadlessSession.h"
#include "tools/TestFontFixture.h"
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

constexpr int kMachines = 15;

std::string ShopDescription()
{
    return R"(<window name="window_upgrade" size="800 600">
  <window name="window" position="15 40" size="440 420" shader="panel" fader="fade">
    <window name="name" position="20 350" size="410 44" fader="fade">
      <text_label name="text" size="410 44" font="common" fader="fade"/>
    </window>
    <window name="preview" position="145 200" size="160 140" shader="machines/preview_m0" fader="fade"/>
    <button name="button_previous" position="30 250" size="40 40" shader="panel" fader="fade"/>
    <button name="button_next" position="380 250" size="40 40" shader="panel" fader="fade"/>
    <text_label name="description" position="25 130" size="400 66" font="common" fader="fade" multiline="1"/>
    <text_label name="purchased" position="25 100" size="400 28" font="common" text="upgrade/purchased" fader="fade"/>
    <text_label name="level" position="25 100" size="400 28" font="common" text="upgrade/level" fader="fade"/>
    <text_label name="cost" position="25 74" size="400 28" font="common" text="upgrade/cost" fader="fade"/>
    <button name="button_1" position="250 18" size="170 50" shader="panel" fader="fade">
      <text_label name="title" size="170 50" font="common" text="upgrade/buy" fader="fade"/>
    </button>
    <button name="button_0" position="30 18" size="170 50" shader="panel" fader="fade"/>
  </window>
</window>)";
}

/// The shop's texts and a catalogue of machines m0 to m14, two to each qualification level.
void WriteShop(const TestSupport::TempFolder& folder, std::string& resources)
{
    const std::filesystem::path data = folder.Path() / "data";
    std::string machines = "<automatic_machines>";
    resources += "<machines>";
    std::string texts = "<texts><upgrade><purchased><en text=\"Bought\"/></purchased><buy><en text=\"Buy\"/></buy>"
                        "<level><en text=\"Skill needed: %PROFESSIONALISM% (yours: %LEVEL%)\"/></level>"
                        "<cost><en text=\"Price: %COST%   You have: %MONEY%\"/></cost>";
    for (int i = 0; i < kMachines; ++i)
    {
        const std::string name = "m" + std::to_string(i);
        machines += "<" + name + " qualification=\"" + std::to_string(i / 2) + "\" cost=\"" +
                    std::to_string(80 * (i + 1)) + "\"/>";
        texts += "<machine_" + name + "_name><en text=\"Machine " + name + "\"/></machine_" + name + "_name>";
        texts += "<machine_" + name + "_description><en text=\"A long description of machine " + name +
                 " that wraps over two lines of the panel.\"/></machine_" + name + "_description>";
        TestSupport::WriteBytes(data, "ui/textures/preview_" + name + ".png",
                                TestSupport::PicturePng(64, static_cast<std::uint32_t>(i)));
        resources += "<shader name=\"preview_" + name + "\" diffuse_file_name=\"textures\\preview_" + name +
                     ".png\" opacity_file_name=\"32bit\"/>";
    }
    resources += "</machines>";
    BenchSupport::WriteText(data, "ui/texts/texts.xml", texts + "</upgrade></texts>");
    TestSupport::CafeFixture cafe;
    cafe.Replace(TestSupport::CafeFile::Character, R"(<automatic_machines>
    <coffee qualification="1" cost="150"/>
  </automatic_machines>)",
                 machines + "</automatic_machines>");
    cafe.Write(data);
    TestSupport::WriteTestFonts(folder, {"common", "common_2"});
    BenchSupport::WriteText(data, "ui/windows/upgrade.xml", ShopDescription());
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
        std::string shop;
        WriteShop(folder, shop);
        BenchSupport::WriteText(data, "ui/resources.xml",
                                "<resources><ui>" + files.resources + panel + shop + "</ui></resources>");
        BenchSupport::WriteText(data, "ui/background/background.xml",
                                "<background resources_prefix=\"ui\">" + files.layers + "</background>");
        BenchSupport::WriteText(data, "ui/windows/faders.xml",
                                R"(<faders><fader name="fade" show_speed="2.5" hide_speed="2.5"/></faders>)");
        for (const char* name : {"menu_a", "menu_b"})
            BenchSupport::WriteText(data, "ui/windows/" + std::string(name) + ".xml", MenuDescription(name));
        engine = BenchSupport::StartEngine(folder);
        keeper = std::make_unique<Pastrino::GameData>("en");
        keeper->LoadResourceFile("data\\ui\\resources.xml", true);
        for (const std::string& list : TestSupport::CafeFixture::ResourceLists())
            keeper->LoadResourceFile(list, true);
        keeper->Load(Pastrino::GameData::kAllAtOnce);
        tools = std::make_unique<GUITools::GUIToolManager>("en");
        audio = std::make_unique<GameFramework::GameAudio>(1.0f, 1.0f);
        profiles = std::make_unique<Pastrino::ProfileManager>(folder.DrivePath() + "\\saves", audio.get());
        profiles->SetCurrent(profiles->AddProfile(L"Bench"));
        auto& profile = static_cast<Pastrino::Profile&>(*profiles->GetCurrent());
        profile.SetMoney(600);
        profile.SetTips(0);
    }
    ~Workload()
    {
        profiles.reset();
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
    /// The background shown and the shop on screen on its first page.
    void StartShop()
    {
        background = std::make_unique<Pastrino::GUIBackground>(*keeper);
        background->SetVisible(true, false, 1.0f);
        manager = std::make_unique<Pastrino::GUIMenuWindowManager>(keeper.get());
        shop = std::make_unique<Pastrino::GUIUpgradeWindow>(manager.get(), audio.get(), keeper.get(), tools.get(),
                                                            background->GetRootWindow(), *profiles);
        shop->Show(15);
        while (!shop->IsVisible() || shop->GetFrameControl()->GetFadeValue() < 1.0f)
            ShopFrame(false);
    }
    /// One frame of the shop, with the next page (the first after the last) when `turnPage`.
    void ShopFrame(bool turnPage)
    {
        if (turnPage)
            shop->ShowUpgrade((shop->GetPage() + 1) % shop->GetCatalogue().size());
        engine->Update();
        background->Update();
        shop->Update();
        manager->Update();
        engine->EndFrame();
    }
    void StopShop()
    {
        shop.reset();
        manager.reset();
        background.reset();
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
    std::unique_ptr<Pastrino::ProfileManager> profiles;
    std::unique_ptr<Pastrino::GUIBackground> background;
    std::unique_ptr<Pastrino::GUIUpgradeWindow> shop;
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

void BM_ShopPageFrame(benchmark::State& state)
{
    const Pinning pinning(true);
    Workload& workload = TheWorkload();
    workload.StartShop();
    for (auto _ : state)
        workload.ShopFrame(true);
    workload.StopShop();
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

/// A player on day 5 whose story is told, with a machine and a house part, at the game's main menu.
TestSupport::SavedFiles HubSaves()
{
    Formats::ProfileGameRecord cafe;
    cafe.days = 5;
    cafe.flags = TestSupport::kStoryTold & ~Pastrino::GUIStartGameLogicWindow::kFirstBuildFlag;
    cafe.money = 1150;
    cafe.tips = 170;
    cafe.mood = 0.5f;
    cafe.upgrades.push_back({"coffee"});
    cafe.houseParts.push_back({"upgrade_walls"});
    return TestSupport::OnePlayerSaves(TestSupport::SeasonedProfile(u"Ann", cafe));
}

class HubWorkload
{
public:
    /// Two seconds of 1/32 s frames.
    static constexpr int kRestartFrames = 64;

    HubWorkload()
    {
        TestSupport::GameRunSettings settings;
        settings.savedFiles = HubSaves();
        run = std::make_unique<TestSupport::GameRun>(std::move(settings));
        run->SkipToMenus();
        run->Frames(60);
    }

    void MenuFrame() { run->Frame(); }

    /// From the main menu into the hub, settled.
    void EnterHub()
    {
        Nerovane::SetRandomSeed(2026);
        TestSupport::GameRun::Answer(run->Game().mainMenuWindow, 24);
        run->Frames(60);
        frame = 0;
    }

    /// The hub shown again from the day's results: the money counted up to the profile's, tips that reach the next
    /// level, the mood falling to the profile's.
    void FromResults()
    {
        Pastrino::Profile& player = *run->Profile();
        player.SetDaySales(120);
        player.SetDayTips(30);
        player.SetDayMood(0.7f);
        Hub().Hide();
        Hub().Show(29);
    }

    /// The counters, hints and bursts started again when due, then one frame.
    void BusiestFrame()
    {
        if (frame++ % kRestartFrames == 0)
        {
            FromResults();
            for (std::size_t c = 0; c < Pastrino::GUIStartGameLogicWindow::kCafeClasses; ++c)
                Hub().GetCafeHint(c).Restart();
            for (Pastrino::GUIParticlesEffect* hint :
                 {&Hub().GetQualificationHint(), &Hub().GetMoodGoodHint(), &Hub().GetMoodBadHint(),
                  &Hub().GetPlayHint(), &Hub().GetUpgradeHint(), &Hub().GetBuildHint()})
                hint->Restart();
            for (Nerovane::ParticleSystem* burst : {Hub().GetCafeBurst(), Hub().GetQualificationBurst()})
            {
                burst->time = 0.0f;
                burst->playing = true;
            }
        }
        run->Frame();
    }

    /// The change from the results into the hub with its first frame.
    void ResultsToHub()
    {
        FromResults();
        run->Frame();
    }

private:
    Pastrino::GUIStartGameLogicWindow& Hub()
    {
        return dynamic_cast<Pastrino::GUIStartGameLogicWindow&>(*run->Game().startGameLogicWindow);
    }

    std::unique_ptr<TestSupport::GameRun> run;
    int frame = 0;
};

HubWorkload& TheHubWorkload()
{
    static HubWorkload workload;
    return workload;
}

void BM_GameMenuFrame(benchmark::State& state)
{
    const Pinning pinning(true);
    HubWorkload& workload = TheHubWorkload();
    for (auto _ : state)
        workload.MenuFrame();
    BenchSupport::CountFrames(state);
}

void BM_HubBusiestFrame(benchmark::State& state)
{
    const Pinning pinning(true);
    HubWorkload& workload = TheHubWorkload();
    workload.EnterHub();
    for (auto _ : state)
        workload.BusiestFrame();
    BenchSupport::CountFrames(state);
}

void BM_ResultsToHub(benchmark::State& state)
{
    const Pinning pinning(true);
    HubWorkload& workload = TheHubWorkload();
    for (auto _ : state)
        workload.ResultsToHub();
    BenchSupport::CountFrames(state);
}

/// The fade of the comic's last page lasts 3.1 s: a repetition stays inside it.
constexpr int kComicFadeFrames = 96;

void BM_ComicFadeFrame(benchmark::State& state)
{
    const Pinning pinning(true);
    // A first run: the logos done, every wait of the comic clicked away, up to its last page's fade.
    TestSupport::GameRun run;
    run.Frame();
    TestSupport::GameRun::Answer(run.Game().logosWindow, 1);
    run.Frame();
    const auto& comic = dynamic_cast<const Pastrino::GUIIntroductionWindow&>(*run.Game().GetIntroductionWindow());
    const bool fading = run.RunUntil(
        [&]
        {
            if (run.Next() % 16 == 0)
                run.Click(run.Next(), 512, 384);
            return comic.GetStep() == 28;
        },
        32 * 200);
    if (!fading)
        state.SkipWithError("the comic never reached its last page's fade");
    for (auto _ : state)
        run.Frame();
    BenchSupport::CountFrames(state);
}

/// From 18.2 s to 20.2 s every line of the credits is between its start and its end.
constexpr double kCreditsFullAt = 18.2;
constexpr int kCreditsFullFrames = 64;

void BM_CreditsFrame(benchmark::State& state)
{
    const Pinning pinning(true);
    TestSupport::GameRunSettings settings;
    settings.savedFiles = TestSupport::OnePlayerSaves(TestSupport::CafeProfile(u"Ann", TestSupport::kStoryTold));
    TestSupport::GameRun run(std::move(settings));
    run.SkipToMenus();
    TestSupport::GameRun::Answer(run.Game().mainMenuWindow, 24);
    run.Frame();
    TestSupport::GameRun::Answer(run.Game().startGameLogicWindow, 31);
    run.Frame();
    const auto& credits =
        dynamic_cast<const Pastrino::GUIFinalWindow&>(*run.Game().GetOwnWindow(Pastrino::Game::kFinalWindow));
    if (!run.RunUntil([&] { return credits.GetClock() >= kCreditsFullAt; }, 32 * 30))
        state.SkipWithError("the credits never rose");
    for (auto _ : state)
        run.Frame();
    BenchSupport::CountFrames(state);
}

} // namespace

BENCHMARK(BM_ScreenChangeFrame)->Name("screen_change_frame")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShopPageFrame)->Name("shop_page_frame")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareFrame)->Name("bare_frame")->Unit(benchmark::kMillisecond);
// Each in a game of its own, gone before the next game starts.
BENCHMARK(BM_ComicFadeFrame)->Name("comic_fade_frame")->Iterations(kComicFadeFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreditsFrame)->Name("credits_frame")->Iterations(kCreditsFullFrames)->Unit(benchmark::kMillisecond);
// The game's menu frame runs first: the hub is entered from the main menu and never left.
BENCHMARK(BM_GameMenuFrame)->Name("game_menu_frame")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HubBusiestFrame)->Name("hub_busiest_frame")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultsToHub)->Name("results_to_hub")->Unit(benchmark::kMillisecond);
