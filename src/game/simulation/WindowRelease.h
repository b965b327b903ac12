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

/// For windows the GUI manager may already have deleted with itself: only one still in its store is deleted.
inline void DeleteRegisteredWindow(Nerovane::GUIWindow* window)
{
    Nerovane::GUIManager* gui = Nerovane::GUIManager::Get();
    if (gui != nullptr && gui->GetWindows().Remove(window))
        delete window;
}

inline void DeleteRegisteredButton(Nerovane::GUIButton* button)
{
    Nerovane::GUIManager* gui = Nerovane::GUIManager::Get();
    if (gui != nullptr && gui->GetButtons().Remove(button))
        delete button;
}

/// The same as a deleter, for owners that hold such a window in a unique pointer.
struct RegisteredWindowRelease
{
    void operator()(Nerovane::GUIWindow* window) const { DeleteRegisteredWindow(window); }
};

} // namespace Pastrino
