/// @file
/// The welcome dialog.
#include "game/screens/GUIWelcomeWindow.h"

namespace Pastrino
{

// The base is built before the members, so the name it was given is ready for the entry and for
// the button's path.
GUIWelcomeWindow::GUIWelcomeWindow(GUIMenuWindowManager* windows, GameFramework::GameAudio* audio,
                                   GameData* tables, GUITools::GUIToolManager* tools,
                                   Nerovane::GUIWindow* parent, GameFramework::ProfileManagerBase& profiles)
    : GUIMenuScreen(kDescription, windows, audio, tables, tools, parent), profileManager(profiles),
      entry(*this, name), leaveButton(*this, name + "/window/button_0", false)
{
}

void GUIWelcomeWindow::Show(GameFramework::WindowResultCode code)
{
    GUIMenuScreen::Show(code);
    entry.SetText(std::wstring());
}

void GUIWelcomeWindow::Update()
{
    GUIMenuScreen::Update();
    // A hidden dialog must neither read the box nor answer.
    if (!IsVisible())
        return;
    const bool accepted = entry.Update();
    // Leaving does not return early: if the name is accepted in the same update, kAccepted below
    // replaces kLeave and the profile is added.
    if (leaveButton.IsClicked())
        result = kLeave;
    if (!accepted)
        return;
    entry.AddAsCurrent(profileManager);
    result = kAccepted;
}

} // namespace Pastrino
