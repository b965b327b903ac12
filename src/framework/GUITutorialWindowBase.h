/// @file
/// The tutorial hint window's base. While a hint waits for its delay the
/// window blocks every other window's input with an empty entry in the GUI
/// manager's modal list; it then shows the hint, and hides it (emptying the
/// modal list) when the hint is no longer pending.
#pragma once

#include "framework/GUIFrameworkWindow.h"

namespace GameFramework
{

class Tutorial;

class GUITutorialWindowBase : public GUIFrameworkWindow
{
public:
    explicit GUITutorialWindowBase(Tutorial& state) : tutorial(state) {}

    void Update() override;
    void Show(WindowResultCode code) override;
    /// Also empties the modal list.
    void Hide() override;

    Tutorial& tutorial;
    bool shown = false;
};

} // namespace GameFramework
