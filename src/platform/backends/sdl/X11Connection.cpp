/// @file
/// Xlib error handling for the SDL window.
#include "platform/backends/sdl/X11Connection.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>

namespace Platform
{

namespace
{

// Requests on a window another client destroyed fail; nothing is to be done about them.
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

// Once one connection to the server breaks, every other one (SDL keeps more than one) breaks too.
std::atomic<bool> displayLost{false};

// Returning tells Xlib the program goes on without the display.
void MarkLost(Display*, void*)
{
    displayLost.store(true);
}

int ReportLostDisplay(Display* display)
{
    if (!displayLost.exchange(true))
        std::fprintf(stderr, "nerovane: the connection to the display was lost; closing\n");
    XSetIOErrorExitHandler(display, &MarkLost, nullptr);
    return 0;
}

} // namespace

X11Connection::X11Connection(SDL_Window* sdlWindow)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (sdlWindow == nullptr || !SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    display = info.info.x11.display;
    window = info.info.x11.window;
    // The error handler stays for the whole process: errors can come while SDL shuts the window down.
    XSetErrorHandler(&IgnoreError);
    XSetIOErrorHandler(&ReportLostDisplay);
    XSetIOErrorExitHandler(static_cast<Display*>(display), &MarkLost, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool X11Connection::Lost() const
{
    return display != nullptr && displayLost.load();
}

void X11Connection::Sync() const
{
    if (display != nullptr && !Lost())
        XSync(static_cast<Display*>(display), False);
}

bool X11Connection::Pointer(int& x, int& y, int& originX, int& originY) const
{
    if (display == nullptr || window == 0 || Lost())
        return false;
    ::Window root = 0;
    ::Window child = 0;
    int rootX = 0;
    int rootY = 0;
    unsigned int buttons = 0;
    if (XQueryPointer(static_cast<Display*>(display), window, &root, &child, &rootX, &rootY, &x, &y, &buttons) ==
        False)
        return false;
    originX = rootX - x;
    originY = rootY - y;
    return true;
}

void X11Connection::PutPointer(int x, int y) const
{
    if (display == nullptr || window == 0 || Lost())
        return;
    Display* const connection = static_cast<Display*>(display);
    XWarpPointer(connection, None, DefaultRootWindow(connection), 0, 0, 0, 0, x, y);
    XFlush(connection);
}

bool X11Connection::DestroysWindow(const SDL_Event& event) const
{
    if (window == 0 || event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    return x.type == DestroyNotify && x.xdestroywindow.window == window;
}

} // namespace Platform
