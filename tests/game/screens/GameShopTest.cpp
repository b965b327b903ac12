// The machine shop in the game itself on the built data, opened by the hub's result as its handler does: a
// player with the money for two machines and the first qualification level buys the first one (the saved
// profile equals the writer's bytes with the machine and the payment), pages on to a machine above the level
// and to the last page, and goes back to the hub with the menu's music, where the first machine's dialogue
// begins; a purchase whose saves fail keeps the file as it was, or whole.
#include "CafeCatalogue.h"

#include "formats/ProfileWriter.h"
#include "framework/GameAudio.h"
#include "core/Random.h"
#include "game/screens/GUICharacterWindow.h"
#include "game/screens/GUIGameCursor.h"
#include "game/screens/GUITextBalloonWindow.h"
#include "game/screens/GUIParticlesEffect.h"
#include "game/screens/GUIStartGameLogicWindow.h"
#include "game/screens/GUIUpgradeWindow.h"
#include "game/simulation/GameRecords.h"
#include "game/simulation/Profile.h"
#include "gui/GUIButton.h"
#include "gui/GUIWindow.h"
#include "render/ParticleSystem.h"
#include "support/GameRun.h"
#include "support/ReferenceImage.h"
#include "tools/GUIButtonControl.h"
#include "tools/GUITextControl.h"
#include "tools/GUITextTool.h"
#include "tools/GUIToolManager.h"
#include "tools/GUIWindowControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using Pastrino::Game;
using Pastrino::GUIUpgradeWindow;
using TestSupport::GameRun;

/// The two cheapest machines: the first two pages.
constexpr std::uint32_t kTwoMachines = 80 + 100;

Formats::ProfileGameRecord Cafe(std::uint32_t money, std::vector<std::string> upgrades = {})
{
    Formats::ProfileGameRecord cafe;
    cafe.flags = 0x7;
    cafe.days = 3;
    cafe.money = money;
    for (const std::string& name : upgrades)
        cafe.upgrades.push_back({name});
    return cafe;
}

Formats::ProfileRecord Ann(const Formats::ProfileGameRecord& cafe)
{
    return TestSupport::SeasonedProfile(u"Ann", cafe);
}

class GameShop : public testing::Test
{
protected:
    /// In the hub, then the shop as its result opens it.
    void Open(const Formats::ProfileGameRecord& cafe)
    {
        TestSupport::GameRunSettings settings;
        settings.savedFiles = TestSupport::OnePlayerSaves(Ann(cafe));
        run = std::make_unique<GameRun>(std::move(settings));
        run->SkipToHub();
        GameRun::Answer(run->Game().startGameLogicWindow, 27);
        run->Frame();
        ASSERT_TRUE(run->RunUntil([&] { return Shop().IsVisible(); }, 100));
        run->Frames(40);
    }

    GUIUpgradeWindow& Shop()
    {
        return dynamic_cast<GUIUpgradeWindow&>(*run->Game().GetOwnWindow(Game::kUpgradeWindow));
    }
    std::vector<std::uint8_t> Saved() const { return run->ReadSaved("profiles/player.prf"); }
    std::wstring Text(const std::string& key) const
    {
        return run->Game().GetGUIToolManager()->GetTextTool()->GetText(key);
    }

    /// The control's centre clicked, then frames for the click to be seen.
    void Click(const std::string& path)
    {
        const GUITools::GUIControl* control = Shop().GetControl("window_upgrade/window/" + path);
        ASSERT_NE(control, nullptr) << path;
        run->ClickControl(run->Next(), control);
        run->Frames(3);
    }
    bool Enabled(const std::string& path) { return Shop().IsControlEnabled("window_upgrade/window/" + path); }
    float PreviewMax() { return Shop().GetControl("window_upgrade/window/preview")->fader.max; }

    /// What the mechanic says once his balloon has appeared, and in which balloon.
    std::pair<std::wstring, std::size_t> Remark()
    {
        for (int frame = 0; frame < 60; ++frame)
        {
            for (std::size_t balloon : {GUIUpgradeWindow::kGoodNews, GUIUpgradeWindow::kBadNews})
            {
                const Pastrino::GUITextBalloonWindow& said = Shop().GetBalloon(balloon);
                if (said.IsActive() && said.IsAppearing() && !said.GetTexts().empty() &&
                    said.GetBalloonWindow()->GetAlpha() > 0.5f)
                    return {said.GetTexts().front()->GetText(), balloon};
            }
            run->Frame();
        }
        return {L"", 9};
    }


