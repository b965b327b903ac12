/// @file
/// The new-profile dialog.
#include "game/screens/GUINewProfileWindow.h"

#include "framework/ProfileManagerBase.h"
#include "tools/GUITextControl.h"

namespace Pastrino
{

// Runs a name entry and a leave button side by side and turns their clicks into a result code.
// Show must run before Update counts, because it records whether any profile existed, and that one
// flag picks both the leave button's title and its result.
GUINewProfileWindow::GUINewProfileWindow(GUIMenuWindowManager* windows, GameFramework::GameAudio* audio,
                                         GameData* tables, GUITools::GUIToolManager* tools,
                                         Nerovane::GUIWindow* parent,
                                         GameFramework::ProfileManagerBase& profiles)
    : GUIMenuScreen(kDescription, windows, audio, tables, tools, parent), profileManager(profiles),
      entry(*this, name), leaveButton(*this, name + "/window/button_0", true)
{
}

void GUINewProfileWindow::Show(GameFramework::WindowResultCode code, int clear)
{
    GUIMenuScreen::Show(code);
    if (clear != 0)
        entry.SetText(std::wstring());
    // Read once per show, so a button titled "Exit" also gives kExit even if the list changes
    // while the dialog is open.
    listWasEmpty = profileManager.GetProfiles().empty();
    if (GUITools::GUITextControl* title = leaveButton.GetTitle())
        title->SetText(listWasEmpty ? "common/exit" : "common/cancel");
}

void GUINewProfileWindow::Update()
{
    GUIMenuScreen::Update();
    if (!IsVisible())
        return;
    const bool accepted = entry.Update();
    if (leaveButton.IsClicked())
        result = listWasEmpty ? kExit : kDone;
    // Comes after the leave check, so when both happen in one frame the accepted name decides the
    // result.
    if (accepted)
        Accept();
}

void GUINewProfileWindow::Accept()
{
    // Checked before adding, because AddAsCurrent with a taken name would quietly make the
    // existing profile current.
    if (profileManager.FindProfile(entry.GetName()) != nullptr)
    {
        result = kNameTaken;
        return;
    }
    entry.AddAsCurrent(profileManager);
    result = kDone;
}

} // namespace Pastrino
