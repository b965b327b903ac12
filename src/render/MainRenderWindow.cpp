/// @file
/// The renderer's view of the main window: its fields, read directly.
#include "render/MainRenderWindow.h"

#include "core/Window.h"

namespace Nerovane
{

// Answers the renderer's questions from the window's current fields and passes mode changes on to
// it, keeping no copy that could go out of date.
HWND MainRenderWindow::Handle() const
{
    return window.handle;
}

std::int32_t MainRenderWindow::WorkWidth() const
{
    return window.workWidth;
}

std::int32_t MainRenderWindow::WorkHeight() const
{
    return window.workHeight;
}

bool MainRenderWindow::HasParent() const
{
    return window.parent != nullptr;
}

bool MainRenderWindow::FullScreen() const
{
    return window.fullScreen;
}

void MainRenderWindow::SetMode(bool fullScreen, std::uint32_t width, std::uint32_t height)
{
    // The window takes signed sizes, so both values must fit in a positive 32-bit int.
    window.SetMode(fullScreen, std::int32_t(width), std::int32_t(height));
}

bool MainRenderWindow::SideBars() const
{
    // A windowed picture reports no bars, whatever the desktop's shape.
    return window.fullScreen && window.wideDesktop;
}

bool MainRenderWindow::TopBottomBars() const
{
    return window.fullScreen && window.narrowDesktop;
}

float MainRenderWindow::Aspect() const
{
    return window.desktopAspect;
}

} // namespace Nerovane
