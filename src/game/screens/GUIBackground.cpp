/// @file
/// The menu background.
#include "game/screens/GUIBackground.h"

#include "gui/GUIWindow.h"

namespace Pastrino
{

GUIBackground::GUIBackground(GameTools::DataKeeper& dataKeeper)
    : GUIBackgroundBase(kDescription, dataKeeper, nullptr)
{
    LoadBasicLayers();
    Nerovane::GUIWindow& root = *GetRootWindow();
    // Added to the order the root already has: an order of 5 would become layer 25.
    root.SetLayer(root.GetOrder() + kLayerOrderOffset);
}

} // namespace Pastrino
