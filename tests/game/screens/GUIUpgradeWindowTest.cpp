// The machine shop in process over small data: the café's tables with four machines on sale and one free
// (running qualification totals 0, 100 and 160), a description with every control, the mechanic and his two
// balloons, 40 ms frames. The catalogue's order, the shop's qualification level, the page it opens on, each
// page's texts, colours, dimming and remark as the player pages with the arrows, a purchase and what it
// saves, and the bad input: no machine on sale, machines the catalogue does not know, sums near 2^32.
#include "MenuWindowFixture.h"

#include "game/screens/GUICharacterWindow.h"
#include "game/screens/GUIParticlesEffect.h"
#include "game/screens/GUITextBalloonWindow.h"
#include "game/screens/GUIUpgradeWindow.h"
#include "game/screens/GameSounds.h"
#include "game/simulation/GameRecords.h"
#include "game/simulation/Profile.h"
#include "game/simulation/ProfileManager.h"
#include "gui/GUIButton.h"
#include "gui/GUIWindow.h"
#include "platform/InputEvent.h"
#include "render/ParticleSystem.h"
#include "support/CafeFixture.h"
#include "support/CapturedLog.h"
#include "support/ResourceFixtures.h"
#include "tools/GUIButtonControl.h"
#include "tools/GUITextControl.h"
#include "tools/GUIWindowControl.h"
#include "tools/TestFontFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Pastrino::GUITextBalloonWindow;
using Pastrino::GUIUpgradeWindow;

// Out of order on purpose: popcorn comes first though it needs the most, and soda stands before
// cream, which needs the same qualification but costs less. With the default 200 money and level
// 2, coffee and cream can be bought, soda is too dear, and popcorn fails on both counts.
constexpr const char* kMachines = R"(<automatic_machines>
    <popcorn qualification="3" cost="500"/>
    <coffee qualification="0" cost="80"/>
    <soda qualification="1" cost="300"/>
    <free qualification="0" cost="0"/>
    <cream qualification="1" cost="120"/>
  </automatic_machines>)";
constexpr const char* kFreeOnly = R"(<automatic_machines><free qualification="0" cost="0"/></automatic_machines>)";
/// The order the shop sorts them in.
const std::vector<std::string> kOnSale{"coffee", "cream", "soda", "popcorn"};

// The purchased and level lines share the place (20, 220), because a page shows one or the other:
// purchased once the machine is bought, level and cost before that.
constexpr const char* kDescription = R"(<window name="window_upgrade" size="800 600">
  <window name="window" size="800 600" shader="white" fader="fade">
    <window name="name" position="20 520" size="400 40" fader="fade">
      <text_label name="text" size="400 40" font="common" fader="fade"/>
    </window>
    <window name="preview" position="20 330" size="160 140" shader="white" fader="fade"/>
    <button name="button_previous" position="200 400" size="40 40" shader="white" fader="fade"/>
    <button name="button_next" position="300 400" size="40 40" shader="white" fader="fade"/>
    <text_label name="description" position="20 270" size="400 40" font="common" fader="fade"/>
    <text_label name="purchased" position="20 220" size="400 30" font="common" text="upgrade/purchased" fader="fade"/>
    <text_label name="level" position="20 220" size="300 30" font="common" text="upgrade/level" fader="fade"/>
    <text_label name="cost" position="20 180" size="300 30" font="common" text="upgrade/cost" fader="fade"/>
    <button name="button_1" position="500 20" size="170 50" shader="white" fader="fade">
      <text_label name="title" size="170 50" font="common" text="upgrade/buy" fader="fade"/>
    </button>
    <button name="button_0" position="20 20" size="170 50" shader="white" fader="fade"/>
  </window>
  <text_label name="title" position="250 560" size="300 30" font="common" text="upgrade/title" fader="fade"/>
</window>)";

