/// @file
/// Turns one poll's SDL events into the stand-in's input events: keys with
/// their Windows codes, the text typed by a key down carried on that key down
/// (so TranslateMessage posts it as WM_CHAR right after), other text as one
/// character per byte of the current code page, mouse motion coalesced per
/// poll and mapped from window pixels to screen pixels through the window's
/// scale, buttons, wheel, focus, minimise, restore and close requests.
#pragma once

#include "platform/InputEvent.h"
#include "platform/win32/Types.h"

#include <span>
#include <vector>

union SDL_Event;

namespace Platform
{

/// A window pixel (x, y) of a window `width` x `height` pixels showing `client` (screen coordinates) to the
/// screen: the same linear scale the picture is stretched by.
POINT MapToScreen(const RECT& client, int width, int height, int x, int y);
/// The window pixel a screen point shows at: the inverse of MapToScreen (outside the window for a point
/// outside the client area).
POINT MapToWindow(const RECT& client, int width, int height, POINT screen);

class SdlInputTranslator
{
public:
    /// The mirrored window's client area on the model's screen and its real size in pixels.
    void SetGeometry(const RECT& client, int width, int height);
    /// Whether the model's window is minimised (a minimise it caused itself is not reported back).
    void SetMinimized(bool minimized) { modelMinimized = minimized; }
    /// Whether the model's window is maximised (the window manager's restore then restores it).
    void SetMaximized(bool maximized) { modelMaximized = maximized; }
    /// In full screen the window covers the display: its moves and sizes are not the model window's.
    void SetFullScreen(bool full) { fullScreen = full; }
    /// The real pointer was warped to window pixel (x, y): the motion that reports it (in the poll that
    /// first sees the pointer there) is no movement of the user's.
    void Warped(int x, int y);

    std::vector<InputEvent> Translate(std::span<const SDL_Event> events);

private:
    void Key(const SDL_Event& event, const SDL_Event* next, bool& textUsed);
    void Text(const char* utf8);
    void Motion(const SDL_Event& event);
    void Window(const SDL_Event& event);
    void FlushMotion();
    void Place(int x, int y, int placedWidth, int placedHeight);
    void FlushPlacement();

    RECT client{0, 0, 1, 1};
    int width = 1;
    int height = 1;
    bool modelMinimized = false;
    bool modelMaximized = false;
    bool fullScreen = false;
    bool warpPending = false;
    POINT warp{};
    bool warpSeen = false;
    bool movedElsewhere = false;
    /// Where the window manager put the client area during this poll.
    bool placementPending = false;
    RECT placement{};
    bool motionPending = false;
    InputEvent motion;
    std::vector<InputEvent> out;
};

} // namespace Platform
