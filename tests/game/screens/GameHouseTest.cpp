// The house scene as a player plays it from the hub, in process on the built data: the first visit's meeting,
// the offers, a part too dear, nothing built, and the click hint that leads back to the hub; a part built and
// saved with its payment; the last part built after the café's last machine, the hundred balloons, the hub's mood
// rising and its word on the finished house, and the next visit.
#include "CafeCatalogue.h"

#include "core/Random.h"
#include "formats/ProfileWriter.h"
#include "framework/GameAudio.h"
#include "framework/SoundInstance.h"
#include "game/screens/GUICharacterWindow.h"
#include "game/screens/GUIGameCursor.h"
#include "game/screens/GUIHouseWindow.h"
#include "game/screens/GUIStartGameLogicWindow.h"
#include "game/screens/GUITextBalloonWindow.h"
#include "game/screens/HouseBackground.h"
#include "gui/GUIButton.h"
#include "gui/GUIWindow.h"
#include "render/Model.h"
#include "game/simulation/GameRecords.h"
#include "game/simulation/Profile.h"
#include "support/GameRun.h"
#include "support/ReferenceImage.h"
#include "tools/GUIBackgroundLayer.h"
#include "tools/GUITextControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using Pastrino::Game;
using Pastrino::GUIHouseWindow;
using Hub = Pastrino::GUIStartGameLogicWindow;
using TestSupport::GameRun;

const std::vector<std::string> kParts{"upgrade_walls",   "upgrade_roof",  "upgrade_door",   "upgrade_windows",
                                      "upgrade_chimney", "upgrade_porch", "upgrade_garden", "upgrade_pool"};

Formats::ProfileRecord Ann(const Formats::ProfileGameRecord& cafe)
{
    return TestSupport::SeasonedProfile(u"Ann", cafe);
}

Formats::ProfileGameRecord Cafe(std::uint32_t money, std::uint32_t flags, std::size_t partsBuilt)
{
    Formats::ProfileGameRecord cafe;
    cafe.days = 4;
    cafe.money = money;
    cafe.flags = flags | TestSupport::kStoryTold;
    for (std::size_t i = 0; i < partsBuilt; ++i)
        cafe.houseParts.push_back({kParts[i]});
    return cafe;
}

/// A player on day 4 in the hub, then in the house.
class GameHouse : public testing::Test
{
protected:
    void Start(const Formats::ProfileGameRecord& cafe)
    {
        TestSupport::GameRunSettings settings;
        settings.savedFiles = TestSupport::OnePlayerSaves(Ann(cafe));
        run = std::make_unique<GameRun>(std::move(settings));
        run->SkipToMenus();
        // The cursor's sparkles and the house's bursts draw from the global generator.
        Nerovane::SetRandomSeed(2026);
        GameRun::Answer(run->Game().mainMenuWindow, 24);
        run->Frame();
        Enter();
    }
    void Enter()
    {
        GameRun::Answer(run->Game().startGameLogicWindow, 25);
        run->Frame();
    }

    GUIHouseWindow& House() { return dynamic_cast<GUIHouseWindow&>(*run->Game().GetOwnWindow(Game::kHouseWindow)); }

    void ClickAt(float x, float y)
    {
        run->ClickGui(run->Next(), x, y);
        run->Frames(3);
    }

    /// Clicks the plain balloons away, away from every balloon, until the scene reaches `state`.
    bool TalkUntil(std::int32_t state, int limit = 1500)
    {
        for (int frame = 0; frame < limit; frame += 40)
        {
            if (run->RunUntil([&] { return House().GetState() == state; }, 40))
                return true;
            ClickAt(400.0f, 60.0f);
        }
        return House().GetState() == state;
    }

    /// Waits for the balloon to appear, clicking the worker's line before it away.
    void WaitShown(const Pastrino::GUITextBalloonWindow& shown)
    {
        for (int tries = 0; tries < 10 && !run->RunUntil([&] { return shown.IsActive() && shown.IsAppearing(); }, 40);
             ++tries)
            ClickAt(400.0f, 60.0f);
        ASSERT_TRUE(shown.IsActive() && shown.IsAppearing());
    }

