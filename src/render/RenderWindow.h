/// @file
/// What the renderer needs of the main window: its handle, the desktop work
/// area, whether it lives inside a host window, its form (the renderer sets
/// it to the chosen mode before it changes the display) and the letterbox
/// bars it reports in full screen.
#pragma once

#include "platform/win32/Types.h"

#include <cstdint>

namespace Nerovane
{

class RenderWindow
{
public:
    virtual ~RenderWindow() = default;

    virtual HWND Handle() const = 0;
    virtual std::int32_t WorkWidth() const = 0;
    virtual std::int32_t WorkHeight() const = 0;
    virtual bool HasParent() const = 0;
    virtual bool FullScreen() const = 0;
    /// Changes form and client size (ignored by a child window).
    virtual void SetMode(bool fullScreen, std::uint32_t width, std::uint32_t height) = 0;
    /// Full screen on a display wider than 4:3.
    virtual bool SideBars() const = 0;
    /// Full screen on a display narrower than 4:3.
    virtual bool TopBottomBars() const = 0;
    /// The desktop's width / height.
    virtual float Aspect() const = 0;
};

} // namespace Nerovane