    std::unique_ptr<GameRun> run;
};

TEST_F(GameShop, APlayerBuysTheFirstMachinePagesToTheEndAndGoesBack)
{
    Open(Cafe(kTwoMachines));
    EXPECT_EQ(run->PlayingTracks(), std::vector<std::string>{"4:4"});
    EXPECT_EQ(Shop().GetPage(), 0U);
    ASSERT_EQ(Shop().GetCatalogue().size(), 15U);
    EXPECT_EQ(Shop().GetMechanic().GetPose(), "mechanic_stand");
    EXPECT_EQ(Remark(), std::make_pair(Text("upgrade/mechanic_can_buy"), std::size_t{GUIUpgradeWindow::kGoodNews}));

    Click("button_1");
    const std::string first = Shop().GetCatalogue()[0]->name;
    EXPECT_EQ(run->Profile()->GetMoney(), 100U);
    EXPECT_EQ(Saved(), Formats::WriteProfile(Ann(Cafe(100, {first}))));
    EXPECT_TRUE(Enabled("purchased"));
    EXPECT_FALSE(Enabled("button_1"));
    EXPECT_EQ(Remark(), std::make_pair(Text("upgrade/mechanic_buy"), std::size_t{GUIUpgradeWindow::kGoodNews}));

    // Tips 0 reach the first total only: the shop's level 1, and the first machine needing 2 is out of reach.
    std::size_t above = 0;
    while (Shop().GetCatalogue()[above]->qualification < 2)
        ++above;
    for (std::size_t page = 1; page <= above; ++page)
        Click("button_next");
    ASSERT_EQ(Shop().GetPage(), above);
    EXPECT_FLOAT_EQ(PreviewMax(), GUIUpgradeWindow::kDimmedPreview);
    EXPECT_EQ(Remark(), std::make_pair(Text("upgrade/mechanic_low_qualification"),
                                       std::size_t{GUIUpgradeWindow::kBadNews}));
    run->Frames(60);
    EXPECT_TRUE(Shop().GetBalloon(GUIUpgradeWindow::kBadNews).IsAppearing()) << "said once, until a click";

    while (Shop().GetPage() + 1 < Shop().GetCatalogue().size() && run->Next() < 3000)
        Click("button_next");
    EXPECT_FALSE(Enabled("button_next"));

    Click("button_0");
    run->Frame();
    EXPECT_FALSE(Shop().IsShown());
    EXPECT_EQ(run->Game().startGameLogicWindow->openedFrom, 28);
    EXPECT_EQ(run->PlayingTracks(), std::vector<std::string>{"0:0"});
    // The hub tells of the first machine, saved before its first line shows.
    const auto& hub = dynamic_cast<Pastrino::GUIStartGameLogicWindow&>(*run->Game().startGameLogicWindow);
    EXPECT_TRUE(hub.IsDialogueRunning());
    EXPECT_EQ(hub.GetTopic(), "first_upgrade");
    ASSERT_NE(hub.GetOwnerBalloon(), nullptr);
    EXPECT_EQ(hub.GetOwnerBalloon()->GetBalloonWindow()->GetAlpha(), 0.0f);
    Formats::ProfileGameRecord told = Cafe(100, {first});
    told.flags |= Pastrino::GUIStartGameLogicWindow::kFirstUpgradeFlag;
    EXPECT_EQ(Saved(), Formats::WriteProfile(Ann(told)));
    EXPECT_EQ(run->Log().find("There is no"), std::string::npos) << run->Log();
}

TEST_F(GameShop, TheFifteenthMachineBeforeTheLastHousePartIsToldOfAsTheCafesCompletionWithoutTheHouse)
{
    using Hub = Pastrino::GUIStartGameLogicWindow;
    Formats::ProfileGameRecord cafe = Cafe(1500);
    cafe.flags = TestSupport::kStoryTold & ~Hub::kLastUpgradeFlag;
    cafe.tips = 5000;
    cafe.upgrades.clear();
    for (std::size_t i = 0; i + 1 < Hub::kFullCafe; ++i)
        cafe.upgrades.push_back({TestSupport::kCatalogueMachines[i]});
    cafe.houseParts.push_back({"upgrade_walls"});
    Open(cafe);
    ASSERT_EQ(Shop().GetPage(), Hub::kFullCafe - 1);
    const Pastrino::MachineQualification& last = *Shop().GetCatalogue().back();
    Click("button_1");
    cafe.upgrades.push_back({last.name});
    cafe.money -= static_cast<std::uint32_t>(last.cost);
    EXPECT_EQ(Saved(), Formats::WriteProfile(Ann(cafe)));

    Click("button_0");
    run->Frame();
    const auto& hub = dynamic_cast<Hub&>(*run->Game().startGameLogicWindow);
    EXPECT_EQ(hub.openedFrom, Hub::kFromUpgrades);
    EXPECT_EQ(hub.GetTopic(), "cafe_last_upgrade_without_house");
    cafe.flags |= Hub::kLastUpgradeFlag;
    EXPECT_EQ(Saved(), Formats::WriteProfile(Ann(cafe)));
}

