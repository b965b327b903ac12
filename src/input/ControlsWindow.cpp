/// @file
/// The input service's view of a missing main window.
#include "input/ControlsWindow.h"

#include "platform/win32/Kernel32.h"

namespace Nerovane
{

ControlsWindowFacts DetachedControlsWindow::Facts() const
{
    ControlsWindowFacts facts;
    facts.instance = GetModuleHandleA(nullptr);
    return facts;
}

} // namespace Nerovane
