/// @file
/// The options screen: the sound and music volumes on two scrolls that the
/// player hears change while dragging, full screen on a check box, and the
/// video mode stepped through the offered list. Accept applies and saves the
/// choice, defaults puts back the game's settings without leaving, cancel
/// restores the volumes the screen opened with.
#pragma once

#include "framework/GUIOptionsWindowBase.h"
#include "game/screens/GUIMenuScreen.h"
#include "game/screens/GUIVolumeScrolls.h"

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
    static constexpr std::int32_t kSliderSound = GUIVolumeScrolls::kSliderSound;
    static constexpr GameFramework::WindowResultCode kClose = 3;

    GUIOptionsWindow(GUIMenuWindowManager* manager, GameFramework::GameAudio* audio, GameData* tables,
                     GUITools::GUIToolManager* tools, Nerovane::GUIWindow* parent,
                     Nerovane::EngineSettings& videoSettings, GameFramework::ProfileManagerBase& profiles);

    using GUIMenuScreen::Show;
    /// The base's show, then the scrolls at the volumes and the box at full screen.
    void Show(GameFramework::WindowResultCode code) override;
    void Update() override;

    Nerovane::GUIScroll* GetSoundScroll() const { return volumes.GetSound(); }
    Nerovane::GUIScroll* GetMusicScroll() const { return volumes.GetMusic(); }
    Nerovane::GUICheckBox* GetFullScreenBox() const { return fullScreenBox; }

private:
    Nerovane::GUIButton* FindButton(const std::string& path) const;
    void SetBox(bool checked);
    void StepVideoMode();
    void ShowVideoMode();

    GUIVolumeScrolls volumes;
    Nerovane::GUICheckBox* fullScreenBox = nullptr;
    GUITools::GUITextControl* modeText = nullptr;
    Nerovane::GUIButton* decreaseButton = nullptr;
    Nerovane::GUIButton* increaseButton = nullptr;
    Nerovane::GUIButton* acceptButton = nullptr;
    Nerovane::GUIButton* defaultsButton = nullptr;
    Nerovane::GUIButton* cancelButton = nullptr;
};

} // namespace Pastrino
