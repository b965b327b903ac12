/// @file
/// The loading screen's base.
#include "framework/GUILoadingWindowBase.h"

namespace GameFramework
{

void GUILoadingWindowBase::Show(WindowResultCode code, GameTools::DataKeeper* tables)
{
    GUIFrameworkWindow::Show(code);
    contentTables = tables;
    done = false;
    progressShown = false;
}

} // namespace GameFramework
