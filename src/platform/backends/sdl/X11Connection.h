/// @file
/// The X11 side of the SDL window. Another X client may destroy the window
/// (its DestroyNotify becomes a close request), the requests that follow fail
/// with X errors, and the server may go away: Xlib's default handlers end the
/// process for both, so errors are ignored and a lost connection only raises a
/// flag that the backend turns into a close.
#pragma once

struct SDL_Window;
union SDL_Event;

namespace Platform
{

class X11Connection
{
public:
    /// Guards the display of `window`; does nothing when SDL does not run on X11.
    explicit X11Connection(SDL_Window* window);
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    /// The X window id; 0 when SDL does not run on X11.
    unsigned long Window() const { return window; }
    /// The connection to the display broke; no SDL video call may be made any more.
    bool Lost() const;
    /// Waits until the server has answered every request sent so far (their errors included).
    void Sync() const;
    /// Where the server has the pointer now, relative to the window's top-left corner, and where that corner
    /// is on the screen; false when it cannot tell (not X11, or the connection is lost).
    bool Pointer(int& x, int& y, int& originX, int& originY) const;
    /// Moves the pointer to `x`, `y` of the screen.
    void PutPointer(int x, int y) const;
    /// The window manager event says another client destroyed the window.
    bool DestroysWindow(const SDL_Event& event) const;

private:
    void* display = nullptr;
    unsigned long window = 0;
};

} // namespace Platform
