/// @file
/// A loading screen: it loads the resource keeper it was shown with step by
/// step and reports when it is done (the content tables at start-up, a
/// level's data before the level).
#pragma once

#include "framework/GUIFrameworkWindow.h"

namespace GameTools
{
class DataKeeper;
}

namespace GameFramework
{

class GUILoadingWindowBase : public GUIFrameworkWindow
{
public:
    using GUIFrameworkWindow::Show;
    /// Starts loading `tables` (not owned) anew.
    virtual void Show(WindowResultCode code, GameTools::DataKeeper* tables);

    GameTools::DataKeeper* contentTables = nullptr;
    bool done = false;
    bool progressShown = false;
};

} // namespace GameFramework
