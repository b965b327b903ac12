/// @file
/// Another X client, as tests of the real window need one: it asks a window
/// to close as a window manager does, destroys windows, and reads the screen.
#pragma once

#include "support/ReferenceImage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Testing
{

class X11Client
{
public:
    explicit X11Client(const std::string& display);
    ~X11Client();
    X11Client(const X11Client&) = delete;
    X11Client& operator=(const X11Client&) = delete;

    bool Connected() const { return display != nullptr; }
    /// Sends WM_DELETE_WINDOW, as the window manager's close button does.
    void RequestClose(unsigned long window);
    void Destroy(unsigned long window);
    /// Puts the key symbol (an X name such as "eacute") on a free key code for good, so that typing it
    /// needs no passing change of the keyboard map that a busy client could miss.
    bool AddKeySymbol(const char* name);
    /// Where the inside of `window` (what a window manager's frame surrounds) is on the screen, and its size;
    /// false when the server cannot tell.
    bool Inside(unsigned long window, int& x, int& y, int& width, int& height);
    /// The window's _NET_WM_ICON as the server holds it: width, height, then 0xAARRGGBB pixels top row first
    /// (more pictures may follow); empty when it has none.
    std::vector<unsigned long> Icon(unsigned long window);
    /// What the screen shows.
    TestSupport::RgbImage Screen();

private:
    void* display = nullptr;
};

} // namespace Testing
