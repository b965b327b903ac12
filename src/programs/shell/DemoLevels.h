/// @file
/// The demo's levels: entries that say how their scripted play ends, the
/// level list that reads them, and the level logic that plays them out. A
/// level in play counts its score up with the level timer and, after the
/// level's seconds of play, is won or lost as its entry says; a paused level
/// waits with its timer.
#pragma once

#include "framework/GameLogicBase.h"
#include "framework/LevelEntries.h"
#include "framework/LevelManagerBase.h"

#include <cstdint>

namespace ShellDemo
{

/// Attributes of a level element: "seconds" of play, "outcome" ("won" or "lost") and the "score" reached.
struct DemoLevelEntry : GameFramework::LevelEntry
{
    float seconds = 5.0f;
    bool wins = true;
    std::int32_t score = 0;
};

class DemoLevelManager : public GameFramework::LevelManagerBase
{
public:
    GameFramework::StageEntry* CreateStage() override { return new GameFramework::StageEntry; }
    GameFramework::LevelEntry* CreateLevel() override { return new DemoLevelEntry; }
    void ReadLevel(GameFramework::LevelEntry& level, const GameTools::XMLNode& element) override;
};

class DemoLevel : public GameFramework::GameLogicBase
{
public:
    DemoLevel(const GameFramework::StageEntry& stage, const DemoLevelEntry& level,
              GameFramework::GameAudio& audio, std::int32_t carried);

    void Update() override;

private:
    const DemoLevelEntry& script;
};

} // namespace ShellDemo