// Only coffee has a name and a description, as only its page has those two compared. The level and
// cost texts carry both numbers, so one comparison checks what is needed and what the player has.
constexpr const char* kTexts = R"(<texts>
  <common><hit_mouse_button><en text="Click"/></hit_mouse_button></common>
  <upgrade>
    <title><en text="Shop"/></title><purchased><en text="Bought"/></purchased><buy><en text="Buy"/></buy>
    <level><en text="Needs %PROFESSIONALISM% has %LEVEL%"/></level>
    <cost><en text="Costs %COST% has %MONEY%"/></cost>
    <mechanic_buy><en text="Bought it"/></mechanic_buy><mechanic_can_buy><en text="Can buy"/></mechanic_can_buy>
    <mechanic_low_qualification><en text="Too low"/></mechanic_low_qualification>
    <mechanic_no_money><en text="No money"/></mechanic_no_money>
    <machine_coffee_name><en text="Coffee"/></machine_coffee_name>
    <machine_coffee_description><en text="Hot"/></machine_coffee_description>
  </upgrade></texts>)";

struct CafeState
{
    std::vector<std::string> bought;
    // Enough for coffee at 80 or cream at 120, and exactly enough for both, but not for soda at
    // 300.
    std::uint32_t money = 200;
    /// Qualification level 2 of the shop: two totals reached.
    std::uint32_t tips = 100;
};

class UpgradeWindowTest : public TestSupport::MenuWindows
{
protected:
    ~UpgradeWindowTest() override
    {
        // The screens list holds a bare pointer to the shop, so it is emptied first. The shop was
        // built on the profiles and must go before them.
        screens.clear();
        shop.reset();
        profiles.reset();
    }

