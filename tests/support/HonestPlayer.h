/// @file
/// The honest player of the whole game, over a `GamePlayer`: from a first
/// start it plays as a player would, through input alone and on what the
/// screens show (no console, no debug key, no prepared progress). It clicks
/// the comic on, types its name, clicks every balloon and dialogue away,
/// buys the first machine the shop can sell whenever it can, builds the
/// first offered house part the money covers, and otherwise plays days,
/// serving every customer it can, until the credits; then the high scores,
/// the main menu and the way out. After each day it notes the day's figures
/// as the profile saved them; at each story event it calls the test, which
/// may keep a picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace GUITools
{
class GUIWindowBase;
}

namespace Pastrino
{
class GameData;
class GUIHouseWindow;
class GUIMainMenuWindow;
class GUISceneWindow;
class GUIStartGameLogicWindow;
class GUITextBalloonWindow;
class GUIUpgradeWindow;
} // namespace Pastrino

namespace TestSupport
{

class GamePlayer;
class GameRun;

class HonestPlayer
{
public:
    /// One day as the profile holds it once the day has ended.
    struct DayLine
    {
        std::uint32_t day = 0;
        std::uint32_t income = 0;
        std::uint32_t tips = 0;
        std::int32_t rating = 0;
        std::uint32_t served = 0;
        std::uint32_t customers = 0;
        float mood = 0.0f;
        std::uint32_t money = 0;
        std::uint32_t tipsTotal = 0;
        /// The hub's café class (a bar per three machines) the day was played at.
        std::size_t cafeClass = 0;
        std::size_t machines = 0;
        std::size_t parts = 0;
        std::uint32_t flags = 0;

        /// The columns' names, as `Text` lays the figures out below them.
        static std::string Header();
        std::string Text() const;
    };

    /// Called with a story event's name ("dialogue first_upgrade", "part upgrade_walls") once it shows.
    using StoryEvent = std::function<void(const std::string&)>;

    HonestPlayer(GameRun& run, GamePlayer& player, StoryEvent seen);

    /// The logos, the comic clicked on, loading, `name` typed into the welcome: the main menu.
    void StartAs(const std::string& name);
    /// "start", the meeting, then visit after visit of the hub: buying, building or playing a day, until the
    /// story's last dialogue starts the credits. More than `dayLimit` days fail the run.
    void PlayToTheCredits(std::uint32_t dayLimit);
    /// A key after the credits' prompt, the high scores, the main menu, "exit" and "yes".
    void LeaveAfterTheCredits();

    const std::vector<DayLine>& Days() const { return days; }

private:
    Pastrino::GUIStartGameLogicWindow& Hub() const;
    Pastrino::GUIMainMenuWindow& Menu() const;
    Pastrino::GUIUpgradeWindow& Shop() const;
    Pastrino::GUIHouseWindow& House() const;
    const Pastrino::GameData& Tables() const;
    bool CreditsRunning() const;

    /// Each balloon of the scene clicked away once more than half shown, until the scene has gone.
    void SceneThrough(Pastrino::GUISceneWindow& scene, const std::string& event);
    /// Waits until the hub's counters have run and its dialogue, clicked through, is over (or the credits run).
    void SettleAtTheHub();
    /// The shop's catalogue index of the first machine it can sell now, or the catalogue's size.
    std::size_t FirstSellable() const;
    /// The first of the parts the house offers (the first three whose parts are built) that the money covers.
    bool AnyPartAffordable() const;
    void Buy();
    void Build();
    /// Answers the house's question or offers balloon when it is up; false when neither is.
    bool AnswerHouse();
    void ClickAnswer(const Pastrino::GUITextBalloonWindow& balloon, std::size_t answer);
    void PlayADay(std::uint32_t dayLimit);
    /// "back" and "start": a plain visit of the hub, when the story locks "play" with nothing to buy or build.
    void Revisit();

    GameRun& run;
    GamePlayer& player;
    StoryEvent storyEvent;
    std::vector<DayLine> days;
};

} // namespace TestSupport
