/// @file
/// Where a point of the game's 800 x 600 GUI (y up) lies on the running game's client area, for tests that
/// click the real window descriptions.
#pragma once

#include "core/Window.h"
#include "platform/win32/User32.h"

#include <utility>

namespace TestSupport
{

struct GuiPoint
{
    float x;
    float y;
};

/// The client pixel under the GUI point.
inline std::pair<int, int> ClientPixel(GuiPoint at)
{
    RECT client{};
    GetClientRect(Nerovane::Window::Get()->handle, &client);
    return {static_cast<int>(at.x * static_cast<float>(client.right) / 800.0f),
            static_cast<int>((600.0f - at.y) * static_cast<float>(client.bottom) / 600.0f)};
}

} // namespace TestSupport
