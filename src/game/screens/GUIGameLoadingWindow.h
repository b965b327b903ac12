/// @file
/// The loading screen of start-up: its title prints, then the content tables
/// load one slice per frame while a bar and a percentage follow the progress.
/// The bar is the body animation of "/loading_progress/progress", taken from
/// the control and set to the frame of the progress; the text
/// "/loading_progress/text" shows it through its variable "PROGRESS".
#pragma once

#include "framework/GUILoadingWindowBase.h"
#include "game/screens/GUIMenuScreen.h"

namespace Nerovane
{
class AnimationControl;
}

namespace Pastrino
{

class GUIGameLoadingWindow : public GUIMenuScreen<GameFramework::GUILoadingWindowBase>
{
public:
    static constexpr const char* kDescription = "window_game_loading";

    GUIGameLoadingWindow(GameFramework::GameAudio* audio, GameData* dataKeeper, GUITools::GUIToolManager* tools,
                         GUIMenuWindowManager* windows, Nerovane::GUIWindow* parent);

    using GUIMenuScreen::Show;
    /// Starts loading `tables` once the window has appeared and its title has printed.
    void Show(GameFramework::WindowResultCode code, GameTools::DataKeeper* tables) override;
    /// One loading step a frame while visible and ready; 1 once the last step is done.
    void Update() override;
    void Hide() override;

    bool IsReady() const { return ready; }
    /// Null when the description's bar is missing or static.
    Nerovane::AnimationControl* GetProgressAnimation() const { return progressAnimation; }

private:
    void ShowProgress(float progress);

    GUITools::GUIWindowControl* progressControl = nullptr;
    GUITools::GUITextControl* progressText = nullptr;
    Nerovane::AnimationControl* progressAnimation = nullptr;
    bool ready = false;
};

} // namespace Pastrino
