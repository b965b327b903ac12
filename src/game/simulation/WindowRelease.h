/// @file
/// How the café's objects give back the GUI windows they own: out of the GUI
/// manager's store first, then deleted.
#pragma once

#include "gui/GUIManager.h"
#include "gui/GUIWindow.h"

namespace Pastrino
{

inline void DeleteWindow(Nerovane::GUIWindow* window)
{
    if (Nerovane::GUIManager* gui = Nerovane::GUIManager::Get())
        gui->GetWindows().Remove(window);
    delete window;
}

} // namespace Pastrino
