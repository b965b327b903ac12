// The engine program run as a user runs it: its log, its sound file, its
// messages on bad options and on folders it cannot write.
#include "support/ReferenceImage.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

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


/// Replaces every "{name}" in `text` by its value.
std::string Filled(std::string text, const std::vector<std::pair<std::string, std::string>>& values)
{
    for (const auto& [name, value] : values)
        for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
            text.replace(at, name.size(), value);
    return text;
}

// An Ogg stream's first page header ("OggS", version 0, begins the stream) and its last (ends it).
const std::string kFirstOggPage("OggS\0\x02", 6);
const std::string kLastOggPage("OggS\0\x04", 6);

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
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
    // Every path below the executable's folder is over-long: such files name nothing, its data included.
    const TestSupport::TempFolder temp;
    const auto deep = temp.Path() / std::string(120, 'a') / std::string(120, 'b') / std::string(40, 'c');
    std::filesystem::create_directories(deep / "data");
    const auto program = deep / "nerovane-host";
    std::filesystem::copy_file(NEROVANE_ENGINE_PROGRAM, program);
    const RunResult alone = RunProgram(temp.Path() / "share", "--frames 2", program.string());
    EXPECT_EQ(alone.status, 1) << alone.output;
    EXPECT_NE(alone.output.find("the data folder was not found"), std::string::npos) << alone.output;
    EXPECT_NE(temp.Read("share/Nerovane/Nerovane Host.html").find("Initialization of File Manager..."),
              std::string::npos);

    // With its data elsewhere it runs.
    const RunResult run =
        RunProgram(temp.Path() / "share", "--frames 2 --base " NEROVANE_BINARY_DIR, program.string());
    EXPECT_EQ(run.status, 0) << run.output;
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

