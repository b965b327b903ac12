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
    const std::string_view requested = !option.empty() ? option : variable != nullptr ? variable : "";
    if (requested == "headless")
        return {"headless", ""};
    if (!requested.empty() && requested != "sdl")
        return {"headless",
                "unknown backend \"" + std::string(requested) + "\" (headless or sdl); running headless"};
    if (requested != "sdl" && !displayPresent)
        return {"headless", ""};
    return {"sdl", ""};
}

std::unique_ptr<Backend> CreateBackend(std::string_view option, std::string& note)
{
    const BackendChoice choice = ChooseBackend(option, std::getenv("NEROVANE_BACKEND"), DisplayPresent());
    note = choice.note;
    if (choice.name == "sdl")
    {
        std::string error;
        if (auto sdl = SdlBackend::Create(error))
            return sdl;
        note = error + "; running headless";
    }
    return std::make_unique<HeadlessBackend>(HeadlessConfig::FromEnvironment());
}

} // namespace Platform
