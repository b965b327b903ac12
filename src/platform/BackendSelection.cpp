/// @file
/// Backend choice from option, environment and display.
#include "platform/BackendSelection.h"

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/backends/sdl/SdlBackend.h"

#include <cstdlib>

namespace Platform
{

namespace
{

// Decides which backend runs and then builds it. The one-argument ChooseBackend gathers the
// environment and passes it to the pure overload, whose result goes to CreateBackend. A display
// counts as present when either display variable is set and not empty.
bool DisplayPresent()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return true;
    }
    return false;
}

} // namespace

BackendChoice ChooseBackend(std::string_view option, const char* variable, bool displayPresent)
{
    const bool byOption = !option.empty();
    // A non-empty option hides the variable completely, even when the option is misspelt and the
    // variable is valid. A null variable reads as no request.
    const std::string_view requested = byOption ? option : variable != nullptr ? variable : "";
    if (requested == "headless" || requested == "sdl")
        return {std::string(requested), true, ""};
    if (!requested.empty())
        return {"", true,
                std::string(byOption ? "--backend" : "NEROVANE_BACKEND") + " names no backend: \"" +
                    std::string(requested) + "\" (headless or sdl)"};
    return {displayPresent ? "sdl" : "headless", false, ""};
}

BackendChoice ChooseBackend(std::string_view option)
{
    return ChooseBackend(option, std::getenv("NEROVANE_BACKEND"), DisplayPresent());
}

std::unique_ptr<Backend> CreateBackend(const BackendChoice& choice, std::string& note)
{
    // Clears text left by an earlier call, so a non-empty note always comes from this one.
    note.clear();
    if (choice.name == "sdl")
    {
        std::string error;
        if (auto sdl = SdlBackend::Create(error))
            return sdl;
        if (choice.requested)
        {
            note = error;
            return nullptr;
        }
        // Only an automatic choice gets here and falls through to the headless backend below.
        note = error + "; running headless";
    }
    return std::make_unique<HeadlessBackend>(HeadlessConfig::FromEnvironment());
}

} // namespace Platform
