/// @file
/// Windows without a screen of their own that the result protocol passes
/// through after a day: each answers as soon as it is shown, and keeps the
/// answer through the reset pass, so that its handler passes the player on
/// in the same dispatch pass (stage complete 13, game complete and game over 1).
/// The help window only records where it was opened from and never answers.
#pragma once

#include "framework/GUIPlainWindowBases.h"

namespace Pastrino
{

class GUIStageCompleteWindow : public GameFramework::GUIStageCompleteWindowBase
{
public:
    static constexpr GameFramework::WindowResultCode kAnswer = 13;

    using GUIStageCompleteWindowBase::Show;
    void Show(GameFramework::WindowResultCode code, const GameFramework::LevelEntry& level) override;
};

class GUIGameCompleteWindow : public GameFramework::GUIGameCompleteWindowBase
{
public:
    static constexpr GameFramework::WindowResultCode kAnswer = 1;

    void Show(GameFramework::WindowResultCode code) override;
};

class GUIGameOverWindow : public GameFramework::GUIGameOverWindowBase
{
public:
    static constexpr GameFramework::WindowResultCode kAnswer = 1;

    void Show(GameFramework::WindowResultCode code) override;
};

class GUIHelpWindow : public GameFramework::GUIHelpWindowBase
{
};

} // namespace Pastrino