TEST_F(GameShop, APurchaseWhoseSavesFailKeepsTheFileAsItWasOrWhole)
{
    struct Case
    {
        int failures;
        bool kept;
    };
    for (const Case& c : {Case{2, false}, Case{1, true}})
    {
        SCOPED_TRACE(c.failures);
        Open(Cafe(kTwoMachines));
        const std::vector<std::uint8_t> before = Saved();
        run->FailAt(run->Next(), "MoveFileExA", c.failures);
        Click("button_1");
        EXPECT_EQ(run->Profile()->GetMoney(), 100U);
        const std::string first = Shop().GetCatalogue()[0]->name;
        EXPECT_EQ(Saved(), c.kept ? Formats::WriteProfile(Ann(Cafe(100, {first}))) : before);
        run.reset();
    }
}

TEST_F(GameShop, TheBuyablePageWithItsHintThePurchasedPageAndADimmedPage)
{
    Open(Cafe(kTwoMachines));
    static_cast<Pastrino::GUIGameCursor*>(run->Game().GetCursor())->SetEffectsEnabled(false);
    // The hint's pause draws from the global generator.
    Nerovane::SetRandomSeed(2026);
    Shop().ShowUpgrade(0);
    run->Frames(30);
    EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "shop_buyable", run->Screenshot()));
    // The hint circles the buy button: its emitter within reach of the button's edges.
    const Nerovane::GUIWindow& buy = *Shop().GetControl("window_upgrade/window/button_1")->GetWindow();
    const auto [buyX, buyY] = buy.GetScreenPosition();
    for (const Nerovane::ParticleSystem* sparks : Shop().GetBuyHint().GetParticleSystems())
    {
        EXPECT_TRUE(sparks->playing);
        EXPECT_NEAR(sparks->position.x, buyX + buy.size[0] / 2.0f, buy.size[0] / 2.0f + 40.0f);
        EXPECT_NEAR(sparks->position.y, buyY + buy.size[1] / 2.0f, buy.size[1] / 2.0f + 10.0f);
    }
    Click("button_1");
    run->Frames(30);
    EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "shop_purchased", run->Screenshot()));
    std::size_t above = 0;
    while (Shop().GetCatalogue()[above]->qualification < 2)
        ++above;
    Shop().ShowUpgrade(above);
    run->Frames(30);
    EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "shop_dimmed", run->Screenshot()));
}

TEST_F(GameShop, TheGirlWhoComesAlongStandsBehindTheShopsPanel)
{
    // The shop opened before: the hub's "upgrade" goes straight to it, the girl keeping her place.
    Formats::ProfileGameRecord cafe = Cafe(kTwoMachines);
    cafe.flags = 0xF;
    TestSupport::GameRunSettings settings;
    settings.savedFiles = TestSupport::OnePlayerSaves(Ann(cafe));
    run = std::make_unique<GameRun>(std::move(settings));
    run->SkipToMenus();
    static_cast<Pastrino::GUIGameCursor*>(run->Game().GetCursor())->SetEffectsEnabled(false);
    Nerovane::SetRandomSeed(2026);
    GameRun::Answer(run->Game().mainMenuWindow, 24);
    run->Frames(60);
    auto& hub = dynamic_cast<Pastrino::GUIStartGameLogicWindow&>(*run->Game().startGameLogicWindow);
    run->ClickControl(run->Next(), hub.GetControl("window_start_game/window/button_0"));
    ASSERT_TRUE(run->RunUntil([&] { return Shop().IsVisible(); }, 100));
    run->Frames(40);
    ASSERT_EQ(hub.GetGirl().GetPose(), "girl_stand");
    EXPECT_TRUE(TestSupport::MatchesReference("game/screens", "shop_girl_behind_panel", run->Screenshot()));
}

} // namespace
