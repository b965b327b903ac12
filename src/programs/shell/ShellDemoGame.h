/// @file
/// nerovane-shell's game: the framework's screen flow over plain described
/// screens, the demo's level list and scripted levels, its profiles, the
/// game cursor and the fixture background behind a level in play. Its data
/// comes from the content build (content/shell).
#pragma once

#include "framework/GameBase.h"
#include "framework/GameLoaderBase.h"
#include "tools/DataKeeper.h"

#include <memory>
#include <string>

namespace GUITools
{
// Supplies the game and the loader that the framework runs. The loader gives GameLoaderBase the
// maker, the product and the base folder, and its CreateGame override hands over the game as a
// GameBase. The framework then works through the game's overrides for resources, managers,
// windows, cursor and levels, each typed by a framework base class, so that it needs no type from
// this namespace. The background for levels is the one object that the game itself holds.
class GUIBackgroundBase;
}

namespace ShellDemo
{

// A declaration is enough here because the header only names the type as what Context returns. A
// source file that defines or calls Context needs the full type.
struct ScreenContext;

/// The demo's content tables and a level's data: the keeper with its one own loading step, which has nothing
/// to load.
class DemoKeeper : public GameTools::DataKeeper
{
public:
    using DataKeeper::DataKeeper;
    // Does no work and keeps no state: the answer depends on the step number alone. Load(100)
    // gives false, while Load(101) and every later step give true.
    bool Load(std::uint32_t step) override { return step >= 101; }
};

class ShellDemoGame : public GameFramework::GameBase
{
public:
    // The maker and product names are public compile-time constants because ShellDemoLoader passes
    // them to its base before any game object exists.
    static constexpr const char* kMaker = "Vantor Games";
    static constexpr const char* kProduct = "Nerovane Shell";
    /// The background behind a level in play.
    static constexpr const char* kBackground = "data\\fixture\\background\\background.xml";

    explicit ShellDemoGame(const GameFramework::GameLoaderBase& loader);
    // Must be defined in a source file that sees the full GUIBackgroundBase: the unique_ptr below
    // deletes one, and an inline destructor would not compile where only the forward declaration
    // is known.
    ~ShellDemoGame() override;
    // The game has a single owner of its background, so it cannot be copied. Declaring these also
    // leaves the class without implicit moves, so a game stays at its address.
    ShellDemoGame(const ShellDemoGame&) = delete;
    ShellDemoGame& operator=(const ShellDemoGame&) = delete;

    void LoadResources() override;
    void CreateWindows() override;

    GameFramework::LevelManagerBase* CreateLevelManager() override;
    GameFramework::ProfileManagerBase* CreateProfileManager() override;
    GameTools::DataKeeper* CreateDataKeeper() override;
    GameFramework::GUIGameCursorBase* CreateCursor() override;
    GameFramework::GUILogosWindowBase* CreateLogosWindow() override;
    GameFramework::GUILoadingWindowBase* CreateLoadingWindow() override;
    // Has the same return type as CreateLoadingWindow, so the caller tells the two loading screens
    // apart only by which method it calls.
    GameFramework::GUILoadingWindowBase* CreateGameLogicLoadingWindow() override;
    GameFramework::GUITutorialWindowBase* CreateTutorialWindow() override;
    GameFramework::GUIWelcomeWindowBase* CreateWelcomeWindow() override;
    GameFramework::GUIExitWindowBase* CreateExitWindow() override;
    GameFramework::GUIMainMenuWindowBase* CreateMainMenuWindow() override;
    GameFramework::GUIProfilesWindowBase* CreateProfilesWindow() override;
    GameFramework::GUINewProfileWindowBase* CreateNewProfileWindow() override;
    GameFramework::GUIRenameProfileWindowBase* CreateRenameProfileWindow() override;
    GameFramework::GUIDeleteProfileWindowBase* CreateDeleteProfileWindow() override;
    GameFramework::GUIProfileNameConflictWindowBase* CreateProfileNameConflictWindow() override;
    GameFramework::GUIStartGameLogicWindowBase* CreateStartGameLogicWindow() override;
    GameFramework::GUIContinueGameLogicWindowBase* CreateContinueGameLogicWindow() override;
    GameFramework::GUIHighScoresWindowBase* CreateHighScoresWindow() override;
    GameFramework::GUIOptionsWindowBase* CreateOptionsWindow() override;
    GameFramework::GUIHelpWindowBase* CreateHelpWindow() override;
    GameFramework::GUIGameLogicWindowBase* CreateGameLogicWindow() override;
    GameFramework::GUIGameLogicPauseWindowBase* CreateGameLogicPauseWindow() override;
    GameFramework::GUIGameLogicMenuWindowBase* CreateGameLogicMenuWindow() override;
    GameFramework::GUIGameLogicMenuExitWindowBase* CreateGameLogicMenuExitWindow() override;
    GameFramework::GUIGameLogicRestartWindowBase* CreateGameLogicRestartWindow() override;
    GameFramework::GUIGameLogicGameExitWindowBase* CreateGameLogicGameExitWindow() override;
    GameFramework::GUILevelCompleteWindowBase* CreateLevelCompleteWindow() override;
    GameFramework::GUIStageCompleteWindowBase* CreateStageCompleteWindow() override;
    GameFramework::GUIGameCompleteWindowBase* CreateGameCompleteWindow() override;
    GameFramework::GUIGameOverWindowBase* CreateGameOverWindow() override;
    // Returns the same type as CreateDataKeeper, but is asked for one stage and level.
    // CreateGameLogic takes the same pair.
    GameTools::DataKeeper* CreateGameLogicData(const GameFramework::StageEntry& stage,
                                               const GameFramework::LevelEntry& level) override;
    GameFramework::GameLogicBase* CreateGameLogic(const GameFramework::StageEntry& stage,
                                                  const GameFramework::LevelEntry& level,
                                                  int carried) override;

private:
    ScreenContext Context() const;
    /// A screen that only reports its buttons' codes.
    template <typename Base, typename... Arguments> Base* Plain(const char* name, Arguments&... arguments);

    // Null until one is assigned. Assigning another deletes the one before, so no raw pointer to
    // the old background may be used after that.
    std::unique_ptr<GUITools::GUIBackgroundBase> background;
};

class ShellDemoLoader : public GameFramework::GameLoaderBase
{
public:
    // Explicit, so a plain string never turns into a loader by itself.
    explicit ShellDemoLoader(const std::string& baseFolder)
        : GameLoaderBase(ShellDemoGame::kMaker, ShellDemoGame::kProduct, nullptr, nullptr, "", 0, baseFolder)
    {
    }

    GameFramework::GameBase* CreateGame() override;
};

} // namespace ShellDemo
