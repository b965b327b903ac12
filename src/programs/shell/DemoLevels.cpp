/// @file
/// The demo's level list and scripted level logic.
#include "DemoLevels.h"

#include "core/Timer.h"
#include "core/XMLNode.h"
#include "core/XMLValue.h"
#include "framework/ScoreKeeper.h"

#include <algorithm>
#include <cmath>

namespace ShellDemo
{

void DemoLevelManager::ReadLevel(GameFramework::LevelEntry& level, const GameTools::XMLNode& element)
{
    LevelManagerBase::ReadLevel(level, element);
    auto& entry = static_cast<DemoLevelEntry&>(level);
    // A time that is no finite number keeps the default, so that every level ends.
    if (const GameTools::XMLValue* seconds = element.GetAttribute("seconds", GameTools::XMLSilent);
        seconds != nullptr && std::isfinite(seconds->GetFloat()))
        entry.seconds = std::max(seconds->GetFloat(), 0.0f);
    if (const GameTools::XMLValue* outcome = element.GetAttribute("outcome", GameTools::XMLSilent))
        entry.wins = outcome->GetString() != "lost";
    if (const GameTools::XMLValue* score = element.GetAttribute("score", GameTools::XMLSilent))
        entry.score = std::max(score->GetInt(), 0);
}

DemoLevel::DemoLevel(const GameFramework::StageEntry& stage, const DemoLevelEntry& level,
                     GameFramework::GameAudio& audio, std::int32_t carried)
    : GameLogicBase(stage, level, audio, carried), script(level)
{
    // The level timer is made stopped; the demo's play starts with the level.
    GetTimer().SetPaused(false);
}

void DemoLevel::Update()
{
    GameLogicBase::Update();
    if (GetState() != GameFramework::kLevelPlaying)
        return;
    const float played = GetTimer().GetTime();
    const float share = script.seconds > 0.0f ? std::min(played / script.seconds, 1.0f) : 1.0f;
    GetScoreKeeper().score = static_cast<std::int32_t>(std::lround(share * static_cast<float>(script.score)));
    if (share >= 1.0f)
        EndLevel(script.wins ? GameFramework::kLevelWon : GameFramework::kLevelLost);
}

} // namespace ShellDemo
