/// @file
/// One result of a won level: the player's time for a mode, stage and level.
#pragma once

#include <cstdint>

namespace GameFramework
{

struct GameStateRecord
{
    std::int32_t mode = 0;
    std::int32_t stage = 0;
    std::int32_t level = 0;
    /// Seconds the level took.
    float time = 0.0f;
};

} // namespace GameFramework
