/// @file
/// The framework windows that carry nothing beyond their result: the game's
/// screens derive from them so the game base can hold and dispatch each by
/// its own type.
#pragma once

#include "framework/GUIFrameworkWindow.h"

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
};

class GUIGameCompleteWindowBase : public GUIFrameworkWindow
{
};

class GUIGameOverWindowBase : public GUIFrameworkWindow
{
};

} // namespace GameFramework
