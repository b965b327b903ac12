/// @file
/// The display model: the desktop's mode (as stored in the registry), the
/// current mode after a display change, the work area and the list of modes
/// the display offers. One model serves the window calls and DirectDraw.
/// Headless it is configuration; the SDL backend fills it from the real screen.
#pragma once

#include "platform/win32/Types.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace Platform
{

struct DisplayMode
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t frequency = 60;

    bool operator==(const DisplayMode&) const = default;
};

struct DesktopConfig
{
    DisplayMode mode{1280, 1024, 32, 60};
    /// Screen edges taken by the task bar; the work area is the screen minus these.
    RECT reserved{0, 0, 0, 40};
    /// Modes offered besides the desktop's own; empty: the usual list up to the desktop's size.
    std::vector<DisplayMode> modes;
    bool buttonsSwapped = false;
};

/// "1920x1080x32" (depth optional, default 32); nothing for malformed or out-of-range text.
std::optional<DisplayMode> ParseDisplayMode(std::string_view text);

class DisplayModel
{
public:
    enum class ChangeResult
    {
        Successful,
        BadMode,
        Failed
    };

    explicit DisplayModel(DesktopConfig config = {});

    const DisplayMode& RegistryMode() const { return config.mode; }
    const DisplayMode& CurrentMode() const { return current; }
    const std::vector<DisplayMode>& Modes() const { return modes; }
    bool ButtonsSwapped() const { return config.buttonsSwapped; }

    /// The screen in the current mode, at (0, 0).
    RECT ScreenRect() const;
    /// The screen minus the task bar, in the current mode.
    RECT WorkArea() const;

    /// Switches to `mode` (a listed mode; a zero field keeps the current value), or back
    /// to the registry mode when `mode` is null. `test` only checks.
    ChangeResult Change(const DisplayMode* mode, bool test);

private:
    DesktopConfig config;
    DisplayMode current = config.mode;
    std::vector<DisplayMode> modes;
};

} // namespace Platform
