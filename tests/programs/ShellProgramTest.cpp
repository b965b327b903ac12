/*
 * Starts the shell as a separate process and judges it by exit status, printed output and the
 * files it leaves. Each test gets its own data and user folders, and the runs within one test
 * share them. Status 0 stands for a normal end, 1 for a run that failed, and 2 for a command line
 * that was refused.
 */
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "support/shell/ShellFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

/// The shell program run headless over a base folder with the shell's data and its own application-data folder.
class ShellProgram : public testing::Test
{
protected:
    ShellProgram() { TestSupport::WriteShellData(base.Path()); }

    // Runs headless even on a desktop, since both display variables are removed. The pair holds
    // the exit status and the output, with standard error merged in so that error texts can be
    // searched. The shell parses `arguments`, so callers must quote paths and backslashes
    // themselves.
    std::pair<int, std::string> Run(const std::string& arguments)
    {
        return TestSupport::RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME='" + appData.Path().string() +
                                       "' '" NEROVANE_SHELL_PROGRAM "' --headless --base '" + base.Path().string() +
                                       "' " + arguments + " 2>&1");
    }
    // A missing file reads as an empty string, so a search for expected text then fails.
    std::string UserFile(const std::string& name) const
    {
        std::ifstream file(appData.Path() / "Vantor Games" / "Pastrino" / name, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    TestSupport::TempFolder base;
    TestSupport::TempFolder appData;
};

TEST_F(ShellProgram, EndedByExitOrByItsFrameCountItsStatusIsZero)
{
    const auto [exited, exitOutput] = Run("--exec exit");
    EXPECT_EQ(exited, 0) << exitOutput;
    EXPECT_NE(UserFile("Pastrino.ini").find("d_show_statistics 0"), std::string::npos);
    EXPECT_NE(UserFile("Pastrino.html").find("Exiting..."), std::string::npos);

    const auto [counted, countedOutput] = Run("--frames 3 --screenshot 2:'" + (base.Path() / "frame.png").string() + "'");
    EXPECT_EQ(counted, 0) << countedOutput;
    EXPECT_TRUE(std::filesystem::exists(base.Path() / "frame.png"));

    // Frame 5 is never reached in a run of 2 frames, so the missing picture turns an otherwise
    // normal end into status 1.
    const auto [early, earlyOutput] = Run("--frames 2 --screenshot 5:'" + (base.Path() / "late.png").string() + "'");
    EXPECT_EQ(early, 1);
    EXPECT_NE(earlyOutput.find("the run ended before frame 5"), std::string::npos) << earlyOutput;
}

TEST_F(ShellProgram, AFatalErrorShowsItsBoxOnStandardErrorAndEndsWithStatusOne)
{
    const auto [status, output] = Run("--fail CreateWindowExA");
    EXPECT_EQ(status, 1);
    EXPECT_NE(output.find("Fatal Error: Failed to create window"), std::string::npos) << output;
}

TEST_F(ShellProgram, TheRegistryOptionSetsTheInstalledVersion)
{
    const auto [status, output] =
        Run("--registry 'HKLM\\SOFTWARE\\Vantor Games\\Pastrino\\Version=205' --exec exit");
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(UserFile("Pastrino.html").find("Shell test game: version 205,"), std::string::npos);
}

TEST_F(ShellProgram, BadRegistryOrFailureListsAreUsageErrors)
{
    // In order: no root key before the path, no "=value", an empty entry between commas, an empty
    // list, and a space inside a name.
    for (const std::string arguments :
         {"--registry 'SOFTWARE\\Vantor Games\\Pastrino\\Version=205'", "--registry 'HKLM\\Key\\Name'",
          "--fail 'CreateWindowExA,,GetDC'", "--fail ''", "--fail 'Create Window'"})
    {
        const auto [status, output] = Run(arguments);
        EXPECT_EQ(status, 2) << arguments;
        EXPECT_NE(output.find("usage: nerovane-shell-test"), std::string::npos) << output;
    }
}

} // namespace
