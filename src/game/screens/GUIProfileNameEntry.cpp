/// @file
/// Name entry of the profile dialogs.
#include "game/screens/GUIProfileNameEntry.h"

#include "core/StringUtils.h"
#include "framework/ProfileBase.h"
#include "framework/ProfileManagerBase.h"
#include "gui/GUIButton.h"
#include "gui/GUIEditBox.h"
#include "input/Controls.h"
#include "tools/GUIEditBoxControl.h"
#include "tools/GUIWindowBase.h"

namespace Pastrino
{

// Reads a trimmed name from the edit box and decides each frame whether it may be accepted; the
// owning dialog then calls AddAsCurrent. The object stores no copy of the name, so each GetName
// reads the box again. A missing box counts as an empty name, which keeps accept disabled.
GUIProfileNameEntry::GUIProfileNameEntry(const GUITools::GUIWindowBase& screen, const std::string& window)
    : box(screen.GetEditBoxControl(window + "/window/name")),
      accept(screen, window + "/window/button_1", false)
{
}

std::wstring GUIProfileNameEntry::GetName() const
{
    return box != nullptr ? Nerovane::Trim(box->GetEditBox()->GetText()) : std::wstring();
}

bool GUIProfileNameEntry::Update() const
{
    const std::wstring name = GetName();
    // Set before the click and key are read, so both are judged against the present text. "  Ann "
    // trims to 3 units and enables accept; spaces alone trim to 0 and disable it.
    accept.SetEnabled(!name.empty() && name.size() <= GameFramework::ProfileBase::kMaxNameUnits);
    if (accept.IsClicked())
        return true;
    const Nerovane::Controls* controls = Nerovane::Controls::Get();
    // The key does not pass through the button, so its state is tested here; otherwise "ENTER"
    // would accept an empty or overlong name.
    return controls != nullptr && controls->IsKeyPressed("ENTER") &&
           accept.GetState() != Nerovane::kButtonDisabled;
}

void GUIProfileNameEntry::AddAsCurrent(GameFramework::ProfileManagerBase& profiles) const
{
    GameFramework::ProfileBase* added = profiles.AddProfile(GetName());
    // When no profile comes back, the current profile and the saved list stay as they were.
    if (added == nullptr)
        return;
    // Made current before the save, so the list is written with the new choice already in place.
    profiles.SetCurrent(added);
    profiles.SaveList();
}

void GUIProfileNameEntry::SetText(const std::wstring& text) const
{
    if (box == nullptr)
        return;
    Nerovane::GUIEditBox& editBox = *box->GetEditBox();
    // The box takes its limits from the control only while visible; a dialog is filled before it shows.
    editBox.SetLimits(box->maxCharacterCount, box->maxTextLength, box->visibleTextWidth);
    editBox.SetText(text);
}

} // namespace Pastrino
