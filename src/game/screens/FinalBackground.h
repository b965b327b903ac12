/// @file
/// The ending's layered background, "data\final\background.xml", behind the
/// credits: its layers are made at once, the additional ones first.
#pragma once

#include "tools/GUIBackgroundBase.h"

namespace Pastrino
{

class FinalBackground : public GUITools::GUIBackgroundBase
{
public:
    static constexpr const char* kDescription = "data\\final\\background.xml";

    FinalBackground(GameTools::DataKeeper& keeper, Nerovane::GUIWindow* parent);
};

} // namespace Pastrino