TEST(EngineProgram, OptionsAndMessagesOfBothProgramsSayWhatHappened)
{
    const TestSupport::TempFolder temp;
    temp.Write("empty/readme.txt", "no data here");
    temp.Write("script/readme.txt", "a folder, not a script");
    temp.Write("close.txt", "2 close\n");
    temp.Write("out/readme.txt", "");
    // Runs the command in the background and ends it with SIGTERM once the file $1 appears (or after a minute).
    temp.Write("term-when-shot.sh", R"(shot=$1; shift
"$@" &
program=$!
for i in $(seq 600); do
    kill -0 $program 2>/dev/null && [ ! -e "$shot" ] || break
    sleep 0.1
done
kill -TERM $program 2>/dev/null
wait $program
)");
    std::filesystem::create_directories(temp.Path() / "pictures");
    std::filesystem::copy_file(std::string(NEROVANE_BINARY_DIR) + "/data/textures/crate.dds",
                               temp.Path() / "pictures" / "crate.dds");
    // A display for the runs that open a window; its rows are skipped without Xvfb.
    const Testing::XvfbServer server(640, 480);
    const std::string window = "DISPLAY={display} NEROVANE_BACKEND=sdl SDL_VIDEODRIVER=x11 "
                               "SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 ";
    const struct
    {
        const char* program;
        /// Words before the program: variables set for the run (beyond those of a headless one without a
        /// display), or a command that runs it.
        std::string before;
        const char* arguments;
        int status;
        /// Texts the output holds exactly once.
        std::vector<std::string> said;
        /// Texts it must not hold.
        std::vector<std::string> unsaid;
        /// A text the host's log holds after the run; null: not checked.
        const char* logged = nullptr;
    } cases[] = {
        {"host", "", "--help", 0, {"usage: nerovane-host", "--audio-out FILE", "keys by the engine's names"}, {}},
        {"host", "", "--frames many", 2, {"--frames takes a whole number of frames, not \"many\"", "usage:"}, {}},
        {"host", "", "--frames -3", 2, {"--frames takes a whole number of frames", "usage:"}, {}},
        {"host", "", "--frames 99999999999999999999999", 2, {"--frames takes a whole number of frames"}, {}},
        {"host", "", "--frames", 2, {"option \"--frames\" needs a value", "usage:"}, {}},
        {"host", "", "--bogus x", 2, {"unknown option \"--bogus\"", "usage:"}, {}},
        {"host", "", "--frames 2 --bogus", 2, {"unknown option \"--bogus\""}, {"needs a value"}},
        {"host", "", "--screenshot shot.png", 2, {"--screenshot takes FRAME:FILE.png, not \"shot.png\""}, {}},
        {"host", "", "--screenshot 3:", 2, {"--screenshot takes FRAME:FILE.png"}, {}},
        {"host", "", "--backend foo", 2, {"--backend takes headless or sdl, not \"foo\"", "usage:"}, {"stopped"}},
        {"host", "NEROVANE_BACKEND=bogus", "--frames 1", 2, {"NEROVANE_BACKEND names no backend: \"bogus\""},
         {"stopped"}},
        {"host", "", "--input script", 2, {"\"script\" is a folder, not an input script"}, {"stopped"}},
        {"host", "", "--base {temp}/empty --frames 1", 1,
         {"the data folder was not found: no \"data\" folder and no pack in \"{temp}/empty\""}, {"stopped"}},
        // Zero frames is zero frames, not the headless default.
        {"host", "", "--frames 0", 0, {"stopped after 0 frames"}, {"180", "running the sample scene"}},
        // Runs ended early say so, and promise no pictures they did not take.
        {"host", "", "--headless --exec exit", 0, {"stopped by \"exit\" after 0 frames"}, {"written", "180"}},
        {"host", "", "--input close.txt", 0, {"stopped by closing the window after 2 frames"}, {"exit"}},
        {"host", "", "--frames 3 --screenshot '1:out\\one.png' --screenshot 2:out/two.png", 0,
         {"stopped after 3 frames"}, {"cannot write"}},
        {"host", "", "--frames 2 --screenshot 5:out/five.png", 1,
         {"the run ended before frame 5; \"out/five.png\" was not written", "stopped after 2 frames"}, {}},
        // A signal ends the run in order, whenever it comes. One signal, to the program alone (a second one ends
        // it at once), sent once its first picture is written: its frames are running and its handler installed
        // (a signal before that would end it as any program ends), however long a loaded machine took to start it.
        {"host", "sh term-when-shot.sh out/term.png", "--headless --frames 100000000 --screenshot 1:out/term.png", 0,
         {"stopped by SIGTERM after "}, {"exit", "written"}},
        // The packed file whole: its first Ogg page (the only one that begins the stream) and its last.
        {"host", "", "--print-file data/music/theme.ogg", 0, {kFirstOggPage, kLastOggPage}, {"Fatal"}},
        {"host", "", "--print-file 'data\\music\\theme.ogg'", 0, {kFirstOggPage, kLastOggPage}, {"Fatal"}},
        // A display that cannot be opened: SDL's off-screen driver would run on, showing nothing. No server
        // listens on :977 (Xvfb -displayfd numbers its servers from 0).
        {"host", "NEROVANE_BACKEND= DISPLAY=:977", "--frames 1", 0,
         {"cannot open the display (DISPLAY=:977)", "running headless", "stopped after 1 frames"}, {}},
        {"host", "DISPLAY=:977", "--backend sdl --frames 1", 2, {"cannot open the display (DISPLAY=:977)"},
         {"running headless", "stopped"}},
        {"host", "", "--backend sdl --frames 1", 2, {"cannot open the display (no DISPLAY or WAYLAND_DISPLAY)"},
         {"running headless", "stopped"}},
        // No sound device: one line of the program's, none of the sound library's.
        {"host", window + "SDL_AUDIODRIVER=alsa AUDIODEV=nerovane-no-such-device", "--frames 2", 0,
         {"no audio device could be opened; the program runs silently", "stopped after 2 frames"},
         {"ALSA", "PCM"},
         "Warning: No audio device could be opened: the program runs silently!"},
        {"tool", "", "--help", 0, {"usage: nerovane-tool", "image <file> <out.png>"}, {}},
        {"tool", "", "", 2, {"usage: nerovane-tool"}, {}},
        {"tool", "", "bogus", 2, {"unknown command \"bogus\"", "usage: nerovane-tool"}, {}},
        {"tool", "", "image pictures/crate.dds out/crate.png", 0, {"pictures/crate.dds: 64x64, 32 bits per pixel"},
         {}},
        {"tool", "", "image 'pictures\\crate.dds' 'out\\crate.png'", 0, {"64x64, 32 bits per pixel"}, {}},
        {"tool", "", "pack create 'out\\pictures.pak' pictures", 0, {"1 files"}, {}},
    };
    const std::vector<std::pair<std::string, std::string>> values = {{"{temp}", temp.Path().string()},
                                                                      {"{display}", server.Display()}};
    int skipped = 0;
    for (const auto& c : cases)
    {
        const std::string program = c.program == std::string("host")
                                        ? NEROVANE_ENGINE_PROGRAM
                                        : std::string(NEROVANE_BINARY_DIR) + "/bin/nerovane-tool";
        const std::string arguments = Filled(c.arguments, values);
        const std::string before = Filled(c.before, values);
        SCOPED_TRACE(before + " " + c.program + " " + arguments);
        if (c.before.find("{display}") != std::string::npos && !server.Running())
        {
            ++skipped;
            continue;
        }
        const auto [status, output] = TestSupport::RunCommand(
            "cd " + Quoted(temp.Path().string()) +
            " && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER NEROVANE_BACKEND=headless"
            " XDG_DATA_HOME=" + Quoted((temp.Path() / "share").string()) + " " + before + " " +
            Quoted(program) + " " + arguments);
        const bool text = c.said.front() != kFirstOggPage;
        const std::string shown = text ? output : "(" + std::to_string(output.size()) + " bytes)";
        EXPECT_EQ(status, c.status) << shown;
        for (const std::string& said : c.said)
            EXPECT_EQ(Occurrences(output, Filled(said, values)), 1u) << said << " in:\n" << shown;
        for (const std::string& unsaid : c.unsaid)
            EXPECT_EQ(output.find(unsaid), std::string::npos) << unsaid << " in:\n" << shown;
        if (c.logged != nullptr)
        {
            EXPECT_NE(temp.Read("share/Nerovane/Nerovane Host.html").find(c.logged), std::string::npos);
        }
        // Text meant for the terminal ends its last line.
        EXPECT_TRUE(!text || output.empty() || output.back() == '\n') << output;
    }
    // What the runs claim to have done.
    for (const char* written : {"out/one.png", "out/two.png", "out/crate.png", "out/pictures.pak"})
        EXPECT_TRUE(std::filesystem::is_regular_file(temp.Path() / written)) << written;
    if (skipped > 0)
        GTEST_SKIP() << skipped << " runs on a real display skipped: " << server.Error();
}

