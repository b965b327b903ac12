/// @file
/// The options screen: the sound and music volumes on two scrolls that the
/// player hears change while dragging, full screen on a check box, and the
/// video mode stepped through the offered list. Accept applies and saves the
/// choice, defaults puts back the game's settings without leaving, cancel
/// restores the volumes the screen opened with.
#pragma once

#include "framework/GUIOptionsWindowBase.h"
#include "game/screens/GUIMenuScreen.h"

#include <cstdint>
#include <string>

namespace Nerovane
{
struct EngineSettings;
class GUIButton;
class GUICheckBox;
class GUIScroll;
} // namespace Nerovane

namespace GameFramework
{
class ProfileManagerBase;
}

namespace Pastrino
{

class GUIOptionsWindow : public GUIMenuScreen<GameFramework::GUIOptionsWindowBase>
{
public:
    static constexpr const char* kDescription = "window_options";
    /// The effect "volume_slider", heard while the sound scroll is dragged.
    static constexpr std::int32_t kSliderSound = 1;
    /// Scroll positions 0 to 1000 stand for volumes 0 to 1.
    static constexpr std::uint32_t kScrollPositions = 1001;
    static constexpr std::uint32_t kScrollStep = 30;
    static constexpr GameFramework::WindowResultCode kClose = 3;

    GUIOptionsWindow(GUIMenuWindowManager* manager, GameFramework::GameAudio* audio, GameData* tables,
                     GUITools::GUIToolManager* tools, Nerovane::GUIWindow* parent,
                     Nerovane::EngineSettings& videoSettings, GameFramework::ProfileManagerBase& profiles);

    using GUIMenuScreen::Show;
    /// The base's show, then the scrolls at the volumes and the box at full screen.
    void Show(GameFramework::WindowResultCode code) override;
    void Update() override;

    /// The scroll position of a volume: its thousandths, truncated, at most 1000; 0 for a negative or NaN
    /// one.
    static std::uint32_t ScrollPosition(float volume);

    Nerovane::GUIScroll* GetSoundScroll() const { return soundScroll; }
    Nerovane::GUIScroll* GetMusicScroll() const { return musicScroll; }
    Nerovane::GUICheckBox* GetFullScreenBox() const { return fullScreenBox; }

private:
    Nerovane::GUIScroll* FindScroll(const std::string& path) const;
    Nerovane::GUIButton* FindButton(const std::string& path) const;
    void SetScrolls(float sound, float music);
    void SetBox(bool checked);
    void ApplyLiveVolumes();
    void UpdateSliderSound();
    void StepVideoMode();
    void ShowVideoMode();

    Nerovane::GUIScroll* soundScroll = nullptr;
    Nerovane::GUIScroll* musicScroll = nullptr;
    Nerovane::GUICheckBox* fullScreenBox = nullptr;
    GUITools::GUITextControl* modeText = nullptr;
    Nerovane::GUIButton* decreaseButton = nullptr;
    Nerovane::GUIButton* increaseButton = nullptr;
    Nerovane::GUIButton* acceptButton = nullptr;
    Nerovane::GUIButton* defaultsButton = nullptr;
    Nerovane::GUIButton* cancelButton = nullptr;
};

} // namespace Pastrino
