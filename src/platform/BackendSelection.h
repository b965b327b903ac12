/// @file
/// The one place that picks the backend: a program option, else
/// NEROVANE_BACKEND=headless|sdl, else SDL2 when a display is present.
#pragma once

#include "platform/Backend.h"

#include <memory>
#include <string>
#include <string_view>

namespace Platform
{

struct BackendChoice
{
    /// The backend to run: "headless" or "sdl"; empty when the request names neither.
    std::string name;
    /// Named by the option or the variable, not chosen by the presence of a display.
    bool requested = false;
    /// Why the request names no backend; empty when it does.
    std::string error;
};

/// Pure choice from the option (may be empty), the variable's value (null when unset) and whether a display
/// exists.
BackendChoice ChooseBackend(std::string_view option, const char* variable, bool displayPresent);
/// The same from NEROVANE_BACKEND, DISPLAY and WAYLAND_DISPLAY.
BackendChoice ChooseBackend(std::string_view option);
/// Builds the chosen backend (a headless one for a choice that names none). SDL chosen for a display that
/// cannot be opened gives headless, `note` saying why; SDL asked for gives null, `note` saying why.
std::unique_ptr<Backend> CreateBackend(const BackendChoice& choice, std::string& note);

} // namespace Platform
