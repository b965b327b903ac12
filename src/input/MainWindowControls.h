/// @file
/// The engine's main window as the input service reads it.
#pragma once

#include "input/ControlsWindow.h"

namespace Nerovane
{

class Window;

class MainWindowControls final : public ControlsWindow
{
public:
    explicit MainWindowControls(Window& mainWindow) : window(mainWindow) {}

    ControlsWindowFacts Facts() const override;
    bool& KeyEventFlag() override;

private:
    Window& window;
};

} // namespace Nerovane
