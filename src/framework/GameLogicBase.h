/// @file
/// The framework's part of one level in play: which stage and level it is,
/// the level timer (registered with the timer manager, stopped until the
/// game's logic starts the level), the score keeper, and the state the game
/// base's dispatch pass watches. While the console is on it forwards the
/// debug keys F1 to F12.
///
/// A won or lost level stays won or lost: pausing it (a window handler does
/// so in the same pass in which the win is seen) moves only its timer, so the
/// dispatch pass still reports the end of the level.
#pragma once

#include "framework/LevelEntries.h"
#include "framework/ScoreKeeper.h"

#include <cstdint>
#include <memory>

namespace Nerovane
{
class Timer;
}

namespace GameFramework
{

class GameAudio;

enum LevelState : std::int32_t
{
    kLevelPlaying = 0,
    kLevelPaused = 1,
    kLevelWon = 2,
    kLevelLost = 3,
};

class GameLogicBase
{
public:
    static constexpr int kDebugKeyCount = 12;

    /// Logs which level loads and makes its stopped timer; the entries and `audio` must outlive the level.
    GameLogicBase(const StageEntry& stage, const LevelEntry& level, GameAudio& audio, std::int32_t carriedValue);
    /// Deletes the score keeper and the timer (through the timer manager).
    virtual ~GameLogicBase();
    GameLogicBase(const GameLogicBase&) = delete;
    GameLogicBase& operator=(const GameLogicBase&) = delete;

    /// Once per frame from the game base's window pass; the game's logic calls this first.
    virtual void Update();
    /// Playing and paused alternate, the timer following; a change sets the state-changed flag. A won or lost
    /// level keeps its state and flag, and only its timer stops or runs on.
    virtual void SetPaused(bool paused);
    /// A debug key 1 to 12 went down while the console is on; `shift`: either shift key is held.
    virtual void OnDebugKey(bool shift, int key);

    /// The dispatch pass reports the end of the level once.
    void ClearStateChanged() { stateChanged = false; }

    const StageEntry& GetStage() const { return stage; }
    const LevelEntry& GetLevel() const { return level; }
    GameAudio& GetAudio() const { return audio; }
    Nerovane::Timer& GetTimer() const { return *timer; }
    ScoreKeeper& GetScoreKeeper() const { return *scoreKeeper; }
    std::int32_t GetCarriedValue() const { return carriedValue; }
    std::int32_t GetState() const { return state; }
    bool IsStateChanged() const { return stateChanged; }

protected:
    /// The game's logic ends the level: won or lost, reported by the next dispatch pass.
    void EndLevel(LevelState outcome);

    GameAudio& audio;
    Nerovane::Timer* timer = nullptr;
    std::unique_ptr<ScoreKeeper> scoreKeeper;
    const StageEntry& stage;
    const LevelEntry& level;
    /// The profile's carried value at the start; taken back into the profile when the level is won.
    std::int32_t carriedValue = 0;
    /// For the game's use.
    std::int32_t spare = 0;
    std::int32_t state = kLevelPlaying;
    bool stateChanged = false;
};

} // namespace GameFramework
