/// @file
/// The options screen.
#include "game/screens/GUIOptionsWindow.h"

#include "core/Config.h"
#include "framework/GameAudio.h"
#include "gui/GUICheckBox.h"
#include "gui/GUIScroll.h"
#include "tools/GUIButtonControl.h"
#include "tools/GUISliderControl.h"
#include "tools/GUITextControl.h"

#include <cmath>

namespace Pastrino
{

namespace
{

constexpr float kVolumeTolerance = 0.001f;
constexpr std::uint32_t kMaxScrollPosition = GUIOptionsWindow::kScrollPositions - 1;

float ScrollVolume(const Nerovane::GUIScroll& scroll)
{
    return static_cast<float>(scroll.value) / static_cast<float>(kMaxScrollPosition);
}

bool Clicked(const Nerovane::GUIButton* button)
{
    return button != nullptr && button->IsClicked();
}

bool WindowModeChanged()
{
    return !Nerovane::Config::Get()->IsCommandIdle("v_window_change_mode");
}

} // namespace

GUIOptionsWindow::GUIOptionsWindow(GUIMenuWindowManager* manager, GameFramework::GameAudio* audio,
                                   GameData* tables, GUITools::GUIToolManager* tools,
                                   Nerovane::GUIWindow* parent, Nerovane::EngineSettings& videoSettings,
                                   GameFramework::ProfileManagerBase& profiles)
    : GUIMenuScreen(kDescription, manager, audio, tables, tools, parent, videoSettings, *audio, profiles)
{
    AddVideoMode(640, 480);
    AddVideoMode(800, 600);
    AddVideoMode(1024, 768);
    soundScroll = FindScroll(name + "/window/sound");
    musicScroll = FindScroll(name + "/window/music");
    if (GUITools::GUICheckBoxControl* box = GetCheckBoxControl(name + "/window/fullscreen"))
        fullScreenBox = box->GetCheckBox();
    modeText = GetTextControl(name + "/window/video_mode/text");
    decreaseButton = FindButton(name + "/window/decrease_video_mode");
    increaseButton = FindButton(name + "/window/increase_video_mode");
    acceptButton = FindButton(name + "/window/button_2");
    defaultsButton = FindButton(name + "/window/button_1");
    cancelButton = FindButton(name + "/window/button_0");
}

Nerovane::GUIScroll* GUIOptionsWindow::FindScroll(const std::string& path) const
{
    GUITools::GUIScrollControl* control = GetScrollControl(path);
    if (control == nullptr)
        return nullptr;
    Nerovane::GUIScroll* scroll = control->GetScroll();
    scroll->positions = kScrollPositions;
    scroll->step = kScrollStep;
    return scroll;
}

Nerovane::GUIButton* GUIOptionsWindow::FindButton(const std::string& path) const
{
    GUITools::GUIButtonControl* control = GetButtonControl(path);
    return control != nullptr ? control->GetButton() : nullptr;
}

std::uint32_t GUIOptionsWindow::ScrollPosition(float volume)
{
    // In float, as the volume is kept: 0.26 gives 260 where a double product would truncate to 259.
    const float thousandths = volume * static_cast<float>(kMaxScrollPosition);
    if (!(thousandths > 0.0f))
        return 0;
    if (thousandths >= static_cast<float>(kMaxScrollPosition))
        return kMaxScrollPosition;
    return static_cast<std::uint32_t>(thousandths);
}

void GUIOptionsWindow::SetScrolls(float sound, float music)
{
    if (soundScroll != nullptr)
        soundScroll->value = ScrollPosition(sound);
    if (musicScroll != nullptr)
        musicScroll->value = ScrollPosition(music);
}

void GUIOptionsWindow::SetBox(bool checked)
{
    if (fullScreenBox != nullptr)
        fullScreenBox->checked = checked;
}

void GUIOptionsWindow::Show(GameFramework::WindowResultCode code)
{
    GUIMenuScreen::Show(code);
    SetScrolls(savedSoundVolume, savedMusicVolume);
    SetBox(fullScreen);
}

void GUIOptionsWindow::Update()
{
    GUIMenuScreen::Update();
    // The window mode was turned elsewhere (Alt+Enter): the base took the flag again, the box follows it.
    if (WindowModeChanged())
        SetBox(fullScreen);
    if (!IsVisible())
        return;
    ApplyLiveVolumes();
    UpdateSliderSound();
    StepVideoMode();
    if (Clicked(acceptButton))
    {
        fullScreen = fullScreenBox != nullptr ? fullScreenBox->checked : fullScreen;
        Apply();
        result = kClose;
    }
    if (Clicked(defaultsButton))
    {
        ResetToDefaults();
        SetScrolls(audio.GetSoundVolume(), audio.GetMusicVolume());
        SetBox(fullScreen);
    }
    if (Clicked(cancelButton))
    {
        RestoreVolumes();
        result = kClose;
    }
    ShowVideoMode();
}

void GUIOptionsWindow::ApplyLiveVolumes()
{
    if (soundScroll != nullptr)
    {
        const float sound = ScrollVolume(*soundScroll);
        if (std::fabs(sound - audio.GetSoundVolume()) > kVolumeTolerance)
            audio.SetSoundVolume(sound);
    }
    if (musicScroll != nullptr)
    {
        const float music = ScrollVolume(*musicScroll);
        if (std::fabs(music - audio.GetMusicVolume()) > kVolumeTolerance)
            audio.SetMusicVolume(music);
    }
}

void GUIOptionsWindow::UpdateSliderSound()
{
    const bool playing = audio.GetSoundState(kSliderSound) == Nerovane::SoundState::Playing;
    const bool dragged = soundScroll != nullptr && soundScroll->IsDragging();
    if (dragged && !playing)
        audio.PlaySound(kSliderSound);
    else if (!dragged && playing)
        audio.StopSound(kSliderSound);
}

void GUIOptionsWindow::StepVideoMode()
{
    const int last = static_cast<int>(GetVideoModes().size()) - 1;
    if (Clicked(decreaseButton) && selected > 0)
        --selected;
    if (Clicked(increaseButton) && selected < last)
        ++selected;
}

void GUIOptionsWindow::ShowVideoMode()
{
    if (modeText == nullptr || selected < 0 || static_cast<std::size_t>(selected) >= GetVideoModes().size())
        return;
    modeText->SetText("'" + GetVideoModes()[static_cast<std::size_t>(selected)]->label + "'");
}

} // namespace Pastrino
