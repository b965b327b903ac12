/// @file
/// The engine's own configuration values, each the storage of a console
/// variable; other services read the fields directly (the renderer through
/// a reference to the record).
#pragma once

#include <cstdint>
#include <string>

namespace Nerovane
{

struct EngineSettings
{
    /// "v_mode": width x height x bits ("1024x768x32"), or "desktop".
    std::string videoMode = "800x600x32";
    /// "v_fullscreen".
    bool fullScreen = false;
    /// "v_vsync".
    bool vsync = true;
    float brightness = 0.5f;
    float contrast = 0.5f;
    float gamma = 0.5f;
    bool useMipMapping = true;
    bool showOctreeNodes = false;
    bool showFacesEdges = false;
    bool showFacesNormals = false;
    bool showMipMaps = false;
    /// "r_texture_anisotropy".
    std::int32_t textureAnisotropy = 1;
    bool invertMouse = false;
    std::int32_t screenshotFormat = 0;

    /// The default text of "v_mode", which putting the variable back to its default restores.
    std::string videoModeDefault = "800x600x32";
};

} // namespace Nerovane
