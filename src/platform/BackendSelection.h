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
    /// The backend that runs: "headless" or "sdl".
    std::string name;
    /// Why the request could not be followed; empty when it was.
    std::string note;
};

/// Pure choice from the option (may be empty), the variable's value (null when unset) and whether a display
/// exists.
BackendChoice ChooseBackend(std::string_view option, const char* variable, bool displayPresent);
/// Chooses from the environment and builds the backend; `note` tells what was not followed.
std::unique_ptr<Backend> CreateBackend(std::string_view option, std::string& note);

} // namespace Platform