    /// Waits for the balloon to be shown, then clicks its answer.
    void Answer(std::size_t balloon, std::int32_t answer)
    {
        Pastrino::GUITextBalloonWindow& shown = House().GetBalloon(balloon);
        WaitShown(shown);
        run->Frames(40);
        const Nerovane::GUIButton* region = nullptr;
        std::int32_t seen = 0;
        for (const Nerovane::GUIButton* candidate : shown.GetAnswerRegions())
            if (candidate != nullptr && ++seen == answer)
                region = candidate;
        ASSERT_NE(region, nullptr);
        run->ClickControl(run->Next(), region);
        run->Frames(3);
    }

    /// A returning player greeted, asked and answering "build": the offers, `offer` alone, are listed.
    void ToOffers(const Formats::ProfileGameRecord& cafe, const std::string& offer = "upgrade_walls")
    {
        Start(cafe);
        ASSERT_EQ(House().GetState(), 5);
        ASSERT_TRUE(TalkUntil(7));
        Answer(GUIHouseWindow::kQuestionBalloon, 1);
        ASSERT_TRUE(run->RunUntil([&] { return House().GetState() == 9; }, 100));
        ASSERT_EQ(OfferNames(), std::vector<std::string>{offer});
    }

    /// The balloons in the air.
    std::size_t Rising()
    {
        const auto inTheAir = [](const Nerovane::Model* model) { return (model->flags & Nerovane::ModelVisible) != 0; };
        return static_cast<std::size_t>(std::ranges::count_if(House().GetDecoration(), inTheAir));
    }

    /// The latest start of the effect's instances.
    float LastStart(std::int32_t id)
    {
        float last = GameFramework::SoundInstance::kNeverStarted;
        for (const auto& sound : run->Audio().GetSounds())
            if (sound->id == id)
                last = std::max(last, sound->lastStart);
        return last;
    }

    std::vector<std::string> OfferNames()
    {
        std::vector<std::string> names;
        for (const auto* offer : House().GetOffers())
            names.push_back(offer->name);
        return names;
    }

    std::unique_ptr<GameRun> run;
};

TEST_F(GameHouse, AFirstVisitWithoutMoneyMeetsTheWorkerFindsThePartTooDearAndLeavesWithAClick)
{
    Start(Cafe(0, 0, 0));
    EXPECT_EQ(House().openedFrom, 15);
    EXPECT_EQ(run->PlayingTracks(), std::vector<std::string>{"3:3"});
    EXPECT_EQ(House().GetState(), 0);
    // The meeting is told once: the flag is saved as the scene opens.
    EXPECT_EQ(run->ReadSaved("profiles/player.prf"), Formats::WriteProfile(Ann(Cafe(0, 0x80, 0))));

    ASSERT_TRUE(TalkUntil(9));
    EXPECT_EQ(OfferNames(), std::vector<std::string>{"upgrade_walls"});
    const Pastrino::GUITextBalloonWindow& offers = House().GetBalloon(GUIHouseWindow::kOffersBalloon);
    const auto& lines = offers.GetTexts();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0]->GetText().find(L" 0 "), std::wstring::npos);
    WaitShown(offers);
    ASSERT_TRUE(run->RunUntil([&] { return offers.GetBalloonWindow()->GetAlpha() >= 1.0f; }, 100));
    static_cast<Pastrino::GUIGameCursor*>(run->Game().GetCursor())->SetEffectsEnabled(false);
    run->Frame();
    EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "house_offers", run->Screenshot()));

    const float before = LastStart(GUIHouseWindow::kNoMoneySound);
    Answer(GUIHouseWindow::kOffersBalloon, 1);
    ASSERT_TRUE(run->RunUntil([&] { return House().GetState() == 10; }, 100));
    EXPECT_GT(LastStart(GUIHouseWindow::kNoMoneySound), before);
    EXPECT_EQ(House().GetWorker().GetPose(), "worker_miss");
    ASSERT_TRUE(TalkUntil(9));

    Answer(GUIHouseWindow::kOffersBalloon, 2);
    ASSERT_TRUE(run->RunUntil([&] { return House().GetState() == 8; }, 100));
    EXPECT_EQ(run->ReadSaved("profiles/player.prf"), Formats::WriteProfile(Ann(Cafe(0, 0x80, 0))));
    // The hint waits 1.2 s (38.4 frames, some of them run with the click), then rises by the frame time.
    int waited = 0;
    ASSERT_TRUE(run->RunUntil([&] { return House().GetHintLevel() > 0.0f || (++waited, false); }, 60));
    EXPECT_GE(waited, 33);
    ASSERT_TRUE(run->RunUntil([&] { return House().GetHintLevel() > 0.2f; }, 10));
    EXPECT_FALSE(House().IsShowing() && House().result != 0);
    ClickAt(400.0f, 60.0f);
    EXPECT_EQ(run->Game().startGameLogicWindow->openedFrom, 26);
    EXPECT_EQ(run->PlayingTracks(), std::vector<std::string>{"0:0"});
    EXPECT_TRUE(run->RunUntil([&] { return !House().GetRootWindow()->IsVisible(); }, 200));
}

