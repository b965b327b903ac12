/// @file
/// The options screen's base: the video modes the screen offers, the chosen
/// mode and full screen, and the volumes as they were when it opened. It
/// applies the choice to the configuration, puts back the defaults, or
/// restores the volumes when the player cancels.
#pragma once

#include "framework/GUIFrameworkWindow.h"

#include <memory>
#include <string>
#include <vector>

namespace Nerovane
{
struct EngineSettings;
}

namespace GameFramework
{

class GameAudio;
class ProfileManagerBase;

struct VideoModeItem
{
    /// Width "x" height, as "1024x768".
    std::string label;
    int width = 0;
    int height = 0;
};

class GUIOptionsWindowBase : public GUIFrameworkWindow
{
public:
    /// `videoSettings`: the configuration's bound "v_mode" and "v_fullscreen", read and written directly.
    GUIOptionsWindowBase(Nerovane::EngineSettings& videoSettings, GameAudio& audio, ProfileManagerBase& profiles);
    ~GUIOptionsWindowBase() override;

    void Update() override;
    void Show(WindowResultCode code) override;
    /// Writes the chosen mode (keeping the colour depth) and full screen, asks for a mode change when either
    /// changed, and always saves the configuration and the player's volumes into the current profile.
    virtual void Apply();
    virtual void ResetToDefaults();
    virtual void RestoreVolumes();

    /// Kept sorted by width, then height, without duplicates.
    void AddVideoMode(int width, int height);
    const std::vector<std::unique_ptr<VideoModeItem>>& GetVideoModes() const { return modes; }

    /// Index of the chosen mode.
    int selected = 0;
    bool fullScreen = false;
    int colourDepth = 0;
    float savedSoundVolume = 0.0f;
    float savedMusicVolume = 0.0f;

protected:
    Nerovane::EngineSettings& videoSettings;
    GameAudio& audio;
    ProfileManagerBase& profileManager;

private:
    /// The item with the mode text's width and height; -1 for none, and for a text that is not a mode
    /// ("desktop", or malformed), which would otherwise read as 640x480x16.
    int FindMode(const std::string& text) const;
    int DefaultModeIndex() const;

    std::vector<std::unique_ptr<VideoModeItem>> modes;
};

} // namespace GameFramework
