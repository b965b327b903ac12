/// @file
/// The café's level list: a level is one day, and neither a stage nor a day
/// reads more from "data\levels\levels.xml" than the framework's entries hold.
#pragma once

#include "framework/LevelManagerBase.h"

namespace Pastrino
{

class LevelManager : public GameFramework::LevelManagerBase
{
public:
    GameFramework::StageEntry* CreateStage() override;
    GameFramework::LevelEntry* CreateLevel() override;
};

} // namespace Pastrino
