/// @file
/// The game's mouse cursor: a drawn GUI cursor ("custom" mode) or the
/// platform's own pointer ("system" mode), chosen by the saved console
/// variable "ui_custom_cursor". The mode changes only while the cursor shows,
/// and the platform's display counter is kept within bounds.
#pragma once

#include "platform/win32/Types.h"

#include <cstdint>
#include <map>

namespace Nerovane
{
class GUICursor;
}

namespace GameFramework
{

/// One registered cursor: the platform pointer for system mode and the GUI cursor for custom mode.
struct CursorEntry
{
    HCURSOR icon = nullptr;
    Nerovane::GUICursor* guiCursor = nullptr;
};

class GUIGameCursorBase
{
public:
    static constexpr const char* kCustomCursorVariable = "ui_custom_cursor";
    /// The display counter is kept within 0..kMaxShowCount while shown and kMinHideCount..-1 while hidden.
    static constexpr int kMaxShowCount = 10;
    static constexpr int kMinHideCount = -10;

    /// Registers "ui_custom_cursor" and hides the platform pointer.
    GUIGameCursorBase();
    /// Deletes the GUI cursors the GUI manager still holds; the variable keeps its value and is still saved.
    virtual ~GUIGameCursorBase();
    GUIGameCursorBase(const GUIGameCursorBase&) = delete;
    GUIGameCursorBase& operator=(const GUIGameCursorBase&) = delete;

    /// Once per frame: switches the mode when the variable changed, only while visible; false while hidden.
    virtual bool Update();
    virtual void Show(bool visible);
    bool IsVisible() const;
    /// Applies the cursor registered under id 0, once.
    void SetCursor();

    bool IsCustomMode() const { return customMode; }
    const CursorEntry* GetCurrent() const { return current; }

protected:
    /// Takes the GUI cursor (made by the GUI manager) into the table under `id`.
    void AddCursor(std::int32_t id, HCURSOR icon, Nerovane::GUICursor* guiCursor);

    bool customSetting = true;
    bool customMode = true;
    std::map<std::int32_t, CursorEntry> cursors;
    std::int32_t cursorPending = -1;
    CursorEntry* current = nullptr;

private:
    bool ShowsGUICursor() const { return customMode && current != nullptr && current->guiCursor != nullptr; }
    /// The platform pointer: the input's flag and the display counter driven to shown or hidden.
    static void ShowSystemCursor(bool visible);
};

} // namespace GameFramework
