/// @file
/// What the input service reads from the main window: its handle and module,
/// its form and size, the desktop's shape, and the flag of the last key event
/// (which the input service clears at the end of every frame).
#pragma once

#include "platform/win32/Types.h"

#include <cstdint>

namespace Nerovane
{

struct ControlsWindowFacts
{
    HWND handle = nullptr;
    HINSTANCE instance = nullptr;
    bool fullScreen = false;
    /// Desktop aspect above 1.34.
    bool wideDesktop = false;
    /// Desktop aspect below 1.3266667 (and not wide).
    bool narrowDesktop = false;
    float desktopAspect = 1.3333334f;
    /// Client size.
    std::int32_t width = 0;
    std::int32_t height = 0;
};

class ControlsWindow
{
public:
    virtual ~ControlsWindow() = default;
    /// Read afresh at every use: the window changes form and size at run time.
    virtual ControlsWindowFacts Facts() const = 0;
    /// The event flag of the window's last key or character event.
    virtual bool& KeyEventFlag() = 0;
};

} // namespace Nerovane
