// The step windows answer as soon as they are shown, and the answer outlives the reset pass that follows, so
// their handler sees it in the same or the next pass of the frame.
#include "game/screens/GUIStepWindows.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{

TEST(GUIStepWindows, EachAnswersWhenShownAndKeepsTheAnswerOpenForTheNextPass)
{
    GameFramework::LevelEntry level;
    level.stage = 1;
    Pastrino::GUIStageCompleteWindow stage;
    Pastrino::GUIGameCompleteWindow complete;
    Pastrino::GUIGameOverWindow over;
    const std::pair<GameFramework::GUIFrameworkWindow*, GameFramework::WindowResultCode> rows[] = {
        {&stage, 13}, {&complete, 1}, {&over, 1}};
    stage.Show(23, level);
    complete.Show(23);
    over.Show(23);
    for (const auto& [window, answer] : rows)
    {
        EXPECT_EQ(window->openedFrom, 23);
        EXPECT_EQ(window->result, answer);
        EXPECT_FALSE(window->closed);
        window->Update();
        EXPECT_EQ(window->result, 0) << "an update clears the answer as any window's does";
    }
    EXPECT_EQ(stage.stage, 1);

    Pastrino::GUIHelpWindow help;
    help.Show(9);
    EXPECT_EQ(help.openedFrom, 9);
    EXPECT_EQ(help.result, 0);
    help.Update();
    EXPECT_EQ(help.result, 0);
}

} // namespace
