/// @file
/// The protocol's base window.
#include "framework/GUIFrameworkWindow.h"

namespace GameFramework
{

void GUIFrameworkWindow::Update()
{
    result = 0;
}

void GUIFrameworkWindow::Show(WindowResultCode code)
{
    openedFrom = code;
}

void GUIFrameworkWindow::Hide()
{
    closed = true;
}

} // namespace GameFramework
