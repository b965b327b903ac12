/// @file
/// The sound and music scrolls of a screen that sets the player's volumes
/// (the options and the in-day menu): positions 0 to 1000 stand for volumes
/// 0 to 1, the player hears a change while the thumb moves, and the slider
/// sound plays while the sound scroll is dragged. A description without a
/// scroll leaves that volume alone.
#pragma once

#include <cstdint>
#include <string>

namespace GameFramework
{
class GameAudio;
}

namespace GUITools
{
class GUIWindowBase;
}

namespace Nerovane
{
class GUIScroll;
}

namespace Pastrino
{

class GUIVolumeScrolls
{
public:
    /// The effect "volume_slider".
    static constexpr std::int32_t kSliderSound = 1;
    static constexpr std::uint32_t kScrollPositions = 1001;
    static constexpr std::uint32_t kScrollStep = 30;

    GUIVolumeScrolls() = default;
    /// The scrolls "<screen>/window/sound" and "<screen>/window/music", given their range and arrow step.
    explicit GUIVolumeScrolls(const GUITools::GUIWindowBase& screen);

    /// The scroll position of a volume: its thousandths, truncated, at most 1000; 0 for a negative or NaN
    /// one (a damaged profile or configuration must not wrap round).
    static std::uint32_t ScrollPosition(float volume);

    void Set(float sound, float music) const;
    /// Each volume the player has that differs from its scroll's by more than a thousandth takes the scroll's.
    void ApplyLiveVolumes(GameFramework::GameAudio& audio) const;
    /// The slider sound starts while the sound scroll is dragged and stops otherwise.
    void UpdateSliderSound(GameFramework::GameAudio& audio) const;

    Nerovane::GUIScroll* GetSound() const { return sound; }
    Nerovane::GUIScroll* GetMusic() const { return music; }

private:
    Nerovane::GUIScroll* sound = nullptr;
    Nerovane::GUIScroll* music = nullptr;
};

} // namespace Pastrino
