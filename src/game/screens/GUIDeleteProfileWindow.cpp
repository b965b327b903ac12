/// @file
/// The delete question.
#include "game/screens/GUIDeleteProfileWindow.h"

#include "framework/ProfileManagerBase.h"
#include "tools/GUITextControl.h"

namespace Pastrino
{

GUIDeleteProfileWindow::GUIDeleteProfileWindow(GUIMenuWindowManager* windows, GameFramework::GameAudio* audio,
                                               GameData* tables, GUITools::GUIToolManager* tools,
                                               Nerovane::GUIWindow* parent,
                                               GameFramework::ProfileManagerBase& profiles)
    : GUIMenuScreen(kDescription, windows, audio, tables, tools, parent), profileManager(profiles),
      cancelButton(*this, name + "/window/button_0", false),
      deleteButton(*this, name + "/window/button_1", false)
{
}

void GUIDeleteProfileWindow::Show(GameFramework::WindowResultCode code, const std::wstring& profile)
{
    GUIMenuScreen::Show(code);
    // Kept without the quotation marks, which are only for display: Update passes this exact name
    // to the profile manager when the deletion is confirmed.
    profileName = profile;
    if (GetFrameTextControl() != nullptr)
        GetFrameTextControl()->SetVariable(L"PROFILE_NAME", L"\"" + profile + L"\"");
}

void GUIDeleteProfileWindow::Update()
{
    GUIMenuScreen::Update();
    if (!IsVisible())
        return;
    if (cancelButton.IsClicked())
        result = kDone;
    // Tested after cancel, so if both buttons report a click in one pass, the profile is deleted
    // and this result stands.
    if (deleteButton.IsClicked())
    {
        profileManager.DeleteProfile(profileName);
        // The list is read after the deletion: removing one of two profiles answers 5, removing
        // the only one answers 6.
        result = profileManager.GetProfiles().empty() ? kNoneLeft : kDone;
    }
}

} // namespace Pastrino
