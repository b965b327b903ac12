/// @file
/// The part of every screen that takes part in the window result protocol:
/// its own `Update` sets a result code when the player chooses something, the
/// game base's dispatch pass hands the code to the window's result handler,
/// and the reset pass clears it once it has been seen. Screens never call
/// each other; they hand over through these codes.
#pragma once

#include <cstdint>

namespace GameFramework
{

/// Result and opened-from codes, 1 to 33, shared by every window; 0: nothing chosen.
using WindowResultCode = std::int32_t;

class GUIFrameworkWindow
{
public:
    GUIFrameworkWindow() = default;
    virtual ~GUIFrameworkWindow() = default;
    GUIFrameworkWindow(const GUIFrameworkWindow&) = delete;
    GUIFrameworkWindow& operator=(const GUIFrameworkWindow&) = delete;

    /// Clears the result; a derived window then reports this frame's choice.
    virtual void Update();
    virtual void Show(WindowResultCode code);
    virtual void Hide();

    /// True while the window is closed, and once a reset pass has seen its result; a window that must answer
    /// without being seen presets its result in `Show` and clears this, so its result outlives one reset pass.
    bool closed = true;
    /// The code the window was last shown with: which handler opened it.
    WindowResultCode openedFrom = 0;
    WindowResultCode result = 0;
};

} // namespace GameFramework
