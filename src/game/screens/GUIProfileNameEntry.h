/// @file
/// The name a player types in the new-profile, rename and welcome dialogs:
/// the edit box "<window>/window/name" and the accept button
/// "<window>/window/button_1". The name is the box's text without leading
/// and trailing white space; it can be accepted only when a profile file can
/// store it whole (1 to 254 units), so the name shown is the name kept.
#pragma once

#include "game/screens/GUIMenuButton.h"

#include <string>

namespace GameFramework
{
class ProfileManagerBase;
}

namespace GUITools
{
class GUIEditBoxControl;
class GUIWindowBase;
} // namespace GUITools

namespace Pastrino
{

class GUIProfileNameEntry
{
public:
    /// The controls of the screen `screen`, whose description is `window`.
    GUIProfileNameEntry(const GUITools::GUIWindowBase& screen, const std::string& window);

    /// The trimmed text of the box.
    std::wstring GetName() const;
    /// Once per frame while the dialog is visible: accept enabled exactly when the name can be kept; true
    /// when it is accepted this frame, by a click or by "ENTER" while accept is not disabled.
    bool Update() const;
    /// The name as a profile (the existing one of that name, in any letter case), made current; the list
    /// file saved.
    void AddAsCurrent(GameFramework::ProfileManagerBase& profiles) const;
    /// Into the box, caret at the end (before the last character of a full box) and the view following it.
    void SetText(const std::wstring& text) const;

    GUITools::GUIEditBoxControl* GetBox() const { return box; }
    const GUIMenuButton& GetAccept() const { return accept; }

private:
    GUITools::GUIEditBoxControl* box = nullptr;
    GUIMenuButton accept;
};

} // namespace Pastrino
