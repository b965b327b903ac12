/// @file
/// The start-up record the game fills and the Engine copies.
#pragma once

#include "platform/win32/Types.h"

#include <cstdint>
#include <string>

namespace Nerovane
{

struct EngineParameters
{
    /// Product title: log title, window title, default log and configuration names.
    /// Empty is replaced by "Nerovane" with version 67.
    std::string title;
    /// Shown by GetTitle as major = version / 100, minor = version % 100.
    std::int32_t version = 0;
    /// File manager base folder; empty means the executable's folder.
    std::string baseFolder;
    bool saveConfigOnExit = false;
    /// Base name of the configuration file; empty means "Nerovane".
    std::string configName;
    bool logToFile = false;
    bool logReopenPerMessage = false;
    std::string logFolder;
    /// Base name of the log file; empty means the title.
    std::string logName;
    std::string configFolder;
    bool usePacks = true;
    std::string packRoot;
    std::uint32_t fileMemoryThreshold = 0;
    /// Non-null: the main window is a child of this window.
    HWND parentWindow = nullptr;
    std::uint32_t iconResource = 0;
    bool forceVideoMode = false;
    std::string videoMode = "800x600x32";
    bool forceFullScreen = false;
    bool fullScreen = false;
    bool keepRequestedMode = false;
    bool stencilBuffer = false;
    bool centerWindow = false;
    std::int32_t windowX = 0;
    std::int32_t windowY = 0;
    bool sound3D = false;
};

} // namespace Nerovane
