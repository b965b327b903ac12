// The engine program run as a user runs it: its log, its sound file, its
// messages on bad options and on folders it cannot write.
#include "support/ReferenceImage.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <sys/wait.h>

namespace
{

struct RunResult
{
    int status = -1;
    std::string output;
};

std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

/// Runs the program headless with the application-data folder at `appData`; stdout and stderr together.
RunResult RunProgram(const std::filesystem::path& appData, const std::string& arguments,
                     const std::string& program = NEROVANE_ENGINE_PROGRAM)
{
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY NEROVANE_BACKEND=headless XDG_DATA_HOME=" +
                                Quoted(appData.string()) + " " + Quoted(program) + " " + arguments + " 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char chunk[512];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        result.output.append(chunk, got);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace

TEST(EngineProgram, FirstRunCreatesTheLogFolderAndLogsStartUpAndShutDown)
{
    const TestSupport::TempFolder temp;
    const auto appData = temp.Path() / "fresh" / "share"; // nothing of it exists yet
    const RunResult run = RunProgram(appData, "--frames 3");
    ASSERT_EQ(run.status, 0) << run.output;

    const std::string html = temp.Read("fresh/share/Nerovane/Nerovane Host.html");
    const std::string date = "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}";
    const std::regex expected(
        "<HTML><HEAD><TITLE>Nerovane Host Log</TITLE></HEAD><BODY bgcolor=\"#000000\"><FONT color=\"#FFFFFF\">"
        "<FONT color=\"#FFFFFF\">======== </FONT><FONT color=\"#00FF00\">Nerovane Host Log: " + date +
        "</FONT><FONT color=\"#FFFFFF\"> ========<BR><BR></FONT>"
        "Initialization of File Manager...<BR>"
        // The build tree's data beside the program's folder: its pack.
        "(\\.\\.\\.Pack file [^<]+content\\.pak found\\.\\.\\.<BR>\\.\\.\\.\\.\\.\\.It contains \\d+ files\\.\\.\\.<BR>)?"
        " <BR>Window creation:<BR>...Registering the window class...<BR>...Creating a device context...<BR>"
        "<BR>Initialization of Direct3D subsystem...<BR>...Level device list...<BR>...Creating DirectDraw...<BR>"
        "......Setting cooperative level...<BR>......Creating screen buffers...<BR>...Creating Direct3D...<BR>"
        "...Creating Direct3D device...<BR>......Setting viewport...<BR>......Creating Z Buffer...<BR>"
        "........................................................<BR>......Capabilities:<BR>"
        ".........Maximal texture units: 2<BR>.........Maximal texture size: 2048x2048<BR>"
        ".........Maximal texture anisotropy: 8<BR> <BR>"
        "Initialization of DirectInput devices...<BR>...Creating a DirectInput object...<BR>"
        "...Keyboard:<BR>......Obtaining an interface to the system keyboard device...<BR>"
        "......Setting the data format...<BR>......Setting the cooperativity level...<BR>"
        "......Setting the buffered mode...<BR>"
        "...Mouse:<BR>......Obtaining an interface to the system mouse device...<BR>"
        "......Setting the data format...<BR>......Setting the cooperativity level...<BR>"
        "......Setting the buffered mode...<BR>"
        "<BR>Initialization of DirectSound Subsystem:<BR>...Creating a device...<BR>...Set cooperative level...<BR>"
        "...Create primary buffer...<BR>...Set primary buffer format...<BR><BR>"
        // Beside a build without content the scene's and the console's files are missing: logged errors.
        "[\\s\\S]*<FONT color=\"#00FF00\">Sample scene ready<BR></FONT>[\\s\\S]*"
        "DirectSound system destroying:<BR>...Releasing primary buffer...<BR>...Releasing device...<BR>"
        "<BR>DirectInput devices destroying:<BR>...Keyboard...<BR>...Mouse...<BR>...DirectInput object...<BR>"
        "<BR>Direct3D Subsystem destroying:<BR>...Releasing device...<BR>...Releasing surfaces...<BR>"
        "...Releasing Direct3D...<BR>...Releasing DirectDraw...<BR>"
        "<BR>Window destroying:<BR>...Releasing device context...<BR>...Releasing window...<BR>"
        "...Unregistering class...<BR>"
        "<FONT color=\"#FFFFFF\"><BR>======== </FONT><FONT color=\"#00FF00\">Nerovane Host Log end: " + date +
        "</FONT><FONT color=\"#FFFFFF\"> ========<BR></FONT></FONT></BODY></HTML>");
    EXPECT_TRUE(std::regex_match(html, expected)) << html;
}

TEST(EngineProgram, AudioOutWritesTheCaptureAsWav)
{
    const TestSupport::TempFolder temp;
    const auto wav = temp.Path() / "run.wav";
    const RunResult run = RunProgram(temp.Path() / "share", "--frames 2 --audio-out " + Quoted(wav.string()));
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string bytes = temp.Read("run.wav");
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(bytes.substr(36, 4), "data");

    const RunResult unwritable =
        RunProgram(temp.Path() / "share", "--frames 1 --audio-out " + Quoted((temp.Path() / "no/such/x.wav").string()));
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.output.find("cannot write the sound to"), std::string::npos) << unwritable.output;
}

TEST(EngineProgram, FoldersThatCannotBeWrittenAreReportedAndTheRunGoesOn)
{
    const TestSupport::TempFolder temp;
    // A file where the application-data folder should be: no folder can be made below it.
    temp.Write("blocked", "file");
    const RunResult noAppData = RunProgram(temp.Path() / "blocked" / "share", "--frames 2");
    EXPECT_EQ(noAppData.status, 0) << noAppData.output;
    EXPECT_NE(noAppData.output.find("no application-data folder; the log stays in memory"), std::string::npos)
        << noAppData.output;

    // A file where the log folder should be: the log cannot be opened.
    temp.Write("share/Nerovane", "file");
    const RunResult noLog = RunProgram(temp.Path() / "share", "--frames 2");
    EXPECT_EQ(noLog.status, 0) << noLog.output;
    EXPECT_NE(noLog.output.find("cannot write the log"), std::string::npos) << noLog.output;
}

TEST(EngineProgram, RunsFromAFolderTooLongForWindowsPaths)
{
    // Every path below the executable's folder is over-long: such files name nothing, and the run goes on.
    const TestSupport::TempFolder temp;
    const auto deep = temp.Path() / std::string(120, 'a') / std::string(120, 'b') / std::string(40, 'c');
    std::filesystem::create_directories(deep);
    const auto program = deep / "nerovane-host";
    std::filesystem::copy_file(NEROVANE_ENGINE_PROGRAM, program);
    const RunResult run = RunProgram(temp.Path() / "share", "--frames 2", program.string());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(temp.Read("share/Nerovane/Nerovane Host.html").find("Initialization of File Manager..."),
              std::string::npos);
}

TEST(EngineProgram, ScreenshotsOfChosenFramesAreWrittenAsPng)
{
    const TestSupport::TempFolder temp;
    const auto first = temp.Path() / "first.png";
    const auto last = temp.Path() / "last.png";
    const RunResult run = RunProgram(temp.Path() / "share", "--frames 3 --screenshot 0:" + Quoted(first.string()) +
                                                                " --screenshot 2:" + Quoted(last.string()));
    ASSERT_EQ(run.status, 0) << run.output;
    for (const auto& path : {first, last})
    {
        TestSupport::RgbImage image;
        ASSERT_TRUE(TestSupport::ReadPng(path, image)) << path;
        // The default "v_mode" 800x600x32, the sample scene drawn.
        EXPECT_EQ(image.width, 800);
        EXPECT_EQ(image.height, 600);
        EXPECT_NE(image.At(400, 300), 0u);
    }
    const RunResult unwritable =
        RunProgram(temp.Path() / "share", "--frames 1 --screenshot 0:" + Quoted((temp.Path() / "no/x.png").string()));
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.output.find("cannot write the screenshot"), std::string::npos) << unwritable.output;
}

TEST(EngineProgram, BadOptionsNameTheProblemAndShowTheUsage)
{
    const TestSupport::TempFolder temp;
    const struct
    {
        const char* arguments;
        int status;
        const char* message;
    } cases[] = {
        {"--help", 0, "usage: nerovane-host"},
        {"--frames many", 2, "--frames takes a whole number of frames, not \"many\""},
        {"--frames -3", 2, "--frames takes a whole number of frames"},
        {"--frames 99999999999999999999999", 2, "--frames takes a whole number of frames"},
        {"--frames", 2, "option \"--frames\" needs a value"},
        {"--bogus x", 2, "unknown option \"--bogus\""},
        {"--screenshot shot.png", 2, "--screenshot takes FRAME:FILE.png, not \"shot.png\""},
        {"--screenshot 3:", 2, "--screenshot takes FRAME:FILE.png"},
    };
    for (const auto& c : cases)
    {
        const RunResult run = RunProgram(temp.Path() / "share", c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << ": " << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << ": " << run.output;
        EXPECT_NE(run.output.find("--audio-out FILE"), std::string::npos) << c.arguments;
    }
}
