// The game base's resource lists: the shell test game's content tables read
// the basic list at start-up and load the additional one step by step; a
// list or pack that cannot be read ends the start in the "Fatal Error" box.
#include "platform/win32/User32.h"
#include "render/AnimationControl.h"
#include "render/Model.h"
#include "support/ResourceFixtures.h"
#include "support/shell/ShellFixture.h"
#include "tools/DataKeeper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using TestSupport::ShellFixture;
using TestSupport::ShellTestKeeper;
using TestSupport::ShellTestLoader;

namespace
{

TEST(GameShellResources, TheBasicListIsReadAtStartAndTheAdditionalOneLoadsByStep)
{
    ShellFixture fixture;
    ShellTestLoader loader(fixture.Settings());
    loader.CreateGame();
    ShellTestKeeper* keeper = loader.Game()->GetKeeper();
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(keeper->GetLanguage(), "en");
    EXPECT_TRUE(keeper->ShaderUsers().contains("ui/console"));
    EXPECT_TRUE(keeper->Models().empty());
    // At start the basic list is already applied, while the additional list has only been parsed:
    // its one model waits here and no model is loaded yet.
    ASSERT_EQ(keeper->PendingEntries().size(), 1u);
    EXPECT_EQ(keeper->PendingEntries()[0]->filePath, "ui\\shell\\quad.nvm");

    // The cap of 200 calls keeps a load that stops advancing from hanging the test; the step check
    // below then fails instead.
    for (int frame = 0; frame < 200 && keeper->GetStep() < keeper->GetExtraSteps() + 101; ++frame)
        keeper->LoadStep();
    EXPECT_EQ(keeper->GetStep(), 102u);
    EXPECT_FLOAT_EQ(keeper->GetProgress(), 1.0f);
    ASSERT_TRUE(keeper->Models().contains("ui/quad"));
    EXPECT_EQ(keeper->GetModel("ui/quad")->animation->speed, 5.0f);
    // The quad's picture was preloaded just before it.
    EXPECT_EQ(keeper->TemporaryShaderUsers().size(), 1u);
    // The counter ends at 102, one past the last step that was recorded.
    EXPECT_EQ(keeper->loadSteps.back(), 101u);
    // This test drives CreateGame itself instead of Run, so it also has to destroy the game
    // itself.
    loader.DestroyGame();
}

// One way to spoil a list: the file to touch, relative to the base folder, and a piece of the
// message it must cause.
struct ListFailure
{
    const char* what;
    const char* file;
    // Empty means the file is removed, so a case with an existing but empty file cannot be written
    // this way.
    std::string bytes;
    const char* text;
};

class GameShellResourceFailure : public testing::TestWithParam<ListFailure>
{
};

TEST_P(GameShellResourceFailure, EndsTheStartInTheFatalErrorBox)
{
    const ListFailure& c = GetParam();
    ShellFixture fixture;
    if (c.bytes.empty())
        std::filesystem::remove(fixture.base.Path() / c.file);
    else
        fixture.base.Write(c.file, c.bytes);
    ShellTestLoader loader(fixture.Settings());
    EXPECT_FALSE(loader.Run());
    const auto& boxes = fixture.session.Backend().MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Fatal Error");
    EXPECT_NE(boxes[0].text.find(c.text), std::string::npos) << boxes[0].text;
    // In a normal start CreateCursor comes right after CreateDataKeeper, so its absence shows that
    // the start stopped while the lists were being read.
    EXPECT_EQ(std::count(loader.record.begin(), loader.record.end(), "CreateCursor"), 0);
}

// The last case names the quad's model file as a texture pack: the list itself is well formed, and
// the start fails on the content of the file it points to.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameShellResourceFailure,
    testing::Values(
        ListFailure{"no basic list", "data/ui/resources_basic.xml", "", "resources_basic.xml\" file"},
        ListFailure{"malformed additional list", "data/ui/resources_additional.xml", "<resources><ui></resources>",
                    "XML format error"},
        ListFailure{"unreadable pack", "data/ui/resources_basic.xml",
                    "<resources><texture_pack name='p' file_name='shell\\quad.nvm'/></resources>",
                    "Incorrect + \"data\\ui\\shell\\quad.nvm\" file format"}));

TEST(GameShellResources, AFatalListIsInTheLogFile)
{
    ShellFixture fixture;
    std::filesystem::remove(fixture.base.Path() / "data" / "ui" / "resources_additional.xml");
    ShellTestLoader loader(fixture.Settings());
    EXPECT_FALSE(loader.Run());
    std::ifstream file(fixture.UserFolder() / "Pastrino.html", std::ios::binary);
    std::ostringstream log;
    log << file.rdbuf();
    EXPECT_NE(log.str().find("PROGRAM ABORTING: Failed to open"), std::string::npos);
}

} // namespace