TEST_F(GameHouse, AReturningPlayerWithMoneyBuildsThePartWhichFadesInAndIsSavedWithThePayment)
{
    ToOffers(Cafe(500, 0x80, 0));

    const float before = LastStart(GUIHouseWindow::kUpgradeSound);
    Answer(GUIHouseWindow::kOffersBalloon, 1);
    ASSERT_TRUE(run->RunUntil([&] { return House().GetState() == 11; }, 100));
    EXPECT_GT(LastStart(GUIHouseWindow::kUpgradeSound), before);
    EXPECT_EQ(House().GetWorker().GetPose(), "worker_look");
    Formats::ProfileGameRecord built = Cafe(220, 0x80, 1);
    built.lastBuildDay = 4;
    built.mood = 0.5f + 0.12f;
    EXPECT_EQ(run->ReadSaved("profiles/player.prf"), Formats::WriteProfile(Ann(built)));
    // The part fades in over two seconds.
    const auto& layers = House().GetBackground().GetBuildLayers();
    const auto found = std::ranges::find(layers, std::string("upgrade_walls"), &GUITools::GUIBackgroundLayer::GetName);
    ASSERT_NE(found, layers.end());
    const GUITools::GUIBackgroundLayer& walls = **found;
    run->Frames(30);
    EXPECT_GT(walls.GetAlpha(), 0.2f);
    EXPECT_LT(walls.GetAlpha(), 0.8f);
    EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "house_part_bought_fading_in", run->Screenshot()));
    ASSERT_TRUE(TalkUntil(7));
}

