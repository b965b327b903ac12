/// @file
/// The demo's screens that do more than report their buttons' codes: the
/// logos (a short wait), the loading bar, the welcome screen that adds the
/// first player, the exit question, the main menu's greeting, the options,
/// the high scores, the level's own window over the fixture background, the
/// end-of-level screens, and the profile screens shown with more than a code.
#pragma once

#include "DescribedScreen.h"

#include "framework/GUIGameLogicWindowBase.h"
#include "framework/GUIHighScoresWindowBase.h"
#include "framework/GUILevelCompleteWindowBase.h"
#include "framework/GUILoadingWindowBase.h"
#include "framework/GUIOptionsWindowBase.h"
#include "framework/GUIPlainWindowBases.h"
#include "framework/GUIProfileWindowBases.h"

#include <string>

namespace GameFramework
{
class HighScoresTable;
class LevelManagerBase;
class ProfileManagerBase;
} // namespace GameFramework

namespace GUITools
{
class GUIBackgroundBase;
}

namespace ShellDemo
{

/// Reports 1 after `kSeconds` on screen, or at a click on its button.
class DemoLogosWindow : public DescribedScreen<GameFramework::GUILogosWindowBase>
{
public:
    static constexpr float kSeconds = 1.5f;
    explicit DemoLogosWindow(const ScreenContext& context) : DescribedScreen(context, "logos") {}
    void Show(GameFramework::WindowResultCode code) override;

private:
    void Updated() override;
    float seconds = 0.0f;
};

/// Loads the keeper it was shown with a few steps a frame, lights one of its ten bar segments per tenth done,
/// and reports 1 when the keeper is complete.
class DemoLoadingWindow : public DescribedScreen<GameFramework::GUILoadingWindowBase>
{
public:
    using DescribedScreen::Show;
    static constexpr int kSegments = 10;
    static constexpr int kStepsPerFrame = 4;
    DemoLoadingWindow(const ScreenContext& context, const std::string& name) : DescribedScreen(context, name)
    {
    }
    void Show(GameFramework::WindowResultCode code, GameTools::DataKeeper* tables) override;

private:
    void Updated() override;
    void ShowSegments(float progress);
    int lit = 0;
};

/// Its "ok" button (result 3) adds a profile named by its edit box, makes it current and saves the list; an
/// empty name is not taken.
class DemoWelcomeWindow : public DescribedScreen<GameFramework::GUIWelcomeWindowBase>
{
public:
    DemoWelcomeWindow(const ScreenContext& context, GameFramework::ProfileManagerBase& profiles)
        : DescribedScreen(context, "welcome"), profileManager(profiles)
    {
    }

private:
    void Choose(const std::string& path, GameFramework::WindowResultCode code) override;
    GameFramework::ProfileManagerBase& profileManager;
};

/// "No" goes back where the question came from: the welcome screen (2) while nobody plays, else the menu (3).
class DemoExitWindow : public DescribedScreen<GameFramework::GUIExitWindowBase>
{
public:
    DemoExitWindow(const ScreenContext& context, GameFramework::ProfileManagerBase& profiles)
        : DescribedScreen(context, "exit"), profileManager(profiles)
    {
    }

private:
    void Choose(const std::string& path, GameFramework::WindowResultCode code) override;
    GameFramework::ProfileManagerBase& profileManager;
};

/// Greets the current player by name.
class DemoMainMenuWindow : public DescribedScreen<GameFramework::GUIMainMenuWindowBase>
{
public:
    DemoMainMenuWindow(const ScreenContext& context, GameFramework::ProfileManagerBase& profiles)
        : DescribedScreen(context, "main_menu"), profileManager(profiles)
    {
    }
    void Show(GameFramework::WindowResultCode code) override;

private:
    GameFramework::ProfileManagerBase& profileManager;
};

/// The mode, full screen and sound volume, changed by buttons: "ok" applies, "cancel" restores the volumes.
class DemoOptionsWindow : public DescribedScreen<GameFramework::GUIOptionsWindowBase>
{
public:
    /// The step of the volume buttons.
    static constexpr float kVolumeStep = 0.25f;
    DemoOptionsWindow(const ScreenContext& context, Nerovane::EngineSettings& settings,
                      GameFramework::GameAudio& audio, GameFramework::ProfileManagerBase& profiles);

private:
    void Choose(const std::string& path, GameFramework::WindowResultCode code) override;
    void Updated() override;
    bool Clicked(const std::string& name) const;
    void ShowChoice();
};

/// The table's best entries, the new one marked.
class DemoHighScoresWindow : public DescribedScreen<GameFramework::GUIHighScoresWindowBase>
{
public:
    using DescribedScreen::Show;
    static constexpr int kLines = 5;
    DemoHighScoresWindow(const ScreenContext& context, const GameFramework::HighScoresTable& table)
        : DescribedScreen(context, "high_scores"), highScores(table)
    {
    }
    void Show(GameFramework::WindowResultCode code, const GameFramework::HighScoreEntry* entry) override;

private:
    const GameFramework::HighScoresTable& highScores;
};

/// The level's own window: the fixture background behind it, the score and the time, pause and menu buttons
/// that answer only while the window is active.
class DemoLevelWindow : public DescribedScreen<GameFramework::GUIGameLogicWindowBase>
{
public:
    using DescribedScreen::Show;
    DemoLevelWindow(const ScreenContext& context, bool& fullScreenSetting,
                    GameFramework::ProfileManagerBase& profiles, GUITools::GUIBackgroundBase& background);
    void Show(GameFramework::WindowResultCode code, GameFramework::GameLogicBase* level) override;
    void Hide() override;

private:
    void Choose(const std::string& path, GameFramework::WindowResultCode code) override;
    void Updated() override;
    GUITools::GUIBackgroundBase& background;
};

/// The won level and its time; "next" asks for the stage's end (21) after the stage's last level.
class DemoLevelCompleteWindow : public DescribedScreen<GameFramework::GUILevelCompleteWindowBase>
{
public:
    using DescribedScreen::Show;
    DemoLevelCompleteWindow(const ScreenContext& context, const GameFramework::LevelManagerBase& levels)
        : DescribedScreen(context, "level_complete"), levelManager(levels)
    {
    }
    void Show(GameFramework::WindowResultCode code, const GameFramework::LevelEntry& level,
              float seconds) override;

private:
    void Choose(const std::string& path, GameFramework::WindowResultCode code) override;
    const GameFramework::LevelManagerBase& levelManager;
};

/// "next" asks for the game's end (22) after the last stage.
class DemoStageCompleteWindow : public DescribedScreen<GameFramework::GUIStageCompleteWindowBase>
{
public:
    DemoStageCompleteWindow(const ScreenContext& context, const GameFramework::LevelManagerBase& levels)
        : DescribedScreen(context, "stage_complete"), levelManager(levels)
    {
    }

private:
    void Choose(const std::string& path, GameFramework::WindowResultCode code) override;
    const GameFramework::LevelManagerBase& levelManager;
};

class DemoNewProfileWindow : public DescribedScreen<GameFramework::GUINewProfileWindowBase>
{
public:
    using DescribedScreen::Show;
    explicit DemoNewProfileWindow(const ScreenContext& context) : DescribedScreen(context, "new_profile") {}
    void Show(GameFramework::WindowResultCode code, int variant) override;
};

class DemoRenameProfileWindow : public DescribedScreen<GameFramework::GUIRenameProfileWindowBase>
{
public:
    using DescribedScreen::Show;
    DemoRenameProfileWindow(const ScreenContext& context, GameFramework::ProfileManagerBase& profiles)
        : DescribedScreen(context, "rename_profile", profiles)
    {
    }
    void Show(GameFramework::WindowResultCode code, bool takeName, const std::wstring& name) override;
};

class DemoDeleteProfileWindow : public DescribedScreen<GameFramework::GUIDeleteProfileWindowBase>
{
public:
    using DescribedScreen::Show;
    explicit DemoDeleteProfileWindow(const ScreenContext& context)
        : DescribedScreen(context, "delete_profile")
    {
    }
    void Show(GameFramework::WindowResultCode code, const std::wstring& name) override;
};

} // namespace ShellDemo
