/// @file
/// The rename dialog.
#include "game/screens/GUIRenameProfileWindow.h"

namespace Pastrino
{

// Fills an entry box with the old name on Show and, in each visible frame, turns the cancel button
// or an accepted name into the result code the dialog reports.
GUIRenameProfileWindow::GUIRenameProfileWindow(GUIMenuWindowManager* windows, GameFramework::GameAudio* audio,
                                               GameData* tables, GUITools::GUIToolManager* tools,
                                               Nerovane::GUIWindow* parent,
                                               GameFramework::ProfileManagerBase& profiles)
    : GUIMenuScreen(kDescription, windows, audio, tables, tools, parent, profiles), entry(*this, name),
      cancelButton(*this, name + "/window/button_0", false)
{
}

void GUIRenameProfileWindow::Show(GameFramework::WindowResultCode code, bool takeName,
                                  const std::wstring& profile)
{
    GUIMenuScreen::Show(code);
    // Without takeName, oldName and the box keep their contents, so the typed name survives a
    // detour to another window.
    if (!takeName)
        return;
    oldName = profile;
    entry.SetText(profile);
}

void GUIRenameProfileWindow::Update()
{
    GUIMenuScreen::Update();
    if (!IsVisible())
        return;
    const bool accepted = entry.Update();
    if (cancelButton.IsClicked())
        result = kDone;
    // Tested after the cancel button, so an accepted name wins when both happen in one frame.
    if (accepted)
        result = RenameProfile(entry.GetName()) ? kDone : kNameTaken;
}

} // namespace Pastrino
