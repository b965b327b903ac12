/// @file
/// The level-complete screen's base: which level was won and in what time.
#pragma once

#include "framework/GUIFrameworkWindow.h"

namespace GameFramework
{

struct LevelEntry;

class GUILevelCompleteWindowBase : public GUIFrameworkWindow
{
public:
    using GUIFrameworkWindow::Show;
    /// `seconds`: the level timer's time.
    virtual void Show(WindowResultCode code, const LevelEntry& level, float seconds);

    int stage = 0;
    int level = 0;
    float time = 0.0f;
};

} // namespace GameFramework
