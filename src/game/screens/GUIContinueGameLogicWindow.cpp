/// @file
/// The continue question.
#include "game/screens/GUIContinueGameLogicWindow.h"

#include "framework/ProfileBase.h"
#include "framework/ProfileManagerBase.h"
#include "tools/GUITextControl.h"

namespace Pastrino
{

// The base class is built before the members, so the name and the controls it provides are ready
// for the lookups here.
GUIContinueGameLogicWindow::GUIContinueGameLogicWindow(GUIMenuWindowManager* windows,
                                                       GameFramework::GameAudio* audio, GameData* tables,
                                                       GUITools::GUIToolManager* tools,
                                                       Nerovane::GUIWindow* parent,
                                                       const GameFramework::ProfileManagerBase& profiles)
    : GUIMenuScreen(kDescription, windows, audio, tables, tools, parent), profileManager(profiles),
      levelText(GetTextControl(name + "/window/level")), scoreText(GetTextControl(name + "/window/score")),
      continueButton(*this, name + "/window/button_2", false),
      startAgainButton(*this, name + "/window/button_1", false),
      backButton(*this, name + "/window/button_0", false)
{
}

void GUIContinueGameLogicWindow::Show(GameFramework::WindowResultCode code)
{
    GUIMenuScreen::Show(code);
    // Set before the profile is looked up, so the answer stands even when there is no current
    // profile and the texts keep their old content.
    result = kStartAgain;
    closed = false;
    const GameFramework::ProfileBase* profile = profileManager.GetCurrent();
    if (profile == nullptr)
        return;
    // Stage and level are stored counting from 0: stage 0 with level 4 reads "1-5".
    if (levelText != nullptr)
        levelText->SetString(std::to_wstring(profile->GetStage() + 1) + L"-" +
                             std::to_wstring(profile->GetLevel() + 1));
    if (scoreText != nullptr)
        scoreText->SetString(std::to_wstring(profile->GetScore()));
}

void GUIContinueGameLogicWindow::Update()
{
    GUIMenuScreen::Update();
    if (!IsVisible())
        return;
    // The checks run in order and each overwrites the result, so if several buttons report a click
    // in one pass, back wins over start again, and start again over continue. Without a click the
    // result stays as it was.
    if (continueButton.IsClicked())
        result = kContinue;
    if (startAgainButton.IsClicked())
        result = kStartAgain;
    if (backButton.IsClicked())
        result = kBack;
}

} // namespace Pastrino
