/// @file
/// The shell test game's level logic: the framework's level logic base whose
/// end a test sets, recording its updates and debug keys in the game's
/// window log ("update level", "debug key 3 shift").
#pragma once

#include "framework/GameLogicBase.h"

#include <string>
#include <vector>

namespace TestSupport
{

class ShellTestLevel : public GameFramework::GameLogicBase
{
public:
    ShellTestLevel(const GameFramework::StageEntry& stage, const GameFramework::LevelEntry& level,
                   GameFramework::GameAudio& audio, std::int32_t carried, std::vector<std::string>& windowLog)
        : GameLogicBase(stage, level, audio, carried), log(windowLog)
    {
    }

    void Update() override
    {
        GameLogicBase::Update();
        log.emplace_back("update level");
    }
    void OnDebugKey(bool shift, int key) override
    {
        log.push_back("debug key " + std::to_string(key) + (shift ? " shift" : ""));
    }
    /// Won or lost, as the game's logic ends a level.
    void End(GameFramework::LevelState outcome) { EndLevel(outcome); }

private:
    std::vector<std::string>& log;
};

} // namespace TestSupport