    void Open(const CafeState& state, const char* machines = kMachines)
    {
        // The café's tables, pictures and sounds are written first, then the menus start and the
        // data loads, and only then are the profile and the shop made, since the shop is handed
        // the loaded data and the profiles.
        TestSupport::CafeFixture cafe;
        // Each level gives a step, not a total: 0, 100 and 60 add up to the running totals 0, 100
        // and 160.
        cafe.Replace(TestSupport::CafeFile::Character, R"(<level tips="10"/>
    <level tips="20"/>)",
                     R"(<level tips="0"/><level tips="100"/><level tips="60"/>)");
        cafe.Replace(TestSupport::CafeFile::Character, R"(<automatic_machines>
    <coffee qualification="1" cost="150"/>
  </automatic_machines>)",
                     machines);
        cafe.Write(temp.Path() / "data");
        Describe("upgrade.xml", kDescription);
        TestSupport::WriteTestFonts(temp, {"common", "common_2"});
        temp.Write("data/ui/texts/texts.xml", kTexts);
        Rectangle("characters/main_menu_npc", {500.0f, 100.0f, 720.0f, 400.0f});
        for (const char* suffix : {"_balloon_right_small", "_balloon_right_big"})
            Rectangle(std::string("characters/main_menu") + suffix, {480.0f, 380.0f, 720.0f, 480.0f});
        Picture("characters/mechanic_stand", 21);
        // One preview for each machine in kOnSale. A machine from another table, such as grand,
        // has none.
        for (std::size_t i = 0; i < kOnSale.size(); ++i)
            Picture("machines/preview_" + kOnSale[i], 30 + static_cast<std::uint32_t>(i));
        Path("button_hint_buy", {170.0f, 50.0f});
        const Pastrino::GameSoundEffect& effect = Pastrino::kGameSoundEffects.at(GUITextBalloonWindow::kBalloonSound);
        const std::vector<std::int16_t> tone(2205, 8000);
        TestSupport::WriteBytes(temp.Path() / "data", std::string("audio/") + effect.group + "/" + effect.name + ".wav",
                                Formats::WriteWav(Formats::PcmWav16(tone, 1, 22050)));
        StartMenus();
        for (const std::string& list : TestSupport::CafeFixture::ResourceLists())
            keeper->LoadResourceFile(list, true);
        // An assertion ends only this helper, so read a failure here before those that follow it:
        // the shop has not been made yet.
        ASSERT_TRUE(Data()->Load(Pastrino::GameData::kAllAtOnce));
        audio->LoadSound(GUITextBalloonWindow::kBalloonSound,
                         GameFramework::GameAudio::MakeSoundPath(effect.name, effect.group), false, 1, true);
        profiles = std::make_unique<Pastrino::ProfileManager>(temp.DrivePath() + "\\saves", audio.get());
        profiles->SetCurrent(profiles->AddProfile(L"Ann"));
        Pastrino::Profile& profile = Current();
        // The purchase test expects GetHubValue() to be this same 6.
        profile.SetDays(6);
        profile.SetMoney(state.money);
        profile.SetTips(state.tips);
        for (const std::string& machine : state.bought)
            profile.AddUpgrade(machine);
        // Saved before the shop exists, so the file starts with the money given. When the purchase
        // test later reads 120 from disk, the shop must have written it.
        profile.Save();
        shop = std::make_unique<GUIUpgradeWindow>(manager.get(), audio.get(), Data(), tools.get(), nullptr, *profiles);
        // The list does not own the shop; it lets Frames() run it with the other screens.
        screens.push_back(shop.get());
    }
    /// Shown, and frames until its controls have faded in.
    void ShowShop()
    {
        // Can be called again after Hide(), as the test of the opening page does for each of its
        // cases.
        shop->Show(15);
        Frames(15);
        ASSERT_TRUE(shop->IsVisible());
    }

    void Rectangle(const std::string& name, const TestSupport::Corners& corners)
    {
        Model(name, TestSupport::KeyFramedRectangle(1, [corners](std::uint32_t) { return corners; }));
    }
    Pastrino::Profile& Current() const { return *static_cast<Pastrino::Profile*>(profiles->GetCurrent()); }

    GUITools::GUIControl& Control(const std::string& path) const
    {
        // Paths start inside the inner window, so the shop's own title, which hangs on the root,
        // cannot be reached this way. The path must exist, as the result is dereferenced
        // unchecked.
        return *shop->GetControl("window_upgrade/window/" + path);
    }
    GUITools::GUITextControl& Text(const std::string& path) const
    {
        return *shop->GetTextControl("window_upgrade/window/" + path);
    }
    bool Enabled(const std::string& path) const { return shop->IsControlEnabled("window_upgrade/window/" + path); }
    std::wstring Shown(const std::string& path) const
    {
        // Joins the lines as the control laid them out, so the placeholders are already filled in:
        // "Costs 80 has 200", not the text from the table.
        std::wstring shown;
        for (const auto& line : Text(path).GetLines())
            shown += line.text;
        return shown;
    }
    Nerovane::GUIButton& BuyButton() const
    {
        // The engine's button, whose enabled state means that it takes clicks. Enabled() asks
        // about the control instead, and a page the player cannot pay for has the control on and
        // this button off.
        return *shop->GetButtonControl("window_upgrade/window/button_1")->GetButton();
    }

    /// The control clicked: the pointer at its centre, the button down, up a frame later; two frames run.
    void Click(const std::string& path)
    {
        const Nerovane::GUIWindow& window = *Control(path).GetWindow();
        const auto [x, y] = window.GetScreenPosition();
        Platform::HeadlessBackend& backend = session.Backend();
        // GUI positions count up from the bottom of the screen and the pointer counts down from
        // the top, hence the 599 minus. The buy button at (500, 20), 170 x 50, is clicked at x =
        // 500 + 85 = 585 and y = 599 - 20 - 25 = 554.
        backend.Schedule(backend.Frame(), Platform::InputEvent::MouseTo(static_cast<std::int32_t>(x + window.size[0] / 2),
                                                                        static_cast<std::int32_t>(599.0f - y - window.size[1] / 2)));
        backend.Schedule(backend.Frame(), Platform::InputEvent::Button(true, 0));
        // Released a frame after the press, so that the two are seen in different frames;
        // Frames(2) then runs both.
        backend.Schedule(backend.Frame() + 1, Platform::InputEvent::Button(false, 0));
        Frames(2);
    }

    /// The balloon the mechanic speaks in, once it has appeared, and its text; empty when he says nothing.
    std::wstring Remark(std::size_t* kind = nullptr)
    {
        // Twelve frames of 40 ms are 0.48 s, just over the 0.45 s a balloon needs to fade in at
        // 2.2 a second.
        Frames(12);
        for (std::size_t balloon : {GUIUpgradeWindow::kGoodNews, GUIUpgradeWindow::kBadNews})
        {
            const GUITextBalloonWindow& said = shop->GetBalloon(balloon);
            // A balloon that is fading out is still active and still has its old text. Asking for
            // IsAppearing() as well keeps the last page's remark from being taken for this one's.
            if (!said.IsActive() || !said.IsAppearing() || said.GetTexts().empty())
                continue;
            // Left untouched when nobody speaks, so callers start it at a number of their own and
            // check the text too.
            if (kind != nullptr)
                *kind = balloon;
            return said.GetTexts().front()->GetText();
        }
        return L"";
    }

    std::unique_ptr<Pastrino::ProfileManager> profiles;
    std::unique_ptr<GUIUpgradeWindow> shop;
};