TEST_F(GameHouse, TheLastPartSendsAHundredBalloonsUpOneByOneLiftsTheHubsMoodAndTheNextVisitOnlyWaitsForAClick)
{
    // The café is complete already; the house's completion is still to be told.
    const auto complete = [](Formats::ProfileGameRecord cafe)
    {
        cafe.flags &= ~Hub::kLastBuildFlag;
        for (const char* machine : TestSupport::kCatalogueMachines)
            if (cafe.upgrades.size() < Hub::kFullCafe)
                cafe.upgrades.push_back({machine});
        return cafe;
    };
    ToOffers(complete(Cafe(1000, 0x80, kParts.size() - 1)), kParts.back());
    Answer(GUIHouseWindow::kOffersBalloon, 1);
    ASSERT_TRUE(run->RunUntil([&] { return House().GetState() == 11; }, 100));
    // Every part built: the mood is full, whatever it was.
    Formats::ProfileGameRecord built = complete(Cafe(1000 - 840, 0x80, kParts.size()));
    built.lastBuildDay = 4;
    built.mood = 1.0f;
    EXPECT_EQ(run->ReadSaved("profiles/player.prf"), Formats::WriteProfile(Ann(built)));

    const float before = LastStart(GUIHouseWindow::kHouseCompleteSound);
    ASSERT_TRUE(TalkUntil(13));
    EXPECT_GT(LastStart(GUIHouseWindow::kHouseCompleteSound), before);
    // One balloon at a time, each after its own short pause, until all hundred have gone up.
    std::size_t launched = House().GetNextDecoration();
    EXPECT_LE(launched, 1U);
    int frames = 0;
    bool pictured = false;
    while (launched < GUIHouseWindow::kDecorationCount && frames < 1000)
    {
        run->Frame();
        ++frames;
        const std::size_t now = House().GetNextDecoration();
        ASSERT_LE(now, launched + 1) << frames;
        launched = now;
        if (!pictured && launched >= GUIHouseWindow::kDecorationCount / 2)
        {
            pictured = true;
            EXPECT_EQ(Rising(), launched) << "none has ended its rise yet";
            EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "house_balloons_rising", run->Screenshot()));
        }
        // The girl's and the worker's lines clicked away meanwhile.
        if (frames % 40 == 0)
            run->ClickGui(run->Next(), 400.0f, 60.0f);
    }
    EXPECT_EQ(launched, GUIHouseWindow::kDecorationCount);
    // Pauses of 0.01 to 0.15 s: the hundred take some 8 s of 1/32 s frames.
    EXPECT_GT(frames, 150);
    EXPECT_LT(frames, 480);

    ASSERT_TRUE(TalkUntil(8));
    ASSERT_TRUE(run->RunUntil([&] { return House().GetHintLevel() > 0.2f; }, 200));
    const float mood = LastStart(Hub::kMoodGoodSound);
    ClickAt(400.0f, 60.0f);
    EXPECT_EQ(run->Game().startGameLogicWindow->openedFrom, 26);
    ASSERT_TRUE(run->RunUntil([&] { return LastStart(Hub::kMoodGoodSound) > mood; }, 100));
    // The hub tells of the finished house with the café, and the last task is set.
    const auto& hub = dynamic_cast<Hub&>(*run->Game().startGameLogicWindow);
    EXPECT_EQ(hub.GetTopic(), "house_last_build_with_cafe");
    built.flags |= Hub::kLastBuildFlag | Hub::kLastTaskFlag;
    EXPECT_EQ(run->ReadSaved("profiles/player.prf"), Formats::WriteProfile(Ann(built)));

    Enter();
    EXPECT_EQ(House().GetState(), 8);
    EXPECT_EQ(House().GetNextDecoration(), GUIHouseWindow::kDecorationCount);
}

TEST_F(GameHouse, APurchaseWhoseSaveFailsKeepsTheFileAsItWasAndTheSceneGoesOn)
{
    // The purchase is saved once, whole: a failed rename leaves the previous file, never the payment alone.
    ToOffers(Cafe(500, 0x80, 0));
    const std::vector<std::uint8_t> before = run->ReadSaved("profiles/player.prf");
    run->FailAt(run->Next(), "MoveFileExA");
    Answer(GUIHouseWindow::kOffersBalloon, 1);
    ASSERT_TRUE(run->RunUntil([&] { return House().GetState() == 11; }, 100));
    EXPECT_EQ(run->ReadSaved("profiles/player.prf"), before);
    EXPECT_EQ(run->Profile()->GetMoney(), 220U);
    EXPECT_EQ(House().GetWorker().GetPose(), "worker_look");
}

TEST_F(GameHouse, TheHouseWithEveryPartBuiltAndAPartFadingInWithItsBurstStandAsDrawn)
{
    // Seven parts built and the scene visited before: the worker greets, the pool is not built yet.
    Start(Cafe(0, 0x80, 7));
    run->Frames(60);
    House().GetBackground().PlayBuildEffect("upgrade_pool");
    // Half a second of the two seconds the part takes to fade in, its burst rising over it.
    run->Frames(15);
    EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "house_part_fading_in", run->Screenshot()));
    EXPECT_EQ(run->Log().find("Error"), std::string::npos) << run->Log();
    EXPECT_EQ(run->Log().find("Warning"), std::string::npos) << run->Log();
}

TEST_F(GameHouse, TheHouseWithEveryPartBuiltStandsAsDrawn)
{
    Start(Cafe(0, 0x80, kParts.size()));
    run->Frames(90);
    EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "house_every_part_built", run->Screenshot()));
    EXPECT_EQ(run->Log().find("Error"), std::string::npos) << run->Log();
    EXPECT_EQ(run->Log().find("Warning"), std::string::npos) << run->Log();
}

} // namespace
