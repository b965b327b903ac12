/// @file
/// The main window as the renderer sees it.
#pragma once

#include "render/RenderWindow.h"

namespace Nerovane
{

// Adapts the main window to the interface the renderer works with, so the renderer need not know
// the window's own type.
class Window;

class MainRenderWindow final : public RenderWindow
{
public:
    explicit MainRenderWindow(Window& window) : window(window) {}

    HWND Handle() const override;
    std::int32_t WorkWidth() const override;
    std::int32_t WorkHeight() const override;
    bool HasParent() const override;
    bool FullScreen() const override;
    void SetMode(bool fullScreen, std::uint32_t width, std::uint32_t height) override;
    bool SideBars() const override;
    bool TopBottomBars() const override;
    float Aspect() const override;

private:
    // Held by reference and not owned, so the window must outlive this object.
    Window& window;
};

} // namespace Nerovane