TEST_F(UpgradeWindowTest, TheCatalogueLeavesFreeMachinesOutAndOrdersEqualQualificationsByCost)
{
    Open({});
    std::vector<std::string> names;
    // Free and coffee both need qualification 0 and only coffee stays, so qualification is not
    // what leaves a machine out. Cream comes before soda although the table has them the other way
    // round: both need 1, and 120 is less than 300.
    for (const Pastrino::MachineQualification* machine : shop->GetCatalogue())
        names.push_back(machine->name);
    EXPECT_EQ(names, kOnSale);
}

TEST(UpgradeQualification, CountsTheRunningTotalsReachedUpToTheFirstAbove)
{
    struct Case
    {
        std::vector<std::int32_t> thresholds;
        std::uint32_t tips;
        std::int32_t level;
    };
    // The thresholds are totals already added up, and reaching one exactly counts. Two rows guard
    // the mix of signed and unsigned: -5 read as unsigned would be a huge total and give level 0
    // instead of 1, and the largest tips read as signed would be -1 and give 0 instead of 3.
    const std::vector<Case> cases{
        {{0, 100, 160}, 0, 1},     {{0, 100, 160}, 99, 1},   {{0, 100, 160}, 100, 2},
        {{0, 100, 160}, 101, 2},   {{0, 100, 160}, 159, 2},  {{0, 100, 160}, 160, 3},
        {{0, 100, 160}, 161, 3},   {{10, 30}, 9, 0},         {{10, 30}, 30, 2},
        {{}, 50, 0},               {{-5, 10}, 0, 1},         {{0, 100, 160}, std::numeric_limits<std::uint32_t>::max(), 3},
        // Totals that fall back (a negative step) stop the count at the first one above.
        {{0, 200, 150}, 160, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GUIUpgradeWindow::QualificationLevel(c.thresholds, c.tips), c.level) << c.tips;
}

TEST_F(UpgradeWindowTest, OpensOnTheFirstMachineNotBoughtCountingFromTheFirst)
{
    struct Case
    {
        std::vector<std::string> bought;
        std::size_t page;
        const char* pose;
    };
    // Machines outside the catalogue count in the number bought but never as a page bought.
    const std::vector<Case> cases{
        {{}, 0, "mechanic_stand"},
        {{"coffee", "cream"}, 2, "mechanic_stand"},
        {{"cream"}, 0, "mechanic_stand"},
        {{"coffee", "cream", "soda", "popcorn"}, 0, ""},
        {{"old_a", "old_b", "old_c", "old_d"}, 0, ""},
        {{"coffee", "old_a", "old_b", "old_c"}, 0, ""},
    };
    Open({});
    Pastrino::Profile& profile = Current();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.bought));
        // Clears what the last case bought, since the number of machines would otherwise add up
        // from case to case.
        profile.ResetGame();
        for (const std::string& machine : c.bought)
            profile.AddUpgrade(machine);
        // Emptied by hand, so that an empty pose afterwards means that showing the shop did not
        // set one.
        shop->GetMechanic().SetPose("");
        ShowShop();
        EXPECT_EQ(shop->GetPage(), c.page);
        EXPECT_EQ(shop->GetMechanic().GetPose(), c.pose);
        shop->Hide();
        Frames(15);
    }
}

