/// @file
/// A menu screen's visual part: a described window that shows and hides
/// through its controls' faders and that never starts to appear while another
/// menu window still holds the menu-window manager. A show only asks; the
/// manager's update starts it once the window that held the manager has
/// finished hiding. The window plays the appearance sound when its frame
/// shows, and puts the publisher's small logos on its logo controls.
///
/// Optional controls, looked up only when the description has them:
/// "<name>/window_animated", "<name>/window" (the frame), "<name>/title",
/// "<name>/window/text", "<name>/logo_additional_0" and "_1".
#pragma once

#include "tools/GUIWindowBase.h"

#include <cstdint>
#include <string>

namespace GameFramework
{
class GameAudio;
}

namespace GUITools
{
class GUITextControl;
class GUIToolManager;
class GUIWindowControl;
} // namespace GUITools

namespace Pastrino
{

class GameData;
class GUIMenuWindowManager;

class GUIMenuWindow : public GUITools::GUIWindowBase
{
public:
    /// The effect "window_appear".
    static constexpr std::int32_t kAppearSound = 2;

    /// Builds the window from the description `name` below `parent` and joins the manager's list.
    GUIMenuWindow(const std::string& name, GUIMenuWindowManager* manager, GameFramework::GameAudio* audio,
                  GameData* dataKeeper, GUITools::GUIToolManager* toolManager, Nerovane::GUIWindow* parent);
    /// Leaves the manager's list while the manager exists.
    ~GUIMenuWindow() override;

    /// Empty: a concrete screen's one `Update` serves both its bases; the controls are updated by
    /// `UpdateTransition`.
    void Update() override;
    /// A show waits for the manager's next update, and a show of a window already shown changes nothing; a
    /// hide starts the controls' hide transitions at once when the window was shown.
    void Show(bool show) override;
    /// False when not shown, else the window's own GUI window's visibility.
    bool IsVisible() const override;
    /// Once per frame, from the manager: starts a pending show, updates the controls, releases the manager
    /// once hidden, and plays the appearance sound when the frame shows.
    virtual void UpdateTransition();

    /// Puts the keeper's publisher small logos on "<window>/logo_additional_0" and "_1", or disables those
    /// controls when the keeper has no such logo; nothing is logged. Windows outside the manager use it too.
    static void ApplyAdditionalLogos(GUITools::GUIWindowBase& window, const GameData* keeper);

    /// The manager went first (the game deletes it before the windows): the window never reaches it again.
    void ForgetManager() { menuManager = nullptr; }

    bool IsShown() const { return menuShown; }
    bool IsShowPending() const { return showPending; }
    GUITools::GUIWindowControl* GetAnimatedControl() const { return animatedControl; }
    GUITools::GUIWindowControl* GetFrameControl() const { return frameControl; }
    GUITools::GUITextControl* GetTitleControl() const { return titleControl; }
    GUITools::GUITextControl* GetFrameTextControl() const { return textControl; }

protected:
    GameFramework::GameAudio* audioPlayer = nullptr;
    GameData* gameData = nullptr;
    GUIMenuWindowManager* menuManager = nullptr;

private:
    void FindOptionalControls();
    void StartPendingShow();
    void ReleaseAfterHiding();
    bool HasFinishedHiding() const;
    void PlayAppearSound();

    GUITools::GUIWindowControl* animatedControl = nullptr;
    GUITools::GUIWindowControl* frameControl = nullptr;
    GUITools::GUITextControl* titleControl = nullptr;
    GUITools::GUITextControl* textControl = nullptr;
    bool soundPending = false;
    bool menuShown = false;
    bool showPending = false;
};

} // namespace Pastrino
