/// @file
/// The score of the level in play: the game's logic adds to it, the game base
/// moves it into the profile at the level's end and sets it back to 0.
#pragma once

#include <cstdint>

namespace GameFramework
{

class ScoreKeeper
{
public:
    ScoreKeeper() = default;
    virtual ~ScoreKeeper() = default;
    ScoreKeeper(const ScoreKeeper&) = delete;
    ScoreKeeper& operator=(const ScoreKeeper&) = delete;

    std::int32_t score = 0;
};

} // namespace GameFramework
