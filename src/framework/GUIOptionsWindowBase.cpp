/// @file
/// The options screen's base.
#include "framework/GUIOptionsWindowBase.h"

#include "core/Config.h"
#include "framework/GameAudio.h"
#include "framework/ProfileManagerBase.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <tuple>

namespace GameFramework
{

namespace
{

// Zero stands for a part that was not read, which ParseMode rejects.
struct ParsedMode
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bits = 0;
};

/// The mode a "v_mode" text names; none when it is not width x height x bits with each above 0.
std::optional<ParsedMode> ParseMode(const std::string& text)
{
    // Two separators are required before the engine's parser is asked. "1024x768" has one and
    // names no mode here, while "1024x768x32" gives 1024, 768 and 32.
    const std::size_t first = text.find_first_of("xX");
    if (first == std::string::npos || text.find_first_of("xX", first + 1) == std::string::npos)
        return std::nullopt;
    ParsedMode mode;
    Nerovane::ParseVideoMode(text, &mode.width, &mode.height, &mode.bits);
    if (mode.width == 0 || mode.height == 0 || mode.bits == 0)
        return std::nullopt;
    return mode;
}

// There is no null check, so the configuration must exist whenever the screen is updated, shown,
// applied or reset.
Nerovane::Config& TheConfig()
{
    return *Nerovane::Config::Get();
}

std::string DefaultModeText()
{
    return TheConfig().GetDefaultValue("v_mode");
}

int DefaultBits()
{
    std::uint32_t bits = 0;
    // The null pointers leave out width and height, as just the colour depth is wanted.
    Nerovane::ParseVideoMode(DefaultModeText(), nullptr, nullptr, &bits);
    return static_cast<int>(bits);
}

} // namespace

GUIOptionsWindowBase::GUIOptionsWindowBase(Nerovane::EngineSettings& settings, GameAudio& player,
                                           ProfileManagerBase& profiles)
    : videoSettings(settings), audio(player), profileManager(profiles)
{
}

GUIOptionsWindowBase::~GUIOptionsWindowBase() = default;

// A size already in the list is ignored. Sorting can move the items, so an index such as selected
// holds only until the next new size, while pointers to the items stay valid.
void GUIOptionsWindowBase::AddVideoMode(int width, int height)
{
    const auto same = [&](const auto& item) { return item->width == width && item->height == height; };
    if (std::any_of(modes.begin(), modes.end(), same))
        return;
    auto item = std::make_unique<VideoModeItem>();
    item->label = std::to_string(width) + "x" + std::to_string(height);
    item->width = width;
    item->height = height;
    modes.push_back(std::move(item));
    // Comparing numbers puts 800x600 before 1024x768; comparing the labels as text would reverse
    // them.
    std::sort(modes.begin(), modes.end(), [](const auto& a, const auto& b) {
        return std::tie(a->width, a->height) < std::tie(b->width, b->height);
    });
}

// Colour depth takes no part in the match, so "1024x768x16" and "1024x768x32" find the same item.
int GUIOptionsWindowBase::FindMode(const std::string& text) const
{
    const std::optional<ParsedMode> mode = ParseMode(text);
    if (!mode)
        return -1;
    for (std::size_t i = 0; i < modes.size(); ++i)
        if (static_cast<std::uint32_t>(modes[i]->width) == mode->width &&
            static_cast<std::uint32_t>(modes[i]->height) == mode->height)
            return static_cast<int>(i);
    return -1;
}

int GUIOptionsWindowBase::DefaultModeIndex() const
{
    // A default that is not offered becomes index 0. That is also the result for an empty list,
    // which is why Apply checks the range.
    return std::max(FindMode(DefaultModeText()), 0);
}

void GUIOptionsWindowBase::Update()
{
    GUIFrameworkWindow::Update();
    // During a window-mode switch the screen follows the setting, so its full-screen choice cannot
    // disagree with the mode being entered.
    if (!TheConfig().IsCommandIdle("v_window_change_mode"))
        fullScreen = videoSettings.fullScreen;
}

void GUIOptionsWindowBase::Show(WindowResultCode code)
{
    GUIFrameworkWindow::Show(code);
    const int found = FindMode(videoSettings.videoMode);
    // A mode that is not offered selects the default one. The colour depth is read separately, so
    // a valid mode with an unlisted size still keeps its own depth.
    selected = found >= 0 ? found : DefaultModeIndex();
    const std::optional<ParsedMode> mode = ParseMode(videoSettings.videoMode);
    colourDepth = mode ? static_cast<int>(mode->bits) : DefaultBits();
    fullScreen = videoSettings.fullScreen;
    // RestoreVolumes goes back to these when the player cancels.
    savedSoundVolume = audio.GetSoundVolume();
    savedMusicVolume = audio.GetMusicVolume();
}

void GUIOptionsWindowBase::Apply()
{
    bool changed = false;
    if (selected >= 0 && static_cast<std::size_t>(selected) < modes.size())
    {
        // The label and depth rebuild the setting's form: "1024x768" and 32 become "1024x768x32".
        // The texts are then compared, so an unchanged choice asks for no mode change.
        const std::string text = modes[static_cast<std::size_t>(selected)]->label + "x" + std::to_string(colourDepth);
        if (text != videoSettings.videoMode)
        {
            videoSettings.videoMode = text;
            changed = true;
        }
    }
    if (fullScreen != videoSettings.fullScreen)
    {
        videoSettings.fullScreen = fullScreen;
        changed = true;
    }
    // One request covers both changes, and it is made after the bound settings hold their new
    // values.
    if (changed)
        TheConfig().SetCommandIdle("g_update_video_mode", false);
    TheConfig().Save();
    if (ProfileBase* profile = profileManager.GetCurrent())
        profileManager.StoreAudioSettings(*profile);
}

// The mode, depth and full screen change just in this screen and need Apply to reach the settings.
// The volumes go to the player at once, so the defaults are heard immediately and RestoreVolumes
// can still undo them.
void GUIOptionsWindowBase::ResetToDefaults()
{
    selected = DefaultModeIndex();
    colourDepth = DefaultBits();
    fullScreen = true;
    audio.SetSoundVolume(static_cast<float>(std::atof(TheConfig().GetDefaultValue("g_sound_volume").c_str())));
    audio.SetMusicVolume(static_cast<float>(std::atof(TheConfig().GetDefaultValue("g_music_volume").c_str())));
}

// Needs an earlier Show: until then the saved volumes are 0 and this would silence the player.
void GUIOptionsWindowBase::RestoreVolumes()
{
    audio.SetSoundVolume(savedSoundVolume);
    audio.SetMusicVolume(savedMusicVolume);
}

} // namespace GameFramework