TEST_F(UpgradeWindowTest, EachPageTellsWhatStandsInTheWayAndTheMechanicSaysItOnce)
{
    Open({});
    ShowShop();
    std::size_t kind = 9;
    EXPECT_EQ(Remark(&kind), L"Can buy");
    EXPECT_EQ(kind, GUIUpgradeWindow::kGoodNews);
    EXPECT_EQ(Shown("name/text"), L"Coffee");
    EXPECT_EQ(Shown("description"), L"Hot");
    // The 2 is the qualification level worked out from 100 tips, not the tips themselves.
    EXPECT_EQ(Shown("level"), L"Needs 0 has 2");
    EXPECT_EQ(Shown("cost"), L"Costs 80 has 200");
    EXPECT_FLOAT_EQ(Text("level").GetEffectiveFontSize(), Text("cost").GetEffectiveFontSize());
    // One channel is enough to tell the colours apart: green 0.8 for a condition that is met, red
    // 0.9 for one that is not. On soda's page below, the cost is red while the level stays green.
    EXPECT_FLOAT_EQ(Text("cost").GetColor().g, 0.8f);
    EXPECT_FLOAT_EQ(Control("preview").fader.max, 1.0f);
    EXPECT_TRUE(BuyButton().IsEnabled());
    EXPECT_FALSE(Enabled("button_previous"));
    EXPECT_TRUE(Enabled("button_next"));
    EXPECT_TRUE(shop->GetBuyHint().GetParticleSystems().front()->playing);

    // Past cream to soda, which needs level 1 of the player's 2 but costs 300 of his 200, so money
    // alone stands in the way.
    Click("button_next");
    Click("button_next");
    ASSERT_EQ(shop->GetPage(), 2U);
    EXPECT_EQ(Remark(&kind), L"No money");
    EXPECT_EQ(kind, GUIUpgradeWindow::kBadNews);
    EXPECT_FLOAT_EQ(Control("preview").fader.max, GUIUpgradeWindow::kDimmedPreview);
    EXPECT_FLOAT_EQ(Text("cost").GetColor().r, 0.9f);
    EXPECT_FLOAT_EQ(Text("level").GetColor().g, 0.8f);
    EXPECT_FALSE(BuyButton().IsEnabled()) << "shown, not clickable";
    EXPECT_TRUE(Enabled("button_1"));
    EXPECT_FALSE(shop->GetBuyHint().GetParticleSystems().front()->playing);
    Frames(40);
    EXPECT_EQ(Remark(), L"No money") << "said once: the balloon waits for a click";

    // Popcorn needs level 3 and costs 500, so both conditions fail and the remark shows which one
    // is looked at first.
    Click("button_next");
    ASSERT_EQ(shop->GetPage(), 3U);
    EXPECT_EQ(Remark(&kind), L"Too low") << "before the money";
    EXPECT_EQ(kind, GUIUpgradeWindow::kBadNews);
    EXPECT_EQ(Shown("level"), L"Needs 3 has 2");
    EXPECT_FLOAT_EQ(Text("level").GetColor().r, 0.9f);
    EXPECT_FALSE(Enabled("button_next")) << "the last page";
    // A page beyond the catalogue is ignored, not cut down to the last one or wrapped round to the
    // first.
    shop->ShowUpgrade(99);
    EXPECT_EQ(shop->GetPage(), 3U);

    Click("button_previous");
    EXPECT_EQ(shop->GetPage(), 2U);
    EXPECT_TRUE(Enabled("button_next"));
    Click("button_0");
    EXPECT_EQ(shop->result, GUIUpgradeWindow::kBack);
    // Leaving also clears the mechanic's pose, which the next showing sets again if there is still
    // something to buy.
    EXPECT_EQ(shop->GetMechanic().GetPose(), "");
}

