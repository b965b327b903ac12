/// @file
/// The level list's entries: a stage with its number of levels, and a level
/// with its place. The game's level list makes them (and may derive its own)
/// and the level logic and the level data are made from them.
#pragma once

#include <cstdint>

namespace GameFramework
{

struct StageEntry
{
    virtual ~StageEntry() = default;

    /// From 0.
    std::uint32_t stage = 0;
    std::uint32_t levelCount = 0;
};

struct LevelEntry
{
    virtual ~LevelEntry() = default;

    /// Both from 0.
    std::uint32_t stage = 0;
    std::uint32_t level = 0;
};

} // namespace GameFramework
