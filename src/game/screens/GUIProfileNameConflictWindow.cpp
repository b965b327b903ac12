/// @file
/// The name-conflict message.
#include "game/screens/GUIProfileNameConflictWindow.h"

#include "input/Controls.h"

namespace Pastrino
{

// Waits for one confirmation and then picks the result code from the dialog that opened the
// message, so the player returns to where the name was typed.
GUIProfileNameConflictWindow::GUIProfileNameConflictWindow(GUIMenuWindowManager* windows,
                                                           GameFramework::GameAudio* audio, GameData* tables,
                                                           GUITools::GUIToolManager* tools,
                                                           Nerovane::GUIWindow* parent)
    : GUIMenuScreen(kDescription, windows, audio, tables, tools, parent),
      okButton(*this, name + "/window/button_0", false)
{
}

void GUIProfileNameConflictWindow::Update()
{
    GUIMenuScreen::Update();
    if (!IsVisible())
        return;
    const Nerovane::Controls* controls = Nerovane::Controls::Get();
    // Without a controls object only the click counts. An `openedFrom` of 11 returns 6; every
    // other value returns 7, the rename dialog.
    if (okButton.IsClicked() || (controls != nullptr && controls->IsKeyPressed("ENTER")))
        result = openedFrom == kFromNewProfile ? kBackToNewProfile : kBackToRename;
}

} // namespace Pastrino