TEST(EngineProgram, HelpAndReadmeListTheSameOptionsEventsAndCommands)
{
    std::ifstream file(std::string(NEROVANE_SOURCE_DIR) + "/README.md");
    std::stringstream text;
    text << file.rdbuf();
    const std::string readme = text.str();
    const auto [hostStatus, hostHelp] = TestSupport::RunCommand(Quoted(NEROVANE_ENGINE_PROGRAM) + " --help");
    const auto [toolStatus, toolHelp] =
        TestSupport::RunCommand(Quoted(std::string(NEROVANE_BINARY_DIR) + "/bin/nerovane-tool") + " --help");
    ASSERT_EQ(hostStatus, 0) << hostHelp;
    ASSERT_EQ(toolStatus, 0) << toolHelp;

    // The host's options: each row of the README's table is a line of --help, and the other way round.
    const std::regex readmeOption("\\n\\| `(--[a-z-]+[^`]*)` \\|");
    const std::regex helpOption("\\n  (--[a-z-]+(?: [^ ]+)?) ");
    std::set<std::string> inReadme;
    std::set<std::string> inHelp;
    for (std::sregex_iterator it(readme.begin(), readme.end(), readmeOption), end; it != end; ++it)
        inReadme.insert((*it)[1]);
    for (std::sregex_iterator it(hostHelp.begin(), hostHelp.end(), helpOption), end; it != end; ++it)
        inHelp.insert((*it)[1]);
    EXPECT_FALSE(inReadme.empty());
    EXPECT_EQ(inReadme, inHelp);

    // The events of input scripts, with the engine's key names.
    const std::size_t scripts = readme.find("## Scripted input");
    ASSERT_NE(scripts, std::string::npos);
    const std::string scriptSection = readme.substr(scripts, readme.find("\n## ", scripts + 1) - scripts);
    const std::regex event("\\n\\| (`[a-z][^|]*`) \\|");
    int events = 0;
    for (std::sregex_iterator it(scriptSection.begin(), scriptSection.end(), event), end; it != end;
         ++it, ++events)
    {
        std::string names = (*it)[1];
        names.erase(std::remove(names.begin(), names.end(), '`'), names.end());
        EXPECT_NE(hostHelp.find(names), std::string::npos) << names;
    }
    EXPECT_GT(events, 0);
    for (const char* phrase : {"keys by the engine's names", "A, ENTER, LSHIFT, F1, ~, ] ..."})
        EXPECT_NE(hostHelp.find(phrase), std::string::npos) << phrase;

    // The tool's commands, as the README names them.
    const std::regex commands("`--help` lists the commands: ([a-z, ]+)\\)");
    std::smatch listed;
    ASSERT_TRUE(std::regex_search(readme, listed, commands));
    std::set<std::string> named;
    std::stringstream words(listed[1].str());
    for (std::string word; std::getline(words, word, ',');)
        named.insert(word.substr(word.find_first_not_of(' ')));
    std::set<std::string> helped;
    const std::regex command("\\n  ([a-z]+) ");
    for (std::sregex_iterator it(toolHelp.begin(), toolHelp.end(), command), end; it != end; ++it)
        helped.insert((*it)[1]);
    EXPECT_EQ(named, helped);
}
