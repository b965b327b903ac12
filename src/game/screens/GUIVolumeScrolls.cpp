/// @file
/// The volume scrolls.
#include "game/screens/GUIVolumeScrolls.h"

#include "framework/GameAudio.h"
#include "gui/GUIScroll.h"
#include "tools/GUISliderControl.h"
#include "tools/GUIWindowBase.h"

#include <cmath>

namespace Pastrino
{

namespace
{

// Positions are truncated thousandths, so a volume of 0.5005 sits at 500 and reads back as 0.5.
// Without this slack, merely opening the screen would change the player's volume.
constexpr float kVolumeTolerance = 0.001f;
constexpr std::uint32_t kMaxScrollPosition = GUIVolumeScrolls::kScrollPositions - 1;

// Null means the screen has no such control, and the methods that use the scrolls check for it.
Nerovane::GUIScroll* FindScroll(const GUITools::GUIWindowBase& screen, const std::string& path)
{
    GUITools::GUIScrollControl* control = screen.GetScrollControl(path);
    if (control == nullptr)
        return nullptr;
    Nerovane::GUIScroll* scroll = control->GetScroll();
    scroll->positions = GUIVolumeScrolls::kScrollPositions;
    scroll->step = GUIVolumeScrolls::kScrollStep;
    return scroll;
}

void ApplyLive(const Nerovane::GUIScroll* scroll, float heard, GameFramework::GameAudio& audio,
               void (GameFramework::GameAudio::*set)(float))
{
    if (scroll == nullptr)
        return;
    // Both sides become floats before the division, since whole numbers would give 0 for every
    // position but the last. Position 750 gives 0.75.
    const float volume = static_cast<float>(scroll->value) / static_cast<float>(kMaxScrollPosition);
    if (std::fabs(volume - heard) > kVolumeTolerance)
        (audio.*set)(volume);
}

} // namespace

GUIVolumeScrolls::GUIVolumeScrolls(const GUITools::GUIWindowBase& screen)
    : sound(FindScroll(screen, screen.GetName() + "/window/sound")),
      music(FindScroll(screen, screen.GetName() + "/window/music"))
{
}

std::uint32_t GUIVolumeScrolls::ScrollPosition(float volume)
{
    // In float, as the volume is kept: 0.26 gives 260 where a double product would truncate to 259.
    const float thousandths = volume * static_cast<float>(kMaxScrollPosition);
    // The test is negated because NaN fails every comparison, so it lands here with zero and the
    // negatives.
    if (!(thousandths > 0.0f))
        return 0;
    // Cut off before the conversion below, as turning a float too large for the integer type into
    // one is undefined.
    if (thousandths >= static_cast<float>(kMaxScrollPosition))
        return kMaxScrollPosition;
    return static_cast<std::uint32_t>(thousandths);
}

void GUIVolumeScrolls::Set(float soundVolume, float musicVolume) const
{
    if (sound != nullptr)
        sound->value = ScrollPosition(soundVolume);
    if (music != nullptr)
        music->value = ScrollPosition(musicVolume);
}

void GUIVolumeScrolls::ApplyLiveVolumes(GameFramework::GameAudio& audio) const
{
    ApplyLive(sound, audio.GetSoundVolume(), audio, &GameFramework::GameAudio::SetSoundVolume);
    ApplyLive(music, audio.GetMusicVolume(), audio, &GameFramework::GameAudio::SetMusicVolume);
}

void GUIVolumeScrolls::UpdateSliderSound(GameFramework::GameAudio& audio) const
{
    // The real playing state is asked for on each call, so a drag lasting many frames starts the
    // sound once and does not restart it.
    const bool playing = audio.GetSoundState(kSliderSound) == Nerovane::SoundState::Playing;
    const bool dragged = sound != nullptr && sound->IsDragging();
    if (dragged && !playing)
        audio.PlaySound(kSliderSound);
    else if (!dragged && playing)
        audio.StopSound(kSliderSound);
}

} // namespace Pastrino
