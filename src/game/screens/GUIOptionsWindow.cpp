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

namespace Pastrino
{

namespace
{

// Copies the base's settings into the controls on Show and, each frame, turns scroll moves and
// button clicks back into settings. The shared state is the base's `fullScreen` flag, saved
// volumes and `selected` mode index; the controls only mirror it. Controls missing from the
// description stay null, and the helpers that use them then do nothing or report no click.
bool Clicked(const Nerovane::GUIButton* button)
{
    return button != nullptr && button->IsClicked();
}

bool WindowModeChanged()
{
    return !Nerovane::Config::Get()->IsCommandIdle("v_window_change_mode");
}

} // namespace

// `audio` is dereferenced for the base here, so it must not be null.
GUIOptionsWindow::GUIOptionsWindow(GUIMenuWindowManager* manager, GameFramework::GameAudio* audio,
                                   GameData* tables, GUITools::GUIToolManager* tools,
                                   Nerovane::GUIWindow* parent, Nerovane::EngineSettings& videoSettings,
                                   GameFramework::ProfileManagerBase& profiles)
    : GUIMenuScreen(kDescription, manager, audio, tables, tools, parent, videoSettings, *audio, profiles)
{
    AddVideoMode(640, 480);
    AddVideoMode(800, 600);
    AddVideoMode(1024, 768);
    volumes = GUIVolumeScrolls(*this);
    if (GUITools::GUICheckBoxControl* box = GetCheckBoxControl(name + "/window/fullscreen"))
        fullScreenBox = box->GetCheckBox();
    modeText = GetTextControl(name + "/window/video_mode/text");
    decreaseButton = FindButton(name + "/window/decrease_video_mode");
    increaseButton = FindButton(name + "/window/increase_video_mode");
    acceptButton = FindButton(name + "/window/button_2");
    defaultsButton = FindButton(name + "/window/button_1");
    cancelButton = FindButton(name + "/window/button_0");
}

Nerovane::GUIButton* GUIOptionsWindow::FindButton(const std::string& path) const
{
    GUITools::GUIButtonControl* control = GetButtonControl(path);
    return control != nullptr ? control->GetButton() : nullptr;
}

void GUIOptionsWindow::SetBox(bool checked)
{
    if (fullScreenBox != nullptr)
        fullScreenBox->checked = checked;
}

void GUIOptionsWindow::Show(GameFramework::WindowResultCode code)
{
    // The base's show goes first, and the saved volumes and `fullScreen` are read only after it.
    GUIMenuScreen::Show(code);
    volumes.Set(savedSoundVolume, savedMusicVolume);
    SetBox(fullScreen);
}

void GUIOptionsWindow::Update()
{
    GUIMenuScreen::Update();
    // The window mode was turned elsewhere (Alt+Enter): the base took the flag again, the box follows it.
    if (WindowModeChanged())
        SetBox(fullScreen);
    // Placed after the window-mode check, so the box follows a mode change even while the screen
    // is hidden.
    if (!IsVisible())
        return;
    volumes.ApplyLiveVolumes(audio);
    volumes.UpdateSliderSound(audio);
    // Steps come before the accept check, so a step clicked in the same frame is already in
    // `selected` when Apply runs.
    StepVideoMode();
    if (Clicked(acceptButton))
    {
        // Without a check box the flag keeps its present value instead of falling to false.
        fullScreen = fullScreenBox != nullptr ? fullScreenBox->checked : fullScreen;
        Apply();
        result = kClose;
    }
    if (Clicked(defaultsButton))
    {
        ResetToDefaults();
        // The scrolls and the box do not follow the reset by themselves, so they are set again
        // from the values it left. No result is set, which keeps the screen open.
        volumes.Set(audio.GetSoundVolume(), audio.GetMusicVolume());
        SetBox(fullScreen);
    }
    if (Clicked(cancelButton))
    {
        RestoreVolumes();
        result = kClose;
    }
    // Last, so the text shows the mode that stepping or the reset chose in this same frame.
    ShowVideoMode();
}

void GUIOptionsWindow::StepVideoMode()
{
    // The size is made signed before the subtraction, so an empty list gives -1 rather than a huge
    // number. With three modes `last` is 2: a click on increase at index 2 changes nothing, and
    // one at index 1 moves to 2.
    const int last = static_cast<int>(GetVideoModes().size()) - 1;
    if (Clicked(decreaseButton) && selected > 0)
        --selected;
    if (Clicked(increaseButton) && selected < last)
        ++selected;
}

void GUIOptionsWindow::ShowVideoMode()
{
    // The negative test comes before the cast, which would turn -1 into a very large index.
    if (modeText == nullptr || selected < 0 || static_cast<std::size_t>(selected) >= GetVideoModes().size())
        return;
    modeText->SetText("'" + GetVideoModes()[static_cast<std::size_t>(selected)]->label + "'");
}

} // namespace Pastrino
