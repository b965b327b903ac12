/// @file
/// Switching between the drawn and the platform cursor.
#include "framework/GUIGameCursorBase.h"

#include "core/Config.h"
#include "core/Window.h"
#include "gui/GUICursor.h"
#include "gui/GUIManager.h"
#include "input/Controls.h"
#include "platform/win32/User32.h"

namespace GameFramework
{

// The variable is bound to customSetting, so customMode copies it only after registration, when
// any value that step put there is in place.
GUIGameCursorBase::GUIGameCursorBase()
{
    Nerovane::Config::Get()->RegisterVariable("1", kCustomCursorVariable, Nerovane::ConsoleVariableType::Bool,
                                              true, &customSetting, true);
    customMode = customSetting;
    ShowSystemCursor(false);
}

// A GUI cursor is deleted only when the manager's Remove reports success, and with no manager none
// is deleted. The variable is unregistered because it is bound to a member that is about to go.
GUIGameCursorBase::~GUIGameCursorBase()
{
    if (Nerovane::GUIManager* gui = Nerovane::GUIManager::Get())
    {
        for (const auto& [id, entry] : cursors)
        {
            if (gui->GetCursors().Remove(entry.guiCursor))
                delete entry.guiCursor;
        }
    }
    if (Nerovane::Config* config = Nerovane::Config::Get())
        config->UnregisterVariable(kCustomCursorVariable);
    cursors.clear();
}

bool GUIGameCursorBase::Update()
{
    if (!IsVisible())
        return false;
    if (Nerovane::Config::Get()->IsChanged(kCustomCursorVariable))
    {
        // Show acts on the mode in force, so the old pointer must be hidden before customMode
        // changes and the new one shown after it. The other order would leave the old pointer on
        // screen.
        Show(false);
        customMode = customSetting;
        Show(true);
    }
    return true;
}

void GUIGameCursorBase::Show(bool visible)
{
    // Custom mode without a current cursor, or with one that has no GUI cursor, falls through to
    // the platform pointer.
    if (ShowsGUICursor())
    {
        current->guiCursor->visible = visible;
        return;
    }
    ShowSystemCursor(visible);
}

bool GUIGameCursorBase::IsVisible() const
{
    if (ShowsGUICursor())
        return current->guiCursor->visible;
    return Nerovane::Controls::Get()->systemCursorVisible;
}

void GUIGameCursorBase::SetCursor()
{
    if (cursorPending == 0)
        return;
    // Cleared before the lookup, so the request is used up even when nothing is registered under
    // id 0.
    cursorPending = 0;
    const auto found = cursors.find(0);
    if (found == cursors.end())
        return;
    CursorEntry& entry = found->second;
    if (current != nullptr && customMode && IsVisible())
    {
        // Show and IsVisible work through current, so the old cursor is hidden before the pointer
        // moves to the new entry.
        Show(false);
        current = &entry;
        Show(true);
    }
    current = &entry;
    Nerovane::Window::Get()->cursor = entry.icon;
    ::SetCursor(entry.icon);
}

void GUIGameCursorBase::AddCursor(std::int32_t id, HCURSOR icon, Nerovane::GUICursor* guiCursor)
{
    // Adding to a std::map does not move its other entries, so current stays valid.
    cursors[id] = CursorEntry{icon, guiCursor};
}

void GUIGameCursorBase::ShowSystemCursor(bool visible)
{
    Nerovane::Controls::Get()->systemCursorVisible = visible;
    if (visible)
    {
        // ShowCursor moves the display counter by one and returns it; the pointer shows from 0 up.
        // From -3 the calls return -2, -1 and 0. At 10 the first call gives 11, and one step back
        // restores 10.
        int count = ShowCursor(TRUE);
        while (count < 0)
            count = ShowCursor(TRUE);
        if (count > kMaxShowCount)
            ShowCursor(FALSE);
        return;
    }
    int count = ShowCursor(FALSE);
    while (count >= 0)
        count = ShowCursor(FALSE);
    if (count < kMinHideCount)
        ShowCursor(TRUE);
}

} // namespace GameFramework
