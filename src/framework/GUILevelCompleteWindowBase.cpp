/// @file
/// The level-complete screen's base.
#include "framework/GUILevelCompleteWindowBase.h"

#include "framework/LevelEntries.h"

namespace GameFramework
{

// The numbers are copied, so the entry need not outlive the call, and a game's screen can read
// them after it.
void GUILevelCompleteWindowBase::Show(WindowResultCode code, const LevelEntry& entry, float seconds)
{
    GUIFrameworkWindow::Show(code);
    stage = static_cast<int>(entry.stage);
    level = static_cast<int>(entry.level);
    time = seconds;
}

} // namespace GameFramework
