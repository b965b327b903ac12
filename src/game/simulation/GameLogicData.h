/// @file
/// A day's own resource keeper. The day's resources come from the level's
/// resource list through the keeper's common steps; the day adds no loading
/// step of its own, so its step 101 is complete at once.
#pragma once

#include "tools/DataKeeper.h"

#include <cstdint>
#include <string>

namespace Pastrino
{

class GameLogicData : public GameTools::DataKeeper
{
public:
    /// The keeper's step that belongs to the day.
    static constexpr std::uint32_t kLoadStep = 101;

    explicit GameLogicData(const std::string& language);

    /// Loads nothing; true at the keeper's step 101 or for `kAllAtOnce`, false otherwise.
    bool Load(std::uint32_t step) override;
};

} // namespace Pastrino
