/// @file
/// The tutorial hint window's base.
#include "framework/GUITutorialWindowBase.h"

#include "framework/Tutorial.h"
#include "gui/GUIManager.h"

namespace GameFramework
{

namespace
{

void ClearModalList()
{
    if (Nerovane::GUIManager* gui = Nerovane::GUIManager::Get())
        gui->modal.clear();
}

} // namespace

void GUITutorialWindowBase::Update()
{
    GUIFrameworkWindow::Update();
    if (tutorial.hintPending)
    {
        // The hint holds the screen from now on, so that a hint withdrawn before it showed still frees the input.
        tutorial.idle = false;
        if (shown)
            return;
        if (tutorial.hintDelay <= 0.0f)
        {
            Show(openedFrom);
            return;
        }
        Nerovane::GUIManager* gui = Nerovane::GUIManager::Get();
        if (gui != nullptr && gui->modal.empty())
            gui->modal.push_back(nullptr);
        return;
    }
    if (shown)
    {
        tutorial.idle = true;
        Hide();
        return;
    }
    if (!tutorial.idle)
    {
        tutorial.idle = true;
        ClearModalList();
    }
}

void GUITutorialWindowBase::Show(WindowResultCode code)
{
    GUIFrameworkWindow::Show(code);
    shown = true;
}

void GUITutorialWindowBase::Hide()
{
    GUIFrameworkWindow::Hide();
    shown = false;
    ClearModalList();
}

} // namespace GameFramework
