/// @file
/// Sequencing the menu windows' appearances.
#include "game/screens/GUIMenuWindowManager.h"

#include "game/screens/GUIMenuWindow.h"

#include <algorithm>

namespace Pastrino
{

// Keeps a plain list of window pointers it does not own and one holder slot, with `free` and
// `current` changed together in Take and Release. Update drives the listed windows in two passes.
GUIMenuWindowManager::GUIMenuWindowManager(GameData* keeper) : dataKeeper(keeper) {}

GUIMenuWindowManager::~GUIMenuWindowManager()
{
    for (GUIMenuWindow* window : windows)
        window->ForgetManager();
}

void GUIMenuWindowManager::Update()
{
    for (GUIMenuWindow* window : windows)
        if (!window->IsShown())
            window->UpdateTransition();
    // IsShown is asked again here, so a window that turns shown during the first pass is updated
    // in both. Neither pass allows a window to be added or removed, since that would invalidate
    // the loop's iterators.
    for (GUIMenuWindow* window : windows)
        if (window->IsShown())
            window->UpdateTransition();
}

void GUIMenuWindowManager::Add(GUIMenuWindow& window)
{
    windows.push_back(&window);
}

void GUIMenuWindowManager::Remove(GUIMenuWindow& window)
{
    std::erase(windows, &window);
    if (current == &window)
        Release();
}

void GUIMenuWindowManager::Take(GUIMenuWindow& window)
{
    // The present holder is not checked but simply replaced, so a caller asks IsFree first.
    free = false;
    current = &window;
}

void GUIMenuWindowManager::Release()
{
    free = true;
    current = nullptr;
}

} // namespace Pastrino
