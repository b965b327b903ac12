/// @file
/// The ending's background.
#include "game/screens/FinalBackground.h"

namespace Pastrino
{

FinalBackground::FinalBackground(GameTools::DataKeeper& keeper, Nerovane::GUIWindow* parent)
    : GUIBackgroundBase(kDescription, keeper, parent)
{
    CreateLayers(true);
    CreateLayers(false);
}

} // namespace Pastrino
