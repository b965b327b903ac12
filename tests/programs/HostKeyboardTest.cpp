// Keys typed faster than frames run reach nerovane-host whole and in order:
// a script may type several keys in one frame, and the program takes them
// one a frame.
#include "support/RunProgram.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{

TEST(HostKeyboard, KeysOfOneScriptedFrameReachTheConsoleInOrderOneAFrame)
{
    const TestSupport::TempFolder folder;
    const auto script = folder.Path() / "typing.txt";
    // The console opens in frame 1; "exit" and Enter are typed in frame 30, as a quick typist's keys arrive.
    std::ofstream(script) << "1 down ~\n1 char `\n1 up ~\n"
                             "30 down E\n30 char e\n30 up E\n30 down X\n30 char x\n30 up X\n"
                             "30 down I\n30 char i\n30 up I\n30 down T\n30 char t\n30 up T\n30 tap ENTER\n";
    const auto [status, output] = TestSupport::RunCommand(
        "env -u DISPLAY XDG_DATA_HOME='" + folder.Path().string() + "' '" + NEROVANE_ENGINE_PROGRAM +
        "' --input '" + script.string() + "' --frames 100 2>&1");
    EXPECT_EQ(status, 0) << output;
    // e, x, i and t in frames 30 to 33, Enter in frame 34: "exit" runs in the 35th frame.
    EXPECT_NE(output.find("stopped by \"exit\" after 35 frames"), std::string::npos) << output;
}

} // namespace
