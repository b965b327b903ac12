/// @file
/// The day's resource keeper.
#include "game/simulation/GameLogicData.h"

namespace Pastrino
{

GameLogicData::GameLogicData(const std::string& language) : DataKeeper(language) {}

bool GameLogicData::Load(std::uint32_t step)
{
    return GetStep() == kLoadStep || step == kAllAtOnce;
}

} // namespace Pastrino
