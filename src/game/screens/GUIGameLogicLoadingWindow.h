/// @file
/// The loading step before a day: it is never drawn, loads the day's data all
/// at once when shown and answers 1 in the same pass, so the day begins in the
/// frame in which the hub's choice is handled.
#pragma once

#include "framework/GUILoadingWindowBase.h"

namespace Pastrino
{

class GUIGameLogicLoadingWindow : public GameFramework::GUILoadingWindowBase
{
public:
    using GUILoadingWindowBase::Show;
    /// Loads every resource of `tables` (not owned) and presets result 1 with the window open.
    void Show(GameFramework::WindowResultCode code, GameTools::DataKeeper* tables) override;
    /// Closed, the tables forgotten and the flags cleared.
    void Hide() override;
};

} // namespace Pastrino
