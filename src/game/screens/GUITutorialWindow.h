/// @file
/// The hint overlay of the first days: a text window with the step's hint
/// and a mouse, an arrow that points at the object to use, the small mouse
/// icons and sparkles around the text. The framework's base decides when a
/// hint shows and keeps it modal; this window lays each step out. It is a
/// described window of its own, not a menu window: it shows over the day at
/// once.
#pragma once

#include "framework/GUITutorialWindowBase.h"
#include "tools/GUIWindowBase.h"

#include <array>
#include <cstdint>
#include <memory>

namespace GameFramework
{
class GameAudio;
}

namespace Nerovane
{
class GUIModel;
}

namespace Pastrino
{

class GUIParticlesEffect;

class GUITutorialWindow : public GameFramework::GUITutorialWindowBase, public GUITools::GUIWindowBase
{
public:
    static constexpr const char* kDescription = "window_tutorial";
    /// The effect "tutorial", once per shown hint.
    static constexpr std::int32_t kHintSound = 14;
    static constexpr std::uint32_t kStepCount = 22;
    /// Step flags: the right-button icon next to the cursor; the arrow hidden.
    static constexpr std::uint32_t kRightIconFlag = 0x1;
    static constexpr std::uint32_t kHideArrowFlag = 0x2;
    /// Steps whose right-button icon follows the cursor, and stays where the offset puts it.
    static constexpr std::uint32_t kFollowingIconStep = 18;
    static constexpr std::uint32_t kPlacedIconStep = 21;
    static constexpr float kHintAnimationSpeed = 5.0f;
    static constexpr float kHintDepthOffset = 0.0001f;

    GUITutorialWindow(GameFramework::Tutorial& state, GameFramework::GameAudio* audio,
                      GameTools::DataKeeper* keeper, GUITools::GUIToolManager* tools,
                      Nerovane::GUIWindow* parent);
    ~GUITutorialWindow() override;

    /// Both shows stay in view: an opened-from code (the base's hint) and the described window's bool.
    using GUITools::GUIWindowBase::Show;
    /// The current step's layout, its sparkles restarted, and the window on screen; a step outside 1 to 22 is
    /// fatal.
    void Show(GameFramework::WindowResultCode code) override;
    /// Off screen, the modal list emptied, the sparkles no longer emitting.
    void Hide() override;
    /// One override for both bases.
    void Update() override;

    float GetArrowAngle() const { return arrowAngle; }
    float GetTimer() const { return timer; }
    const std::array<float, 2>& GetRightIconOffset() const { return rightIconOffset; }
    const GUIParticlesEffect& GetHintEffect() const { return *hintEffect; }

private:
    GUITools::GUIWindowControl* FindWindow(const char* part) const;
    void ApplyStep(std::uint32_t step);
    void Enable(const GUITools::GUIWindowControl* control, bool enable);
    void PlaceArrow();
    void UpdateRightIcon();
    void HideArrowByFlag();
    bool ArrowShowing() const;
    std::array<float, 2> TextWindowPosition() const;

    GameFramework::GameAudio* audioPlayer = nullptr;
    GUITools::GUIWindowControl* arrow = nullptr;
    GUITools::GUIWindowControl* textWindow = nullptr;
    GUITools::GUITextControl* text = nullptr;
    GUITools::GUIWindowControl* mouse = nullptr;
    GUITools::GUIWindowControl* leftIcon = nullptr;
    GUITools::GUIWindowControl* rightIcon = nullptr;
    float arrowAngle = 0.0f;
    float timer = 0.0f;
    std::array<float, 2> rightIconOffset{0.0f, 0.0f};
    bool soundPending = false;
    std::unique_ptr<GUIParticlesEffect> hintEffect;
};

} // namespace Pastrino
