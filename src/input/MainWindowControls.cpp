/// @file
/// The main window's fields for the input service.
#include "input/MainWindowControls.h"

#include "core/Window.h"

namespace Nerovane
{

// Adapts the engine's window to the interface the input service reads. Facts gathers the fields
// anew at each call, whereas KeyEventFlag gives access to the window's own flag.
ControlsWindowFacts MainWindowControls::Facts() const
{
    ControlsWindowFacts facts;
    facts.handle = window.handle;
    facts.instance = window.instance;
    facts.fullScreen = window.fullScreen;
    facts.wideDesktop = window.wideDesktop;
    facts.narrowDesktop = window.narrowDesktop;
    facts.desktopAspect = window.desktopAspect;
    facts.width = window.width;
    facts.height = window.height;
    return facts;
}

// Writing through the returned reference changes the window's event state directly.
bool& MainWindowControls::KeyEventFlag()
{
    return window.keyEvent.hasEvent;
}

} // namespace Nerovane
