/// @file
/// The level logic base.
#include "framework/GameLogicBase.h"

#include "core/MessageManager.h"
#include "core/Timer.h"
#include "core/TimerManager.h"
#include "gui/Console.h"
#include "input/Controls.h"

#include <array>
#include <string>

namespace GameFramework
{

namespace
{

// Holds the state and clock of one level and leaves the play itself to a derived class. Pausing
// and ending a level both write `state` and raise `stateChanged`, which stays up until
// `ClearStateChanged`. The level begins in the playing state with its timer paused, so
// `SetPaused(false)` returns early at that point and does not start the clock. The array maps
// debug key numbers to key names.
constexpr std::array<const char*, GameLogicBase::kDebugKeyCount> kDebugKeys{"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                                           "F7", "F8", "F9", "F10", "F11", "F12"};

} // namespace

GameLogicBase::GameLogicBase(const StageEntry& givenStage, const LevelEntry& givenLevel, GameAudio& givenAudio,
                             std::int32_t carried)
    : audio(givenAudio), stage(givenStage), level(givenLevel), carriedValue(carried)
{
    if (Nerovane::MessageManager* log = Nerovane::MessageManager::Get())
    {
        // Stage and level count from 0 but are logged from 1: stage 0, level 4 appears as "1-5".
        log->LogMessage("");
        log->LogMessage("Loading level " + std::to_string(stage.stage + 1) + "-" + std::to_string(level.level + 1) +
                        "...");
    }
    // The timer manager must exist by now; the destructor, in contrast, tolerates that it is
    // already gone.
    timer = Nerovane::TimerManager::Get()->CreateTimer(false);
    timer->speed = 1.0f;
    timer->SetTime(0.0f);
    scoreKeeper = std::make_unique<ScoreKeeper>();
    // A new level's clock stands still until the game's logic really begins the level.
    timer->SetTime(0.0f);
    timer->SetPaused(true);
}

GameLogicBase::~GameLogicBase()
{
    scoreKeeper.reset();
    if (Nerovane::TimerManager* timers = Nerovane::TimerManager::Get())
        timers->DeleteTimer(timer);
}

void GameLogicBase::Update()
{
    const Nerovane::Console* console = Nerovane::Console::Get();
    if (console == nullptr || !console->enabled)
        return;
    const Nerovane::Controls& controls = *Nerovane::Controls::Get();
    const bool shift = controls.IsKeyDown("LSHIFT") || controls.IsKeyDown("RSHIFT");
    // Key 1 is entry 0, "F1". Several keys pressed in one frame each get their own call.
    for (int key = 1; key <= kDebugKeyCount; ++key)
        if (controls.IsKeyPressed(kDebugKeys[static_cast<std::size_t>(key - 1)]))
            OnDebugKey(shift, key);
}

void GameLogicBase::SetPaused(bool paused)
{
    if (state == kLevelWon || state == kLevelLost)
    {
        timer->SetPaused(paused);
        return;
    }
    const std::int32_t wanted = paused ? kLevelPaused : kLevelPlaying;
    // A repeated request must not raise the flag again, or an unchanged state would be reported as
    // new.
    if (state == wanted)
        return;
    timer->SetPaused(paused);
    stateChanged = true;
    state = wanted;
}

void GameLogicBase::OnDebugKey(bool, int)
{
}

void GameLogicBase::EndLevel(LevelState outcome)
{
    // Replaces a paused state too, and leaves the timer as it is.
    state = outcome;
    stateChanged = true;
}

} // namespace GameFramework
