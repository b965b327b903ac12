/// @file
/// The framework windows that carry (almost) nothing beyond their result: the game's
/// screens derive from them so the game base can hold and dispatch each by
/// its own type.
#pragma once

#include "framework/GUIFrameworkWindow.h"
#include "framework/LevelEntries.h"

namespace GameFramework
{

class GUILogosWindowBase : public GUIFrameworkWindow
{
};

class GUIWelcomeWindowBase : public GUIFrameworkWindow
{
};

class GUIExitWindowBase : public GUIFrameworkWindow
{
};

class GUIMainMenuWindowBase : public GUIFrameworkWindow
{
};

class GUIProfileNameConflictWindowBase : public GUIFrameworkWindow
{
};

class GUIStartGameLogicWindowBase : public GUIFrameworkWindow
{
};

class GUIContinueGameLogicWindowBase : public GUIFrameworkWindow
{
};

class GUIHelpWindowBase : public GUIFrameworkWindow
{
};

class GUIGameLogicPauseWindowBase : public GUIFrameworkWindow
{
};

class GUIGameLogicMenuExitWindowBase : public GUIFrameworkWindow
{
};

class GUIGameLogicRestartWindowBase : public GUIFrameworkWindow
{
};

class GUIGameLogicGameExitWindowBase : public GUIFrameworkWindow
{
};

class GUIStageCompleteWindowBase : public GUIFrameworkWindow
{
public:
    using GUIFrameworkWindow::Show;
    /// `level`: the level that completed the stage.
    virtual void Show(WindowResultCode code, const LevelEntry& level)
    {
        Show(code);
        stage = static_cast<int>(level.stage);
    }

    int stage = 0;
};

class GUIGameCompleteWindowBase : public GUIFrameworkWindow
{
};

class GUIGameOverWindowBase : public GUIFrameworkWindow
{
};

} // namespace GameFramework
