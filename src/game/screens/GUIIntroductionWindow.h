/// @file
/// The opening comic of a first run, played while the game's resources load:
/// a fixed script of pages whose panels appear, change pictures and fade,
/// with speech balloons that wait for a click, and a last page that fades
/// away. Every picture, balloon and text is a control of the description
/// "window_introduction" whose name contains "comics"; the window decides
/// only when each is shown, hidden or disabled. The game starts the script
/// once the logos are done; its end is result 1.
#pragma once

#include "framework/GUIFrameworkWindow.h"
#include "tools/GUIWindowBase.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace GameFramework
{
class GameAudio;
}

namespace GUITools
{
class GUITextControl;
class GUIWindowControl;
} // namespace GUITools

namespace Pastrino
{

class ProfileManager;

class GUIIntroductionWindow : public GameFramework::GUIFrameworkWindow, public GUITools::GUIWindowBase
{
public:
    static constexpr const char* kDescription = "window_introduction";
    /// Every control of the comic has this in its name.
    static constexpr const char* kComicMark = "comics";
    /// The effect "balloon", once per balloon shown.
    static constexpr std::int32_t kBalloonSound = 13;
    static constexpr GameFramework::WindowResultCode kFinished = 1;
    static constexpr std::int32_t kOverlayLayer = 100;
    static constexpr int kIdle = 0;
    static constexpr int kLastStep = 29;

    GUIIntroductionWindow(Nerovane::GUIWindow* parent, GameFramework::GameAudio* audio, ProfileManager& profiles,
                          GameTools::DataKeeper* keeper, GUITools::GUIToolManager* tools);
    /// The overlay out of the GUI manager (when it is still there) and deleted, then the described window.
    ~GUIIntroductionWindow() override;

    /// Both shows stay in view: an opened-from code (the game's) and the described window's bool.
    using GUITools::GUIWindowBase::Show;
    /// On screen and idle, with every control of the comic disabled and the first page appearing.
    void Show(GameFramework::WindowResultCode code) override;
    void Hide() override;
    /// One override for both bases: the script's step, the click hint, then the described window.
    void Update() override;
    /// The logos are done: the script runs from its first step.
    void Start();

    int GetStep() const { return step; }
    float GetClock() const { return clock; }
    bool IsClicked() const { return clicked; }
    Nerovane::GUIWindow* GetOverlay() const { return overlay; }

private:
    /// Runs the current step; true when it completed, so that the next one runs in the same frame.
    bool RunStep();
    bool RunLetterSteps();
    bool RunPageSteps();
    bool RunLastSteps();
    /// The step's wait for a click on the current balloon: true once it was clicked away and half a second
    /// has passed since.
    bool BalloonClickedAway();
    /// The title page's hint: waits for a key after 1.5 s; true 1.1 s after it.
    bool HintClickedAway();
    bool Next(int nextStep);

    GUITools::GUIWindowControl* Control(const std::string& part) const;
    /// A panel picture by "<page>_<panel>/<variant>".
    GUITools::GUIWindowControl* Frame(const std::string& frame) const;
    void ShowControls(std::initializer_list<const char*> parts) const;
    void ShowFrames(std::initializer_list<const char*> frames) const;
    void ShowText(const std::string& part) const;
    void ShowFaded(GUITools::GUIControl* control, float min, float max, float offset) const;
    /// Every panel of `from` disabled, every panel of `to` shown.
    void SwapFrames(std::initializer_list<const char*> from, std::initializer_list<const char*> to);
    /// The script's balloon `index` with its text and click symbol; the sound; clock 0, not clicked.
    void ShowBalloon(std::size_t index);
    /// The last page's panel with the moving figure loops between two frames of its model.
    void LoopFigure(GUITools::GUIWindowControl* panel) const;
    void FadeOutPage();
    void DrawHint(float alpha) const;

    GameFramework::GameAudio* audioPlayer = nullptr;
    // Kept for the window's owner; the comic reads no profile.
    [[maybe_unused]] ProfileManager& profileManager;
    int step = kIdle;
    float clock = 0.0f;
    bool clicked = false;
    GUITools::GUITextControl* balloonText = nullptr;
    GUITools::GUIWindowControl* mouse = nullptr;
    Nerovane::GUIWindow* overlay = nullptr;
    /// The balloon on screen, which a click takes away; null before the first.
    GUITools::GUIWindowControl* balloon = nullptr;
};

} // namespace Pastrino
