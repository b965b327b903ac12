/// @file
/// The honest player of the whole game.
#include "support/HonestPlayer.h"

#include "game/screens/GUIFinalWindow.h"
#include "game/screens/GUIHouseWindow.h"
#include "game/screens/GUIIntroductionWindow.h"
#include "game/screens/GUIMainMenuWindow.h"
#include "game/screens/GUISceneWindows.h"
#include "game/screens/GUIStartGameLogicWindow.h"
#include "game/screens/GUITextBalloonWindow.h"
#include "game/screens/GUIUpgradeWindow.h"
#include "game/screens/GUIWelcomeWindow.h"
#include "game/simulation/GameData.h"
#include "game/simulation/GameRecords.h"
#include "game/simulation/Profile.h"
#include "gui/GUIButton.h"
#include "gui/GUIWindow.h"
#include "support/GamePlayer.h"
#include "support/GameRun.h"
#include "tools/GUIControl.h"
#include "tools/GUIWindowControl.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <utility>

namespace TestSupport
{

namespace
{

using Pastrino::Game;
using HubWindow = Pastrino::GUIStartGameLogicWindow;

/// Frames a second of the runs: a limit of `seconds` of game time.
constexpr int kFramesPerSecond = 10;
// Turns a limit in seconds into frames: Seconds(5) is 50.
constexpr int Seconds(int seconds)
{
    return seconds * kFramesPerSecond;
}

/// Frames the player rests after each click in the café: about 3.2 s an item, the normal player the content's
/// numbers are worked out for (a player clicking on at once earns twice a normal player's day).
constexpr int kRestFrames = 8;
/// Where a click lands on no balloon or button: the top left corner.
constexpr float kAsideX = 16.0f;
// The height counts upwards, so 584 lies near the top edge.
constexpr float kAsideY = 584.0f;
/// Where a click moves the house's plain lines on and leaves the house at its end.
constexpr float kHouseClickX = 400.0f;
constexpr float kHouseClickY = 60.0f;

// A null window throws as well, because dynamic_cast passes null on. A caller that may run before
// a screen exists has to test the pointer first.
template <class Screen> Screen& As(GameFramework::GUIFrameworkWindow* window)
{
    auto* screen = dynamic_cast<Screen*>(window);
    if (screen == nullptr)
        throw std::logic_error("not the game's screen");
    return *screen;
}

// Accepts null. A balloon that is fading in stays untouched until its alpha has passed one half,
// and one that has begun to leave no longer counts, so the same balloon isn't clicked again on its
// way out.
bool HalfShown(const Pastrino::GUITextBalloonWindow* balloon)
{
    return balloon != nullptr && balloon->IsActive() && balloon->IsAppearing() &&
           balloon->GetBalloonWindow()->GetAlpha() > 0.5f;
}

bool Enabled(const Pastrino::GUIMenuButton& button)
{
    return button.GetState() != Nerovane::kButtonDisabled;
}

} // namespace

std::string HonestPlayer::DayLine::Header()
{
    return "day income tips rating served mood money tips_total class machines parts flags";
}

// The order follows the names in `Header`, so a new column has to go into both. Flags are padded
// to four hex digits: 5 prints as 0x0005. A line longer than the buffer would be cut, not overrun
// it.
std::string HonestPlayer::DayLine::Text() const
{
    char line[160];
    std::snprintf(line, sizeof line, "%3u %6u %4u %6d %3u/%-2u %4.2f %5u %10u %5zu %8zu %5zu 0x%04x", day, income,
                  tips, rating, served, customers, static_cast<double>(mood), money, tipsTotal, cafeClass, machines,
                  parts, flags);
    return line;
}

// The run and the player are held by reference and have to outlive this object.
HonestPlayer::HonestPlayer(GameRun& gameRun, GamePlayer& gamePlayer, StoryEvent seen)
    : run(gameRun), player(gamePlayer), storyEvent(std::move(seen))
{
}

// Looked up on every call and not kept, as are the other screens below; a call before the screen
// exists throws from `As`.
Pastrino::GUIStartGameLogicWindow& HonestPlayer::Hub() const
{
    return As<Pastrino::GUIStartGameLogicWindow>(run.Game().startGameLogicWindow);
}

Pastrino::GUIMainMenuWindow& HonestPlayer::Menu() const
{
    return As<Pastrino::GUIMainMenuWindow>(run.Game().mainMenuWindow);
}

Pastrino::GUIUpgradeWindow& HonestPlayer::Shop() const
{
    return As<Pastrino::GUIUpgradeWindow>(run.Game().GetOwnWindow(Game::kUpgradeWindow));
}

Pastrino::GUIHouseWindow& HonestPlayer::House() const
{
    return As<Pastrino::GUIHouseWindow>(run.Game().GetOwnWindow(Game::kHouseWindow));
}

// Unlike the screens, the tables are cast without a check at run time, so they have to be loaded,
// and be a GameData, before anyone asks.
const Pastrino::GameData& HonestPlayer::Tables() const
{
    return static_cast<const Pastrino::GameData&>(*run.Game().contentTables);
}

bool HonestPlayer::CreditsRunning() const
{
    return As<Pastrino::GUIFinalWindow>(run.Game().GetOwnWindow(Game::kFinalWindow)).IsRunning();
}

void HonestPlayer::StartAs(const std::string& name)
{
    player.Phase("logos and comic");
    RunGame& game = run.Game();
    player.WaitFor(
        "the welcome",
        [&] {
            // The null test comes first because `As` would throw while the welcome has not been
            // made yet.
            if (game.welcomeWindow != nullptr && As<Pastrino::GUIWelcomeWindow>(game.welcomeWindow).IsVisible())
                return true;
            // The comic waits for a click now and then: one a second takes it on.
            if (game.GetIntroductionWindow() != nullptr && run.Next() % kFramesPerSecond == 0)
                player.ClickAt(400.0f, 300.0f);
            return false;
        },
        Seconds(240));
    player.Phase("welcome");
    auto& welcome = As<Pastrino::GUIWelcomeWindow>(game.welcomeWindow);
    // The name is typed only once the frame has faded in fully; being visible alone is not enough.
    player.WaitFor("the welcome's frame in", [&] { return welcome.GetFrameControl()->GetFadeValue() >= 1.0f; },
                   Seconds(5));
    player.Type(name);
    player.Key("ENTER");
    player.WaitFor("the main menu", [&] { return Menu().IsVisible() && Menu().GetFrameControl()->GetFadeValue() >= 1.0f; },
                   Seconds(5));
}

// Each pass lets the hub settle and then does one thing, in fixed priority: buy, build, play,
// revisit. A day is therefore played only when nothing can be bought or built. The loop ends with
// the story's completion flag or with an exception.
void HonestPlayer::PlayToTheCredits(std::uint32_t dayLimit)
{
    player.Phase("start");
    player.Click(Menu(), "/window/start");
    auto& meeting = As<Pastrino::GUISceneWindow>(run.Game().GetOwnWindow(Game::kMeetingWindow));
    player.WaitFor("the meeting or the hub", [&] { return meeting.IsVisible() || Hub().IsVisible(); }, Seconds(10));
    // The hub may open without the meeting, and then there is no scene to click through.
    if (meeting.IsVisible())
        SceneThrough(meeting, "meeting");
    // "back" and "start" again once when the story locks "play" with nothing to buy or build.
    bool revisited = false;
    while (true)
    {
        SettleAtTheHub();
        // Tested after settling, because the dialogue that completes the story is clicked through
        // there. From here on no button is pressed and the credits start by themselves.
        if ((run.Profile()->GetFlags() & HubWindow::kStoryCompleteFlag) != 0)
            return player.WaitFor("the credits", [&] { return CreditsRunning(); }, Seconds(20));
        // Takes the last pass's mark and clears it. A locked pass revisits and sets the mark; if
        // the next is locked too, the run fails. Any purchase, building or day in between clears
        // it, so a later lock gets a revisit of its own.
        const bool wasRevisit = std::exchange(revisited, false);
        // An index equal to the catalogue's size means that no machine can be sold. The button has
        // to be enabled as well, since the story can lock it while money is there.
        if (Enabled(Hub().GetUpgradeButton()) && FirstSellable() < Shop().GetCatalogue().size())
            Buy();
        else if (Enabled(Hub().GetBuildButton()) && AnyPartAffordable())
            Build();
        else if (Enabled(Hub().GetPlayButton()))
            PlayADay(dayLimit);
        else if (!wasRevisit)
        {
            Revisit();
            revisited = true;
        }
        else
            throw GamePlayer::WaitFailed(player.Moment() + ": \"play\" locked with nothing to buy or build");
    }
}

// The event is told once, at the first balloon more than half shown and before the click that
// sends it away, so that the test can still take its picture.
void HonestPlayer::SceneThrough(Pastrino::GUISceneWindow& scene, const std::string& event)
{
    bool told = false;
    player.WaitFor(
        "the end of the " + event,
        [&] {
            if (!scene.IsVisible())
                return true;
            for (std::size_t i = 0; i < Pastrino::GUISceneWindow::kBalloonCount; ++i)
                if (HalfShown(&scene.GetBalloon(i)))
                {
                    if (!std::exchange(told, true))
                        storyEvent(event);
                    player.ClickAt(kAsideX, kAsideY);
                    // These frames pass inside the loop over the balloons, so the next balloon is
                    // judged by its state after the click.
                    player.Frames(3);
                }
            return false;
        },
        Seconds(60));
}

void HonestPlayer::SettleAtTheHub()
{
    auto& hub = Hub();
    // The credits can start in place of the hub, so both waits here accept them; otherwise the
    // last visit would run into the limit.
    player.WaitFor("the hub", [&] { return hub.IsVisible() || CreditsRunning(); }, Seconds(20));
    bool told = false;
    player.WaitFor(
        "the hub's counters and dialogue at their end",
        [&] {
            if (CreditsRunning())
                return true;
            const bool counting = hub.GetMoneyAnimation().running || hub.GetQualificationAnimation().running ||
                                  hub.GetMoodAnimation().running || hub.GetCafeAnimation().running;
            // All three have to hold together: counters at rest, no dialogue and a fully shown
            // frame. Only then does the caller read the buttons to choose its next step.
            if (!counting && !hub.IsDialogueRunning() && hub.GetFrameControl()->GetFadeValue() >= 1.0f)
                return true;
            // A balloon can be up with no dialogue running; it is then neither told nor clicked.
            // The dialogue's topic is told once per visit, however many balloons it has.
            if (HalfShown(hub.GetOwnerBalloon()) || HalfShown(hub.GetGirlBalloon()))
            {
                if (hub.IsDialogueRunning() && !std::exchange(told, true))
                    storyEvent("dialogue " + hub.GetTopic());
                if (hub.IsDialogueRunning())
                {
                    player.ClickAt(kAsideX, kAsideY);
                    player.Frames(3);
                }
            }
            return false;
        },
        Seconds(120));
}

// A machine counts when the qualification reached by the tips is high enough, the money covers it
// and it isn't owned yet. A cost equal to the money is enough. Catalogue order decides between
// several, not price.
std::size_t HonestPlayer::FirstSellable() const
{
    const Pastrino::Profile& profile = *run.Profile();
    const auto& catalogue = Shop().GetCatalogue();
    const std::int32_t level =
        Pastrino::GUIUpgradeWindow::QualificationLevel(Tables().GetQualificationTips(), profile.GetTips());
    const auto& bought = profile.GetUpgrades();
    const auto sellable = [&](const Pastrino::MachineQualification* machine) {
        // The money is unsigned; widened to 64 bits it keeps its value in the comparison, even
        // above the signed 32-bit range.
        return level >= machine->qualification && machine->cost <= static_cast<std::int64_t>(profile.GetMoney()) &&
               std::ranges::find(bought, machine->name) == bought.end();
    };
    return static_cast<std::size_t>(std::ranges::find_if(catalogue, sellable) - catalogue.begin());
}

// Has to agree with what the house offers, since both the choice at the hub and the answer in the
// house rest on it. With 200 in hand and buildable parts at 300, 400, 500 and 100, the first three
// use up the offers and the result is false, although the fourth is affordable.
bool HonestPlayer::AnyPartAffordable() const
{
    const Pastrino::Profile& profile = *run.Profile();
    const auto built = [&](const std::string& part) { return std::ranges::count(profile.GetHouseParts(), part) > 0; };
    std::size_t offered = 0;
    for (const auto& part : Tables().GetUpgrades())
    {
        if (offered == Pastrino::GUIHouseWindow::kMaxOffers)
            break;
        // Parts already built, or still lacking a part they need, take up none of the offers. A
        // part that needs nothing passes, as all_of is true for an empty list.
        if (built(part->name) || !std::ranges::all_of(part->parts, built))
            continue;
        ++offered;
        if (part->cost <= static_cast<std::int64_t>(profile.GetMoney()))
            return true;
    }
    return false;
}

void HonestPlayer::Buy()
{
    player.Phase("shop");
    player.Click(Hub(), "/window/button_0");
    auto& mechanic = As<Pastrino::GUISceneWindow>(run.Game().GetOwnWindow(Game::kMechanicWindow));
    auto& shop = Shop();
    player.WaitFor("the mechanic or the shop", [&] { return mechanic.IsVisible() || shop.IsVisible(); }, Seconds(10));
    if (mechanic.IsVisible())
        SceneThrough(mechanic, "mechanic");
    player.WaitFor("the shop", [&] { return shop.IsVisible(); }, Seconds(10));
    // The target is worked out anew each turn, because a purchase changes the money and the owned
    // machines. Pages match catalogue indices and turn one at a time: from page 0 to target 2
    // takes two "next" clicks, and the third turn buys.
    for (std::size_t target = FirstSellable(); target < shop.GetCatalogue().size(); target = FirstSellable())
    {
        const std::size_t machines = run.Profile()->GetUpgradeCount();
        if (shop.GetPage() < target)
            player.Click(shop, "/window/button_next");
        else if (shop.GetPage() > target)
            player.Click(shop, "/window/button_previous");
        else
        {
            player.WaitFor("the machine on sale", [&] { return shop.CanBuy(); }, Seconds(5));
            player.Click(shop, "/window/button_1");
            // Waits for the profile to grow; before that `FirstSellable` would name the same
            // machine again.
            player.WaitFor("the machine bought", [&] { return run.Profile()->GetUpgradeCount() > machines; },
                           Seconds(5));
        }
    }
    player.Click(shop, "/window/button_0");
    // The origin is checked too, so the hub counts only when it was opened by leaving the shop.
    player.WaitFor("the hub from the shop", [&] { return Hub().IsVisible() && Hub().openedFrom == HubWindow::kFromUpgrades; },
                   Seconds(20));
}

// The house runs its own course, so everything happens inside one wait: each turn notes a new
// part, answers a balloon or clicks a plain line on, until the hub opens from the house.
void HonestPlayer::Build()
{
    player.Phase("house");
    player.Click(Hub(), "/window/button_1");
    auto& house = House();
    player.WaitFor("the house", [&] { return house.IsShowing(); }, Seconds(10));
    std::size_t parts = run.Profile()->GetHousePartCount();
    int idle = 0;
    player.WaitFor(
        "the hub from the house",
        [&] {
            if (Hub().IsVisible() && Hub().openedFrom == HubWindow::kFromHouse)
                return true;
            // Comes before the clicks, so that a new part is told as soon as the profile lists it.
            // The newest part is the last in the list.
            if (run.Profile()->GetHousePartCount() > parts)
            {
                parts = run.Profile()->GetHousePartCount();
                storyEvent("part " + run.Profile()->GetHouseParts().back());
            }
            // An answered balloon uses up the turn; the house is looked at afresh on the next one.
            if (!house.IsShowing() || AnswerHouse())
                return false;
            // No plain click is made while decorations are still to come.
            if (house.GetNextDecoration() < Pastrino::GUIHouseWindow::kDecorationCount)
                return false;
            // A plain line clicked away once it has been read; the house left once its hint is up.
            if (++idle % 30 == 0 || (house.GetState() == 8 && house.GetHintLevel() > 0.2f))
            {
                player.ClickAt(kHouseClickX, kHouseClickY);
                // Each click starts the count again, so the next line also gets its thirty idle
                // turns.
                idle = 0;
            }
            return false;
        },
        Seconds(300));
}

// State 7 goes with the question and state 9 with the offers. A balloon has to be active and
// appearing as well, so one on its way out gives false.
bool HonestPlayer::AnswerHouse()
{
    auto& house = House();
    const auto& question = house.GetBalloon(Pastrino::GUIHouseWindow::kQuestionBalloon);
    const auto& offers = house.GetBalloon(Pastrino::GUIHouseWindow::kOffersBalloon);
    if (house.GetState() == 7 && question.IsActive() && question.IsAppearing())
    {
        // Answer 1 is given while an offered part is affordable, otherwise answer 2.
        ClickAnswer(question, AnyPartAffordable() ? 1 : 2);
        return true;
    }
    if (house.GetState() != 9 || !offers.IsActive() || !offers.IsAppearing())
        return false;
    const auto& offered = house.GetOffers();
    const std::uint32_t money = run.Profile()->GetMoney();
    const auto affordable = std::ranges::find_if(
        offered, [money](const Pastrino::UpgradeRecord* part) { return part->cost <= static_cast<std::int64_t>(money); });
    // Answers count from 1, so the part at index 1 is answer 2. If none is affordable the search
    // ends at the list's size, which gives the answer after the last offer: 4 for three offers.
    ClickAnswer(offers, static_cast<std::size_t>(affordable - offered.begin()) + 1);
    return true;
}

// Counts only regions that exist: with a null, A and B, answer 2 is B. Too few regions throw.
void HonestPlayer::ClickAnswer(const Pastrino::GUITextBalloonWindow& balloon, std::size_t answer)
{
    // Its answers take clicks once it has faded in.
    player.Frames(12);
    std::size_t seen = 0;
    for (const Nerovane::GUIButton* region : balloon.GetAnswerRegions())
        if (region != nullptr && ++seen == answer)
        {
            player.ClickWindow(*region);
            // Waits until the balloon leaves, or the next turn of the house would answer it again.
            player.WaitFor("the answer taken", [&] { return !balloon.IsActive() || !balloon.IsAppearing(); },
                           Seconds(10));
            return;
        }
    throw std::logic_error(player.Moment() + ": no answer " + std::to_string(answer));
}

// The limit is tested before playing: with a limit of 30 and 30 days done, the run fails without
// starting another.
void HonestPlayer::PlayADay(std::uint32_t dayLimit)
{
    const Pastrino::Profile& profile = *run.Profile();
    if (profile.GetDays() >= dayLimit)
        throw GamePlayer::WaitFailed(player.Moment() + ": no credits after " + std::to_string(dayLimit) + " days");
    // Counted before the day because the café's class depends on it, by whole division: at three
    // machines a class, 7 machines give class 2.
    const std::size_t machines = profile.GetUpgradeCount();
    player.Phase("day " + std::to_string(profile.GetDays() + 1));
    player.Click(Hub(), "/window/play");
    player.PlayDay(Seconds(600), [](CafePlayer& cafe) { cafe.restFrames = kRestFrames; });
    auto& results = As<GUITools::GUIWindowBase>(run.Game().GetOwnWindow(Game::kDayCompleteWindow));
    player.WaitFor("the results", [&] { return results.IsVisible(); }, Seconds(30));
    player.Click(results, "/window/button_0", Seconds(30));
    player.WaitFor("the hub after the day",
                   [&] { return Hub().IsVisible() && Hub().openedFrom == HubWindow::kFromDayResults; }, Seconds(20));
    // Read once the hub is back, when the day's figures are in the profile.
    const Pastrino::Profile& after = *run.Profile();
    // Filled by position, so the order has to follow the fields of DayLine; many share a type, and
    // a swap would still compile.
    days.push_back({after.GetDays(), after.GetDaySales(), after.GetDayTips(), after.GetDayAverage(),
                    after.GetDayServed(), after.GetDayCustomers(), after.GetStoredMood(), after.GetMoney(),
                    after.GetTips(), machines / HubWindow::kMachinesPerClass, machines, after.GetHousePartCount(),
                    after.GetFlags()});
}

void HonestPlayer::Revisit()
{
    player.Phase("revisit");
    player.Click(Hub(), "/window/back");
    player.Click(Menu(), "/window/start");
    player.WaitFor("the hub from the main menu", [&] { return Hub().IsVisible(); }, Seconds(20));
}

void HonestPlayer::LeaveAfterTheCredits()
{
    player.Phase("credits");
    auto& credits = As<Pastrino::GUIFinalWindow>(run.Game().GetOwnWindow(Game::kFinalWindow));
    // The key is pressed only after the fade has reached its top.
    player.WaitFor("the credits' prompt", [&] { return credits.GetFade() >= Pastrino::GUIFinalWindow::kFadeTop; },
                   Seconds(60));
    storyEvent("credits");
    player.Key("SPACE");
    player.Phase("high scores");
    auto& scores = As<GUITools::GUIWindowBase>(run.Game().highScoresWindow);
    player.WaitFor("the high scores", [&] { return scores.IsVisible(); }, Seconds(10));
    storyEvent("high scores");
    player.Click(scores, "/window/button_0");
    player.Phase("exit");
    player.Click(Menu(), "/window/exit");
    player.Click(As<GUITools::GUIWindowBase>(run.Game().exitWindow), "/window/button_1");
    player.WaitFor("the end of the game", [&] { return run.ExitRequested(); }, Seconds(5));
}

} // namespace TestSupport
