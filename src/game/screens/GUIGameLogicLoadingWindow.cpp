/// @file
/// The day's data, loaded at once.
#include "game/screens/GUIGameLogicLoadingWindow.h"

#include "tools/DataKeeper.h"

namespace Pastrino
{

void GUIGameLogicLoadingWindow::Show(GameFramework::WindowResultCode code, GameTools::DataKeeper* tables)
{
    GUILoadingWindowBase::Show(code, tables);
    if (contentTables != nullptr)
        contentTables->LoadAll();
    done = true;
    progressShown = true;
    // Answered without being seen: the handler creates the day in this dispatch pass or the next.
    result = 1;
    closed = false;
}

void GUIGameLogicLoadingWindow::Hide()
{
    GUILoadingWindowBase::Hide();
    contentTables = nullptr;
    done = false;
    progressShown = false;
}

} // namespace Pastrino