TEST_F(UpgradeWindowTest, BuyingTakesTheCostAtOnceAndSavesTheMachineWithThePayment)
{
    Open({});
    ShowShop();
    Frames(15);
    Click("button_1");
    Pastrino::Profile& profile = Current();
    // 200 - 80 = 120, read right after the click: the payment does not wait for the balloon or a
    // fade.
    EXPECT_EQ(profile.GetMoney(), 120U);
    EXPECT_EQ(profile.GetUpgrades(), std::vector<std::string>{"coffee"});
    EXPECT_EQ(profile.GetHubValue(), 6);
    EXPECT_FALSE(Enabled("button_1"));
    // The title is a control of its own below the button, so it has to be switched off separately.
    EXPECT_FALSE(Enabled("button_1/title"));
    EXPECT_TRUE(Enabled("purchased"));
    EXPECT_FALSE(Enabled("level"));
    EXPECT_FALSE(Enabled("cost"));
    EXPECT_FLOAT_EQ(Control("preview").fader.max, 1.0f);
    std::size_t kind = 9;
    // The page's earlier remark is told to close first.
    Frames(15);
    EXPECT_EQ(Remark(&kind), L"Bought it");
    EXPECT_EQ(kind, GUIUpgradeWindow::kGoodNews);

    // A second manager over the same folder sees only what is on disk. The test never saves after
    // the click, so both the payment and the machine must come from the shop's own save.
    Pastrino::ProfileManager reread(temp.DrivePath() + "\\saves", audio.get());
    reread.LoadProfiles();
    const auto* saved = static_cast<const Pastrino::Profile*>(reread.FindProfile(L"Ann"));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->GetMoney(), 120U);
    EXPECT_EQ(saved->GetUpgrades(), std::vector<std::string>{"coffee"});

    // Cream costs 120, exactly what is left, so a cost equal to the money still counts as
    // affordable.
    Click("button_next");
    Click("button_1");
    EXPECT_EQ(profile.GetMoney(), 0U);
    EXPECT_EQ(profile.GetUpgrades(), (std::vector<std::string>{"coffee", "cream"}));
    // Back on coffee's page, the click lands where the buy button was and must neither charge nor
    // add the machine twice.
    Click("button_previous");
    Click("button_1");
    EXPECT_EQ(profile.GetUpgrades().size(), 2U) << "a bought page has no buy button";
}

TEST_F(UpgradeWindowTest, SumsNearTwoToTheThirtyTwoNeitherWrapNorBlockAPurchase)
{
    constexpr std::uint32_t kRich = std::numeric_limits<std::uint32_t>::max();
    // The cost is the largest signed 32-bit number, and money and tips are the largest unsigned
    // one. Money read as signed would be -1 and the machine would look too dear; tips read that
    // way would leave the player below level 2.
    Open({{}, kRich, kRich}, R"(<automatic_machines><grand qualification="2" cost="2147483647"/></automatic_machines>)");
    const TestSupport::CapturedLog log;
    ShowShop();
    EXPECT_TRUE(log.Contains("ui/machines/preview_grand")) << "the machine without a preview: the keeper's fallback";
    EXPECT_EQ(Shown("cost"), L"Costs 2147483647 has 4294967295");
    EXPECT_TRUE(shop->CanBuy());
    Click("button_1");
    // 4294967295 - 2147483647 = 2147483648, one more than a signed 32-bit number can hold.
    EXPECT_EQ(Current().GetMoney(), 2147483648U);
}

TEST_F(UpgradeWindowTest, WithNothingOnSaleTheShopShowsNoPageAndOnlyGoesBack)
{
    // The bought coffee is not in this table, so the profile holds one machine while the catalogue
    // is empty.
    Open({{"coffee"}}, kFreeOnly);
    ShowShop();
    EXPECT_TRUE(shop->GetCatalogue().empty());
    for (const char* path : {"button_1", "button_previous", "button_next", "preview", "name/text", "description",
                             "purchased", "level", "cost"})
        EXPECT_FALSE(Enabled(path)) << path;
    EXPECT_EQ(shop->GetMechanic().GetPose(), "") << "one bought is not fewer than none on sale";
    Frames(20);
    EXPECT_EQ(Remark(), L"");
    // The way back must work without a page, or the player could not leave the shop.
    Click("button_0");
    EXPECT_EQ(shop->result, GUIUpgradeWindow::kBack);
    EXPECT_EQ(Current().GetMoney(), 200U);
}

} // namespace
