/// @file
/// The layered background behind every menu window, read from
/// "data\ui\background\background.xml". Its GUI window is the parent of the
/// menu windows and of the hub. The basic layers are made at once; the game
/// loads the additional ones when its deferred resources are ready.
#pragma once

#include "tools/GUIBackgroundBase.h"

#include <cstdint>

namespace Pastrino
{

class GUIBackground : public GUITools::GUIBackgroundBase
{
public:
    static constexpr const char* kDescription = "data\\ui\\background\\background.xml";
    /// Layer orders the background's root window moves further back than its own.
    static constexpr std::int32_t kLayerOrderOffset = 20;

    /// No parent; the basic layers made and the root window moved back.
    explicit GUIBackground(GameTools::DataKeeper& keeper);
};

} // namespace Pastrino
