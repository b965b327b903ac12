/// @file
/// The profile list.
#include "game/screens/GUIProfilesWindow.h"

#include "framework/ProfileBase.h"
#include "framework/ProfileManagerBase.h"
#include "gui/GUIScroll.h"
#include "tools/GUIButtonControl.h"
#include "tools/GUISliderControl.h"

#include <algorithm>

namespace Pastrino
{

namespace
{

/// The scroll's positions when every name fits the rows.
constexpr std::uint32_t kMinimumPositions = 2;

} // namespace

// Shows a window of names over a longer list, where the name in a row is `names[row + position]`
// and the position comes from the scroll. Show rebuilds the names and fits the scroll; Update then
// writes the titles, handles row clicks and finally reads the buttons. A row click changes the
// current profile at once and saves the list, while the buttons only set a result and, for rename
// and delete, the name to act on.
GUIProfilesWindow::GUIProfilesWindow(GUIMenuWindowManager* windows, GameFramework::GameAudio* audio,
                                     GameData* tables, GUITools::GUIToolManager* tools,
                                     Nerovane::GUIWindow* parent, GameFramework::ProfileManagerBase& profiles)
    : GUIMenuScreen(kDescription, windows, audio, tables, tools, parent), profileManager(profiles),
      scroll(GetScrollControl(name + "/window/scroll")), createButton(*this, name + "/window/create", false),
      renameButton(*this, name + "/window/rename", false),
      deleteButton(*this, name + "/window/delete", false), doneButton(*this, name + "/window/done", false)
{
    // The controls are numbered in reverse of the rows: row 0 takes the highest number, kRowCount
    // - 1, and the last row takes button 0.
    for (std::size_t row = 0; row < kRowCount; ++row)
        rows[row] = GUIMenuButton(
            *this, name + "/window/text_area/button_profile_" + std::to_string(kRowCount - 1 - row), true);
    // The first name at the top: the list's position 0 sits at the track's far end.
    if (scroll != nullptr)
        scroll->GetScroll()->inverted = true;
}

void GUIProfilesWindow::Show(GameFramework::WindowResultCode code)
{
    GUIMenuScreen::Show(code);
    selectedName.clear();
    ListNames();
    // Needs the fresh name list, so it follows ListNames. Rows beyond the last name are disabled,
    // and a row without a control is skipped.
    for (std::size_t row = 0; row < kRowCount; ++row)
        if (rows[row].GetControl() != nullptr)
            EnableControl(rows[row].GetControl()->GetPath(), row < names.size());
    FitScroll();
}

void GUIProfilesWindow::ListNames()
{
    // The current profile goes first and is skipped by pointer in the loop, so it is not listed
    // twice. Only Show calls this, so the order stays put while the player clicks other rows.
    names.clear();
    const GameFramework::ProfileBase* current = profileManager.GetCurrent();
    if (current != nullptr)
        names.push_back(current->GetName());
    for (const auto& profile : profileManager.GetProfiles())
        if (profile.get() != current)
            names.push_back(profile->GetName());
}

void GUIProfilesWindow::FitScroll()
{
    if (scroll == nullptr)
        return;
    Nerovane::GUIScroll& engineScroll = *scroll->GetScroll();
    const bool needed = names.size() > kRowCount;
    EnableControl(scroll->GetPath(), needed);
    // One position for each possible first name. One name more than the rows gives 2 positions,
    // offsets 0 and 1; three more give 4. The subtraction is done only when the names outnumber
    // the rows, so it cannot wrap below zero.
    engineScroll.positions =
        needed ? std::max(static_cast<std::uint32_t>(names.size() - kRowCount + 1), kMinimumPositions)
               : kMinimumPositions;
    // Each show starts at the top of the list, where the current profile stands.
    engineScroll.value = 0;
}

std::uint32_t GUIProfilesWindow::GetScrollPosition() const
{
    return scroll != nullptr ? scroll->GetScroll()->value : 0;
}

void GUIProfilesWindow::Update()
{
    GUIMenuScreen::Update();
    if (!IsVisible())
        return;
    // Read once, so the titles written and the clicks handled in this frame use the same offset.
    const std::uint32_t position = GetScrollPosition();
    ShowNames(position);
    UpdateRows(position);
    ReadButtons();
}

void GUIProfilesWindow::ShowNames(std::uint32_t position) const
{
    // The second test covers a position too large for the list: rows past the end keep their old
    // title instead of reading outside `names`.
    for (std::size_t row = 0; row < kRowCount && row < names.size(); ++row)
        if (row + position < names.size())
            rows[row].SetTitleString(names[row + position]);
}

void GUIProfilesWindow::UpdateRows(std::uint32_t position)
{
    // Stops at the first row that is not visible, so the rows after it are not updated either.
    for (std::size_t row = 0; row < kRowCount && rows[row].IsVisible(); ++row)
    {
        if (row + position >= names.size())
            break;
        const std::wstring& rowName = names[row + position];
        // Looked up by name because the rows hold only names; a name with no profile any more
        // gives null and the click is ignored.
        GameFramework::ProfileBase* const clicked =
            rows[row].IsClicked() ? profileManager.FindProfile(rowName) : nullptr;
        if (clicked != nullptr)
        {
            profileManager.SetCurrent(clicked);
            profileManager.SaveList();
        }
        // Read again after a possible change, so the clicked row turns current in this frame. Rows
        // above it were already handled and follow on the next update.
        const GameFramework::ProfileBase* current = profileManager.GetCurrent();
        const bool isCurrent = current != nullptr && current->GetName() == rowName;
        // The current row is disabled because choosing it again would change nothing. Its font is
        // chosen first too, so the mouse-over font does not replace it.
        rows[row].SetEnabled(!isCurrent);
        rows[row].SetTitleFont(isCurrent ? "common_1" : rows[row].IsMouseOver() ? "common_2" : "common_0");
    }
}

void GUIProfilesWindow::ReadButtons()
{
    // Read after UpdateRows, so a rename or delete works on a profile chosen earlier in this
    // frame. With no current profile the name passed on is empty.
    const GameFramework::ProfileBase* current = profileManager.GetCurrent();
    const std::wstring currentName = current != nullptr ? current->GetName() : std::wstring();
    if (createButton.IsClicked())
        result = kCreate;
    if (renameButton.IsClicked())
    {
        result = kRename;
        selectedName = currentName;
    }
    if (deleteButton.IsClicked())
    {
        result = kDelete;
        selectedName = currentName;
    }
    // The checks run in order and each may overwrite `result`, so if several buttons report a
    // click in one frame the last one decides.
    if (doneButton.IsClicked())
        result = kDone;
}

} // namespace Pastrino
