// pastrino run as a player starts it, headless on the built data or on a copy of it with one thing changed: a
// later run over a player's saved files shows the maker's logo, then loads, and ends cleanly with the game's
// default volumes; without a sound device it runs the same, silent; a damaged or absent profile list makes a
// first run; data the game cannot start without ends in the "Fatal Error" box, and sound files it can do
// without are logged. Publisher logos in the data come before the maker's, whose jingle starts once with it.
// Played by a script, its menus make, rename, choose and delete profiles, change the volume and the mode, and
// show the best days, and leave the files the project's writers make of the values reached; without a file
// the best days show none; the options keep to their list of modes, put back the defaults, make nothing again
// for an unchanged mode and follow Alt+Enter in their box; the menus are pictured, and the dragged volume is
// heard in the run's sound; the same script run twice gives the same
// screenshots and saved files byte for byte. From the hub, the hidden phrase turns the cheats on and a day's
// pause and menu are pictured, the menu's dragged sound heard and saved; a day left and one restarted through
// their questions, then "F10" through the letters and the results back to the hub, count one day in the saved
// profile; with every rename refused, the day's menu leaves the .ini and the profile as they were. In a real
// window, the window shows the game's icon.
#include "formats/HouseUpgradesWriter.h"
#include "framework/GameBase.h"
#include "formats/JpegWriter.h"
#include "formats/ProfileListWriter.h"
#include "formats/ProfileWriter.h"
#include "support/ChildProcess.h"
#include "support/DataCopy.h"
#include "game/screens/HighScoreTables.h"
#include "support/OggEncoder.h"
#include "support/ProgramScript.h"
#include "support/ReferenceImage.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "support/X11Client.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using TestSupport::DataCopy;

std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string Text(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

/// The HTML log's lines as text, tags left out.
std::vector<std::string> LogLines(const std::string& html)
{
    std::vector<std::string> lines;
    std::string line;
    bool inTag = false;
    for (std::size_t i = 0; i < html.size(); ++i)
    {
        if (html.compare(i, 4, "<BR>") == 0)
        {
            if (!line.empty())
                lines.push_back(line);
            line.clear();
            i += 3;
        }
        else if (html[i] == '<' || html[i] == '>')
            inTag = html[i] == '<';
        else if (!inTag)
            line += html[i];
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

/// The log's lines that report an error or a warning.
std::vector<std::string> Complaints(const std::string& html)
{
    std::vector<std::string> found;
    for (const std::string& line : LogLines(html))
        if (line.starts_with("Error: ") || line.starts_with("Warning: "))
            found.push_back(line);
    return found;
}

/// What a run left: its status, what it wrote on standard error, and its log.
struct Ending
{
    int status = -1;
    std::string errors;
    std::string log;
};

class PastrinoProgram : public ::testing::Test
{
protected:
    Ending Run(const std::string& arguments) const
    {
        Ending ending;
        // Standard error alone, in a subshell that the runner's own redirection cannot undo.
        std::tie(ending.status, ending.errors) = TestSupport::RunCommand(
            "(env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME='" + appData.Path().string() + "' '" NEROVANE_GAME_PROGRAM
            "' " + arguments + " 2>&1 >/dev/null)");
        ending.log = ReadFile(UserFolder() / "Pastrino.html");
        return ending;
    }
    Ending RunOn(const DataCopy& copy, const std::string& arguments) const
    {
        return Run("--base '" + copy.Base().string() + "' " + arguments);
    }

    fs::path UserFolder() const { return appData.Path() / "Vantor Games" / "Pastrino"; }
    fs::path SavedGames() const { return UserFolder() / "default"; }
    std::string Shot(int frame) const { return (shots.Path() / (std::to_string(frame) + ".png")).string(); }

    /// A player's saved files as an earlier run leaves them: Ann's profile, and the list naming her.
    void WriteSavedGames() const
    {
        fs::create_directories(SavedGames() / "profiles");
        std::ofstream(SavedGames() / "profiles" / "ann.prf", std::ios::binary) << Profile();
        std::ofstream(SavedGames() / "profiles.pmf", std::ios::binary) << ProfileList();
    }
    static std::string Profile()
    {
        Formats::ProfileRecord profile;
        profile.name = u"Ann";
        profile.musicVolume = 0.32f;
        profile.soundVolume = 0.26f;
        profile.extra = Formats::WriteProfileGamePart({});
        return Text(Formats::WriteProfile(profile));
    }
    static std::string ProfileList()
    {
        Formats::ProfileListRecord list;
        list.current.text = u"Ann";
        return Text(Formats::WriteProfileList(list));
    }

    TestSupport::TempFolder appData;
    TestSupport::TempFolder shots;
};

/// At 60 frames a second: the maker's logo on screen (1 s) and half faded (2.5 s) over the menu background,
/// which came in behind it; then the loading window at 0 %, about 50 % and 100 %.
constexpr int kLogo = 60;
constexpr int kLogoHalfFaded = 150;
constexpr int kLoadingStarts = 222;
constexpr int kLoadingHalf = 272;
constexpr int kLoadingDone = 323;
constexpr int kStartFrames[] = {kLogo, kLogoHalfFaded, kLoadingStarts, kLoadingHalf, kLoadingDone};

std::string StartPicture(int frame)
{
    return "pastrino_start_" + std::to_string(frame);
}

TEST_F(PastrinoProgram, ALaterRunShowsTheLogoThenLoadsAndEndsCleanly)
{
    WriteSavedGames();
    std::string screenshots;
    for (const int frame : kStartFrames)
        screenshots += " --screenshot " + std::to_string(frame) + ":'" + Shot(frame) + "'";
    const Ending run = Run("--headless --frames 600" + screenshots);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    const std::vector<std::string> lines = LogLines(run.log);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Exiting..."), lines.end()) << run.log;
    EXPECT_EQ(Complaints(run.log), std::vector<std::string>());

    for (const int frame : kStartFrames)
    {
        TestSupport::RgbImage picture;
        ASSERT_TRUE(TestSupport::ReadPng(Shot(frame), picture)) << frame;
        EXPECT_TRUE(TestSupport::MatchesReference("programs", StartPicture(frame),
                                                  TestSupport::EveryFourthPixel(picture), 2));
    }

    const std::string ini = ReadFile(UserFolder() / "Pastrino.ini");
    EXPECT_NE(ini.find("g_music_volume 0.320000"), std::string::npos) << ini;
    EXPECT_NE(ini.find("g_sound_volume 0.260000"), std::string::npos) << ini;
    // Starting changes nothing of the player's.
    EXPECT_EQ(ReadFile(SavedGames() / "profiles" / "ann.prf"), Profile());
    EXPECT_EQ(ReadFile(SavedGames() / "profiles.pmf"), ProfileList());
}

TEST_F(PastrinoProgram, WithoutASoundDeviceTheSameRunIsSilentAndRegistersNoSound)
{
    WriteSavedGames();
    // Sound files a registration would open and complain about: none is opened.
    DataCopy copy;
    copy.Remove("audio/game/cursor_bad.wav");
    copy.Remove("audio/menu/button_click.wav");
    const std::string sound = (shots.Path() / "run.wav").string();
    const Ending run = RunOn(copy, "--headless --frames 600 --fail DirectSoundCreate --audio-out '" + sound +
                                       "' --screenshot " + std::to_string(kLogo) + ":'" + Shot(kLogo) + "'");
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::vector<std::string> lines = LogLines(run.log);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Exiting..."), lines.end()) << run.log;
    EXPECT_EQ(Complaints(run.log), std::vector<std::string>{"Error: Failed to create a device!"});

    // A WAV header and not one sample.
    EXPECT_EQ(fs::file_size(sound), 44u);
    TestSupport::RgbImage picture;
    ASSERT_TRUE(TestSupport::ReadPng(Shot(kLogo), picture));
    EXPECT_TRUE(TestSupport::MatchesReference("programs", StartPicture(kLogo), TestSupport::EveryFourthPixel(picture), 2));
}

/// The comic's resource list is read on a first run only: without it a first run ends fatally, a later run
/// goes on.
TEST_F(PastrinoProgram, ADamagedOrAbsentProfileListMakesAFirstRun)
{
    struct Case
    {
        const char* name;
        std::function<void()> prepare;
        bool firstRun;
    };
    const std::vector<Case> cases{
        {"an intact list", [this] { WriteSavedGames(); }, false},
        {"no saved games", [] {}, true},
        {"a damaged list", [this] {
             WriteSavedGames();
             Formats::ProfileListRecord list;
             list.current.text = u"Ann";
             list.truncatedTo = 9;
             std::ofstream(SavedGames() / "profiles.pmf", std::ios::binary | std::ios::trunc)
                 << Text(Formats::WriteProfileList(list));
         }, true},
    };
    DataCopy copy;
    copy.Remove("ui/resources_introduction_comics.xml");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(appData.Path() / "Vantor Games");
        c.prepare();
        const Ending run = RunOn(copy, "--headless --frames 3");
        if (!c.firstRun)
        {
            EXPECT_EQ(run.status, 0) << run.errors;
            continue;
        }
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.errors, "Fatal Error: Failed to open \"" + copy.DrivePath() +
                                  "\\data\\ui\\resources_introduction_comics.xml\" file\n");
    }
    // The damaged list (the last case) was kept aside.
    EXPECT_TRUE(fs::exists(SavedGames() / "profiles.pmf.bad"));
}

TEST_F(PastrinoProgram, DataTheGameCannotStartWithoutEndsInTheFatalBoxAndACleanEnd)
{
    struct Case
    {
        const char* name;
        std::function<void(const DataCopy&)> change;
        /// The message; "%BASE%" stands for the copy's drive path (`DataCopy::Placed`).
        std::string message;
    };
    const std::vector<Case> cases{
        {"a missing additional resource list",
         [](const DataCopy& copy) { copy.Remove("game_objects/room_resources.xml"); },
         "Failed to open \"%BASE%\\data\\game_objects\\room_resources.xml\" file"},
        {"a missing basic resource list of the base",
         [](const DataCopy& copy) { copy.Remove("ui/resources_basic.xml"); },
         "Failed to open \"%BASE%\\data\\ui\\resources_basic.xml\" file"},
        {"a malformed resource list",
         [](const DataCopy& copy) { copy.Replace("house/resources.xml", "<resources><game_logic></resources>"); },
         "XML format error at line 1: code 2"},
        {"a missing level list", [](const DataCopy& copy) { copy.Remove("levels/levels.xml"); },
         "Failed to open \"%BASE%\\data\\levels\\levels.xml\" file"},
        {"a level list without its stage", [](const DataCopy& copy) { copy.Replace("levels/levels.xml", "<levels/>"); },
         "Incorrect \"data\\levels\\levels.xml\" file format"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DataCopy copy;
        c.change(copy);
        const std::string message = copy.Placed(c.message);
        // Status 1 also says that nothing leaked: the leak checker would have ended the run otherwise.
        const Ending run = RunOn(copy, "--headless --frames 3");
        EXPECT_EQ(run.status, 1) << run.errors;
        EXPECT_EQ(run.errors, "Fatal Error: " + message + "\n");
        const std::vector<std::string> lines = LogLines(run.log);
        EXPECT_NE(std::find(lines.begin(), lines.end(), "PROGRAM ABORTING: " + message), lines.end()) << run.log;
    }
}

TEST_F(PastrinoProgram, ACutHousePlacementsFileEndsInTheFatalBoxOnceLoadingReachesTheHouse)
{
    // A later run: the house scene, and with it the placements, is made as loading ends.
    WriteSavedGames();
    DataCopy copy;
    Formats::HouseUpgradesRecord cut{{{"upgrade_walls", "upgrade_walls", 10.0f, 20.0f}}};
    // Into the first layer name, shorter than the header's size says.
    cut.truncatedTo = 13 + 4 + 1 + 5;
    const std::vector<std::uint8_t> bytes = Formats::WriteHouseUpgrades(cut);
    copy.Replace("house/house_upgrades.hsu", std::string(bytes.begin(), bytes.end()));
    const std::string message = "Incorrect + \"data\\house\\house_upgrades.hsu\" file format";
    const Ending run = RunOn(copy, "--headless --frames " + std::to_string(kLoadingDone + 60));
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_EQ(run.errors, "Fatal Error: " + message + "\n");
    const std::vector<std::string> lines = LogLines(run.log);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "PROGRAM ABORTING: " + message), lines.end()) << run.log;
}

TEST_F(PastrinoProgram, SoundFilesAndWindowDescriptionsItCanDoWithoutAreLoggedAndStartUpGoesOn)
{
    WriteSavedGames();
    struct Case
    {
        const char* name;
        std::function<void(const DataCopy&)> change;
        std::vector<std::string> complaints;
    };
    // An effect or GUI sound is looked for as WAV, then as OGG: a missing one is reported by its OGG name.
    const std::vector<Case> cases{
        {"an effect as OGG in place of its WAV",
         [](const DataCopy& copy) {
             copy.Remove("audio/game/cursor_bad.wav");
             copy.Replace("audio/game/cursor_bad.ogg", Text(TestSupport::EncodeOgg(
                                                            TestSupport::ToneSamples(4410, 1, 22050), 1, 22050)));
         },
         {}},
        {"a missing effect", [](const DataCopy& copy) { copy.Remove("audio/game/cursor_bad.wav"); },
         {"Error: (GameAudio::LoadSound): Failed to open \"%BASE%\\data\\audio\\game\\cursor_bad.ogg\" file!"}},
        {"a missing GUI sound", [](const DataCopy& copy) { copy.Remove("audio/menu/edit_box_print.wav"); },
         {"Error: (Game::LoadResources): Failed to open \"%BASE%\\data\\audio\\menu\\edit_box_print.ogg\" file!"}},
        {"a malformed window description",
         [](const DataCopy& copy) { copy.Replace("ui/windows/main_menu.xml", "<window><"); },
         {"Error: XML format error at line 1: code 14!"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DataCopy copy;
        c.change(copy);
        std::vector<std::string> complaints;
        for (const std::string& line : c.complaints)
            complaints.push_back(copy.Placed(line));
        const Ending run = RunOn(copy, "--headless --frames 3");
        EXPECT_EQ(run.status, 0) << run.errors;
        const std::vector<std::string> lines = LogLines(run.log);
        EXPECT_NE(std::find(lines.begin(), lines.end(), "Exiting..."), lines.end()) << run.log;
        EXPECT_EQ(Complaints(run.log), complaints);
    }
}

TEST_F(PastrinoProgram, InARealWindowTheWindowShowsTheGamesIcon)
{
    const Testing::XvfbServer server(1280, 1024);
    if (!server.Running())
        GTEST_SKIP() << "no X server for the real window: " << server.Error();
    const std::string command = "exec env DISPLAY=" + server.Display() +
                                " NEROVANE_BACKEND=sdl SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy"
                                " SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 XDG_DATA_HOME='" +
                                appData.Path().string() + "' '" NEROVANE_GAME_PROGRAM "' > '" +
                                (shots.Path() / "run.txt").string() + "' 2>&1";
    pid_t game = fork();
    if (game == 0)
    {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto [searched, found] = TestSupport::RunCommand("DISPLAY=" + server.Display() +
                                                           " timeout 300 xdotool search --sync --onlyvisible --name "
                                                           "Pastrino 2>/dev/null");
    std::vector<unsigned long> icon;
    if (searched == 0)
        icon = Testing::X11Client(server.Display()).Icon(std::stoul(found));
    Testing::EndChildProcess(game);
    ASSERT_EQ(searched, 0) << ReadFile(shots.Path() / "run.txt");

    // The data's 64 x 64 picture: a disc, clear in the corners, opaque in the middle.
    ASSERT_GE(icon.size(), 2u + 64u * 64u);
    EXPECT_EQ(icon[0], 64u);
    EXPECT_EQ(icon[1], 64u);
    EXPECT_EQ(icon[2] >> 24, 0u);
    EXPECT_EQ(icon[2 + 32 * 64 + 32] >> 24, 0xFFu);
}

/// GUI points (800 x 600 from the bottom left) of the menus' controls, where their descriptions place them.
struct GuiPoint
{
    double x;
    double y;
};
constexpr GuiPoint kMenuHighScores{400, 315};
constexpr GuiPoint kMenuOptions{400, 253};
constexpr GuiPoint kMenuChangePlayer{400, 191};
constexpr GuiPoint kMenuExit{400, 129};
constexpr GuiPoint kListCreate{560, 382};
constexpr GuiPoint kListRename{560, 328};
constexpr GuiPoint kListDelete{560, 274};
constexpr GuiPoint kListDone{530, 109};
constexpr GuiPoint kListScrollDown{476, 176};
/// The left and right buttons of every dialog: leave, cancel or no; accept, delete or yes.
constexpr GuiPoint kDialogLeft{305, 193};
constexpr GuiPoint kDialogRight{495, 193};
constexpr GuiPoint kOptionsSound{455, 380};
constexpr GuiPoint kOptionsSoundRight{530, 380};
constexpr GuiPoint kOptionsDecreaseMode{376, 230};
constexpr GuiPoint kOptionsIncreaseMode{576, 230};
constexpr GuiPoint kOptionsMusicLeft{380, 330};
constexpr GuiPoint kOptionsFullScreen{420, 280};
constexpr GuiPoint kOptionsDefaults{400, 135};
constexpr GuiPoint kOptionsAccept{545, 135};
constexpr GuiPoint kOptionsCancel{255, 135};
constexpr GuiPoint kHighScoresBack{400, 85};

/// The list's row `row` (0 at the bottom; the current player stands in row 7 at the top).
constexpr GuiPoint ListRow(int row)
{
    return {325, 176 + 34.0 * row};
}

class PastrinoMenus : public PastrinoProgram
{
protected:
    /// The story's flags of a player who has seen every hub dialogue.
    static constexpr std::uint32_t kStoryTold = 0x77F;

    void Click(int frame, GuiPoint point) { script.Click(frame, point.x, point.y); }
    void Move(int frame, GuiPoint point) { script.Move(frame, point.x, point.y); }

    /// Runs the script headless for `frames` frames, with `options` besides.
    Ending RunScript(int frames, const std::string& options = {})
    {
        std::string screenshots;
        for (const auto& [frame, name] : pictures)
            screenshots += " --screenshot " + std::to_string(frame) + ":'" + Shot(frame) + "'";
        return Run("--headless " + options + " --frames " + std::to_string(frames) + " --input '" +
                   script.Write(shots.Path() / "input.txt") + "'" + screenshots);
    }
    /// Asks the next run for a screenshot at `frame`, to be compared (every fourth pixel) with the reference.
    void Picture(int frame, const std::string& name) { pictures.emplace_back(frame, name); }
    /// Asks the next run for a screenshot at `frame` that the test reads itself.
    void Screenshot(int frame) { pictures.emplace_back(frame, std::string()); }
    void ExpectPictures() const
    {
        for (const auto& [frame, name] : pictures)
        {
            if (name.empty())
                continue;
            TestSupport::RgbImage picture;
            ASSERT_TRUE(TestSupport::ReadPng(Shot(frame), picture)) << frame;
            EXPECT_TRUE(TestSupport::MatchesReference("programs", name, TestSupport::EveryFourthPixel(picture), 2));
        }
    }

    /// The options' full-screen box in the screenshot of `frame`, whatever the picture's size.
    std::vector<std::uint8_t> BoxPixels(int frame) const
    {
        TestSupport::RgbImage picture;
        if (!TestSupport::ReadPng(Shot(frame), picture))
            return {};
        constexpr double kLeft = 402, kTop = 298, kSide = 36;
        const auto column = [&picture](double x) { return static_cast<int>(x / 800.0 * picture.width); };
        const auto row = [&picture](double y) { return static_cast<int>((600.0 - y) / 600.0 * picture.height); };
        std::vector<std::uint8_t> pixels;
        for (int y = row(kTop); y < row(kTop - kSide); ++y)
        {
            const auto first = picture.pixels.begin() + 3 * (static_cast<std::ptrdiff_t>(y) * picture.width + column(kLeft));
            pixels.insert(pixels.end(), first, first + 3 * (column(kLeft + kSide) - column(kLeft)));
        }
        return pixels;
    }

    void WriteSaved(const std::string& relative, const std::vector<std::uint8_t>& bytes) const
    {
        fs::create_directories((SavedGames() / relative).parent_path());
        std::ofstream(SavedGames() / relative, std::ios::binary) << Text(bytes);
    }
    static std::vector<std::uint8_t> ListNaming(const std::u16string& current)
    {
        Formats::ProfileListRecord list;
        list.current.text = current;
        return Formats::WriteProfileList(list);
    }
    static Formats::ProfileRecord CafeProfile(const std::u16string& name, float music, float sound)
    {
        Formats::ProfileRecord profile;
        profile.name = name;
        profile.musicVolume = music;
        profile.soundVolume = sound;
        profile.extra = Formats::WriteProfileGamePart({});
        return profile;
    }
    /// The hidden phrase from `frame`, a key every other frame: it is read from keys held down, not from typed
    /// characters.
    void TypeHiddenPhrase(int frame)
    {
        for (const char c : std::string(GameFramework::GameBase::kHiddenPhrase))
        {
            script.Key(frame, c == ' ' ? std::string("SPACE") : std::string(1, static_cast<char>(std::toupper(c))));
            frame += 2;
        }
    }
    /// A returning player whose hub story is told, so the hub opens straight on its buttons: Ann's profile
    /// (her café's part as given) and the list naming her. Returns her record.
    Formats::ProfileRecord WriteReturningPlayer(Formats::ProfileGameRecord cafe = {}) const
    {
        cafe.flags = kStoryTold;
        Formats::ProfileRecord ann = CafeProfile(u"Ann", 0.32f, 0.26f);
        ann.extra = Formats::WriteProfileGamePart(cafe);
        WriteSaved("profiles/ann.prf", Formats::WriteProfile(ann));
        WriteSaved("profiles.pmf", ListNaming(u"Ann"));
        return ann;
    }
    std::vector<std::string> ProfileFiles() const
    {
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(SavedGames() / "profiles"))
            files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        return files;
    }

    TestSupport::ProgramScript script;
    std::vector<std::pair<int, std::string>> pictures;
};

TEST_F(PastrinoMenus, APlayerNamesHimselfThenCreatesRenamesChoosesAndDeletesProfilesAndLeaves)
{
    // Not a first run, but nobody has played yet: the welcome comes after the logos and the loading.
    const std::vector<std::uint8_t> emptyList = ListNaming(u"");
    ASSERT_EQ(emptyList.size(), 20u);
    WriteSaved("profiles.pmf", emptyList);
    script.Screen(1024, 768);
    script.Type(400, "Tess");
    script.Key(412, "ENTER");
    Click(480, kMenuChangePlayer);
    Click(540, kListCreate);
    script.Type(600, "Anna");
    Click(612, kDialogRight);
    Click(690, kListRename);
    script.Key(750, "BACKSPACE");
    script.Type(752, "ie");
    script.Key(762, "ENTER");
    Click(820, ListRow(6));
    Click(830, kListDelete);
    Click(890, kDialogLeft);
    Click(950, kListDelete);
    Click(1010, kDialogRight);
    Click(1070, kListDone);
    Click(1130, kMenuExit);
    Click(1190, kDialogRight);
    // The typed name inside its box, the new profile's and the rename's boxes with their names, the question
    // naming the profile to delete, the exit question.
    Picture(411, "pastrino_welcome_typed");
    Picture(608, "pastrino_new_profile");
    Picture(745, "pastrino_rename_profile");
    Picture(880, "pastrino_delete_question");
    Picture(1180, "pastrino_exit_question");
    const Ending run = RunScript(1300);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(Complaints(run.log), std::vector<std::string>());
    ExpectPictures();

    EXPECT_EQ(ReadFile(SavedGames() / "profiles.pmf"), Text(ListNaming(u"Annie")));
    const std::vector<std::string> files = ProfileFiles();
    ASSERT_EQ(files.size(), 1u);
    // Named after the first name, with digits drawn from the seed the fixed clock gives.
    EXPECT_TRUE(std::regex_match(files[0], std::regex("anna_[0-9]+\\.prf"))) << files[0];
    EXPECT_EQ(ReadFile(SavedGames() / "profiles" / files[0]),
              Text(Formats::WriteProfile(CafeProfile(u"Annie", 0.32f, 0.26f))));
}

TEST_F(PastrinoMenus, TenProfilesScrollAndAClickedRowBecomesCurrentInTheListFile)
{
    for (int i = 0; i < 10; ++i)
    {
        const std::u16string name = u"Cook " + std::u16string(1, static_cast<char16_t>(u'0' + i));
        WriteSaved("profiles/cook" + std::to_string(i) + ".prf",
                   Formats::WriteProfile(CafeProfile(name, 0.32f, 0.26f)));
    }
    WriteSaved("profiles.pmf", ListNaming(u"Cook 0"));
    script.Screen(1024, 768);
    Click(400, kMenuChangePlayer);
    // The list's arrows are reversed: the lower one goes down the list.
    Click(460, kListScrollDown);
    Click(470, kListScrollDown);
    Click(490, ListRow(0));
    // One window at a time over the menu background: the menu half hidden with nothing else on screen, then
    // the list half appeared; the list at positions 0 and 2.
    Picture(408, "pastrino_main_menu_half_hidden");
    Picture(424, "pastrino_profiles_half_shown");
    Picture(455, "pastrino_profiles_scrolled_0");
    Picture(480, "pastrino_profiles_scrolled_2");
    const Ending run = RunScript(520);
    EXPECT_EQ(run.status, 0) << run.errors;
    ExpectPictures();
    EXPECT_EQ(ReadFile(SavedGames() / "profiles.pmf"), Text(ListNaming(u"Cook 9")));
}

TEST_F(PastrinoMenus, TheBestDaysShowAndTheOptionsSaveTheDraggedVolumeAndTheSmallerMode)
{
    WriteSavedGames();
    const std::vector<std::uint8_t> scores = Formats::WriteHighScores(TestSupport::TwelveAndThree());
    WriteSaved("high_scores.hsf", scores);
    script.Screen(1024, 768);
    Click(400, kMenuHighScores);
    Click(460, kHighScoresBack);
    Click(520, kMenuOptions);
    // The sound's scroll dragged to the right, then one mode down and accepted.
    Move(575, kOptionsSound);
    script.Text(576, "button down left");
    Move(578, {490, kOptionsSound.y});
    Move(580, kOptionsSoundRight);
    script.Text(583, "button up left");
    Picture(582, "pastrino_options_dragged");
    Click(590, kOptionsDecreaseMode);
    Click(600, kOptionsAccept);
    // From now on the screen is 800 x 600.
    script.Screen(800, 600);
    Click(660, kMenuExit);
    Click(710, kDialogRight);
    const Ending run = RunScript(800);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(Complaints(run.log), std::vector<std::string>());
    ExpectPictures();

    const std::string ini = ReadFile(UserFolder() / "Pastrino.ini");
    EXPECT_NE(ini.find("v_mode 800x600x32\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("g_music_volume 0.320000\r\n"), std::string::npos) << ini;
    const std::smatch sound = [&ini] {
        std::smatch match;
        std::regex_search(ini, match, std::regex("g_sound_volume ([0-9.]+)\r\n"));
        return match;
    }();
    ASSERT_EQ(sound.size(), 2u) << ini;
    const float volume = std::stof(sound[1].str());
    EXPECT_GT(volume, 0.26f + 0.1f);
    EXPECT_EQ(ReadFile(SavedGames() / "profiles" / "ann.prf"),
              Text(Formats::WriteProfile(CafeProfile(u"Ann", 0.32f, volume))));
    // Looking at the table changes nothing.
    EXPECT_EQ(ReadFile(SavedGames() / "high_scores.hsf"), Text(scores));
}

/// The log's lines that say the display device was made again, as every change of the video mode does.
std::size_t DeviceResets(const std::string& log)
{
    const std::vector<std::string> lines = LogLines(log);
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), "Reseting Direct3D device:"));
}

/// Frames of the options' full-screen box before the first Alt+Enter, after it and after the second.
constexpr int kBoxOn = 428;
constexpr int kBoxOff = 438;
constexpr int kBoxOnAgain = 448;

TEST_F(PastrinoMenus, WithoutAFileTheBestDaysShowNoRecordsAndTheOptionsKeepToTheirModesAndTheBoxFollowsAltEnter)
{
    // Ann's volumes are not the game's: defaults show.
    Formats::ProfileRecord ann = CafeProfile(u"Ann", 0.7f, 0.6f);
    WriteSaved("profiles/ann.prf", Formats::WriteProfile(ann));
    WriteSaved("profiles.pmf", ListNaming(u"Ann"));
    script.Screen(1024, 768);
    // At 20 frames a second.
    Click(200, kMenuHighScores);
    Click(240, kHighScoresBack);
    // At the largest mode, "increase" changes nothing; defaults put back the volumes and full screen after
    // the music and the box were changed; accepted, the mode is the one in use, so nothing is made again.
    Click(280, kMenuOptions);
    Click(310, kOptionsIncreaseMode);
    Click(315, kOptionsMusicLeft);
    Click(320, kOptionsFullScreen);
    Click(325, kOptionsDefaults);
    Click(330, kOptionsAccept);
    // Three steps down from 1024 x 768 stop at 640 x 480; Alt+Enter turns the box off, and once more on again
    // (the window mode changes with it); accepted, the new mode is written and set.
    Click(380, kMenuOptions);
    for (const int frame : {410, 415, 420})
        Click(frame, kOptionsDecreaseMode);
    for (const int frame : {430, 440})
    {
        script.Text(frame, "down LALT");
        script.Text(frame + 1, "down ENTER");
        script.Text(frame + 2, "up ENTER");
        script.Text(frame + 2, "up LALT");
    }
    Click(450, kOptionsAccept);
    script.Screen(640, 480);
    Click(485, kMenuExit);
    Click(510, kDialogRight);
    Picture(232, "pastrino_high_scores_empty");
    for (const int frame : {kBoxOn, kBoxOff, kBoxOnAgain})
        Screenshot(frame);
    const Ending run = RunScript(540, "--frame-step 50");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(Complaints(run.log), std::vector<std::string>());
    ExpectPictures();
    const std::vector<std::uint8_t> on = BoxPixels(kBoxOn);
    ASSERT_FALSE(on.empty());
    EXPECT_NE(BoxPixels(kBoxOff), on);
    EXPECT_EQ(BoxPixels(kBoxOnAgain), on);

    const std::string ini = ReadFile(UserFolder() / "Pastrino.ini");
    EXPECT_NE(ini.find("v_mode 640x480x32\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("v_fullscreen 1\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("g_sound_volume 0.260000\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("g_music_volume 0.320000\r\n"), std::string::npos) << ini;
    EXPECT_EQ(ReadFile(SavedGames() / "profiles" / "ann.prf"),
              Text(Formats::WriteProfile(CafeProfile(u"Ann", 0.32f, 0.26f))));
    // Alt+Enter twice and the new mode: the first accept made nothing again.
    EXPECT_EQ(DeviceResets(run.log), 3u);
}

/// The interleaved 16-bit samples of a WAV file a run wrote (a 44-byte header) and its frames' length.
struct Capture
{
    explicit Capture(const std::string& bytes)
    {
        if (bytes.size() < 44)
            return;
        const auto word = [&bytes](std::size_t at) {
            return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at]) |
                                              static_cast<std::uint8_t>(bytes[at + 1]) << 8);
        };
        channels = static_cast<int>(word(22));
        samplesPerFrame = static_cast<double>(word(24) | word(26) << 16) / 60.0;
        for (std::size_t at = 44; at + 1 < bytes.size(); at += 2)
            samples.push_back(static_cast<std::int16_t>(word(at)));
    }
    /// The loudest sample from the start of frame `first` to the start of frame `end`.
    int Peak(int first, int end) const
    {
        int peak = 0;
        const auto from = static_cast<std::size_t>(first * samplesPerFrame) * channels;
        const auto to = std::min(static_cast<std::size_t>(end * samplesPerFrame) * channels, samples.size());
        for (std::size_t i = from; i < to; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        return peak;
    }

    std::vector<std::int16_t> samples;
    int channels = 1;
    double samplesPerFrame = 0.0;
};

TEST_F(PastrinoMenus, TheDraggedSoundVolumeIsHeardAsItChangesAndCancelPutsTheOpeningVolumeBack)
{
    WriteSavedGames();
    // No music: the run's sound is the screens' own.
    std::ofstream(UserFolder() / "Pastrino.ini", std::ios::binary) << "g_music_volume 0\r\n";
    script.Screen(1024, 768);
    // Each click's pointer arrives long before the press, so the button's hover sound has ended.
    const auto press = [this](int frame, GuiPoint point) {
        Move(frame - 20, point);
        script.Text(frame, "button down left");
        script.Text(frame + 1, "button up left");
    };
    constexpr int kOpen = 420;
    press(kOpen, kMenuOptions);
    // The sound's thumb held and carried to the right a little every few frames.
    constexpr int kHold = 540;
    constexpr int kRelease = 600;
    Move(kHold - 20, kOptionsSound);
    script.Text(kHold, "button down left");
    for (int frame = kHold + 4; frame < kRelease; frame += 4)
        Move(frame, {kOptionsSound.x + (kOptionsSoundRight.x - kOptionsSound.x) * (frame - kHold) / (kRelease - kHold),
                     kOptionsSound.y});
    script.Text(kRelease, "button up left");
    constexpr int kCancel = 680;
    press(kCancel, kOptionsCancel);
    constexpr int kExit = 800;
    press(kExit, kMenuExit);
    press(880, kDialogRight);
    const std::string sound = (shots.Path() / "run.wav").string();
    const Ending run = Run("--headless --frames 960 --audio-out '" + sound + "' --input '" +
                           script.Write(shots.Path() / "input.txt") + "'");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(Complaints(run.log), std::vector<std::string>());

    const Capture capture(ReadFile(sound));
    ASSERT_GT(capture.samplesPerFrame, 0.0);
    // Without a sound the mix stays within a few units of silence.
    constexpr int kQuiet = 8;
    std::ostringstream peaks;
    for (int frame = kOpen; frame < kExit + 10; frame += 4)
        peaks << frame << ":" << capture.Peak(frame, frame + 4) << " ";
    SCOPED_TRACE("peaks by frame: " + peaks.str());
    // The slider's loop sounds while the thumb is held, louder as the volume rises, and stops on release.
    const int early = capture.Peak(kHold + 2, kHold + 12);
    const int late = capture.Peak(kRelease - 10, kRelease);
    EXPECT_GT(early, kQuiet);
    EXPECT_GT(late, early * 3 / 2);
    for (int frame = kHold + 2; frame < kRelease; frame += 4)
        EXPECT_GT(capture.Peak(frame, frame + 4), kQuiet) << frame;
    EXPECT_LE(capture.Peak(kRelease + 4, kCancel - 21), kQuiet);
    // The same click: at the opening volume, at the dragged one, and after cancel at the opening one again.
    const int opening = capture.Peak(kOpen, kOpen + 6);
    EXPECT_GT(opening, kQuiet);
    EXPECT_GT(capture.Peak(kCancel, kCancel + 6), opening * 3 / 2);
    EXPECT_NEAR(capture.Peak(kExit, kExit + 6), opening, kQuiet);

    EXPECT_NE(ReadFile(UserFolder() / "Pastrino.ini").find("g_sound_volume 0.260000\r\n"), std::string::npos);
    EXPECT_EQ(ReadFile(SavedGames() / "profiles" / "ann.prf"), Profile());
}

/// Pictures of the menus as a script walks through them: the main menu, the profile list with the current row
/// and the row under the pointer, the options and the best days.
TEST_F(PastrinoMenus, TheMenusAsAScriptWalksThroughThem)
{
    WriteSavedGames();
    WriteSaved("profiles/bea.prf", Formats::WriteProfile(CafeProfile(u"Bea", 0.32f, 0.26f)));
    WriteSaved("high_scores.hsf", Formats::WriteHighScores(TestSupport::TwelveAndThree()));
    script.Screen(1024, 768);
    Click(460, kMenuChangePlayer);
    Move(520, ListRow(6));
    Click(560, kListDone);
    Click(620, kMenuOptions);
    Click(720, kOptionsCancel);
    Click(780, kMenuHighScores);
    Click(900, kHighScoresBack);
    Click(960, kMenuExit);
    Click(1020, kDialogRight);
    Picture(440, "pastrino_main_menu");
    Picture(550, "pastrino_profiles");
    Picture(710, "pastrino_options");
    Picture(890, "pastrino_high_scores");
    const Ending run = RunScript(1100);
    ASSERT_EQ(run.status, 0) << run.errors;
    ExpectPictures();
}

/// The seconds at which sound starts within the first `seconds`: each run of audible samples after a tenth of a
/// second of silence (or at the beginning).
std::vector<double> Onsets(const Capture& capture, double seconds)
{
    constexpr int kAudible = 64;
    std::vector<double> onsets;
    const double rate = capture.samplesPerFrame * 60.0;
    const auto channels = static_cast<std::size_t>(capture.channels);
    if (channels == 0 || rate <= 0.0)
        return onsets;
    const std::size_t count = std::min(capture.samples.size() / channels, static_cast<std::size_t>(seconds * rate));
    const auto gap = static_cast<std::size_t>(rate / 10.0);
    std::size_t quiet = gap;
    for (std::size_t sample = 0; sample < count; ++sample)
    {
        bool loud = false;
        for (std::size_t c = 0; c < channels; ++c)
            loud = loud || std::abs(capture.samples[sample * channels + c]) > kAudible;
        if (loud && quiet >= gap)
            onsets.push_back(static_cast<double>(sample) / rate);
        quiet = loud ? 0 : quiet + 1;
    }
    return onsets;
}

/// A publisher's logo: one colour over the whole 1024 x 1024 picture.
std::string PlainLogo(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    constexpr std::uint32_t kSide = 1024;
    std::vector<std::uint8_t> pixels;
    pixels.reserve(kSide * kSide * 3);
    for (std::uint32_t i = 0; i < kSide * kSide; ++i)
        pixels.insert(pixels.end(), {red, green, blue});
    return Text(Formats::WriteJpeg({kSide, kSide, 3, pixels.data()}));
}

/// The colour at the middle of a screenshot.
std::array<std::uint8_t, 3> MiddleColour(const std::string& png)
{
    TestSupport::RgbImage picture;
    EXPECT_TRUE(TestSupport::ReadPng(png, picture)) << png;
    if (picture.pixels.empty())
        return {};
    const std::size_t at = (static_cast<std::size_t>(picture.height / 2) * picture.width + picture.width / 2) * 3;
    return {picture.pixels[at], picture.pixels[at + 1], picture.pixels[at + 2]};
}

/// Each logo stays 2 s and fades over 1 s; the maker's jingle (here a plain tone of half a second) starts with
/// the maker's logo, once, and never with a publisher's; without any logo the loading window comes at once, in
/// silence.
TEST_F(PastrinoProgram, TheLogosComeInTurnAndTheJingleStartsOnceWithTheMakersLogo)
{
    struct Case
    {
        const char* name;
        std::vector<int> publishers;
        bool maker;
        /// Where the jingle starts, in seconds; none when negative.
        double jingle;
    };
    const std::vector<Case> cases{
        {"the maker's logo alone", {}, true, 0.0},
        {"publishers 0 and 3 before the maker's", {0, 3}, true, 6.0},
        {"no logo at all", {}, false, -1.0},
    };
    const std::array<std::uint8_t, 3> colours[] = {{200, 30, 30}, {}, {}, {30, 30, 200}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(appData.Path() / "Vantor Games");
        WriteSavedGames();
        // No music: the run's sound is the jingle alone.
        std::ofstream(UserFolder() / "Pastrino.ini", std::ios::binary) << "g_music_volume 0\r\n";
        DataCopy copy;
        copy.Remove("audio/menu/vantor_logo.wav");
        copy.Replace("audio/menu/vantor_logo.ogg",
                     Text(TestSupport::EncodeOgg(TestSupport::ToneSamples(11025, 1, 22050), 1, 22050)));
        fs::create_directories(copy.Data() / "ui" / "textures" / "publishers");
        for (const int publisher : c.publishers)
            copy.Replace("ui/textures/publishers/" + std::to_string(publisher) + "_logo_big.jpg",
                         PlainLogo(colours[publisher][0], colours[publisher][1], colours[publisher][2]));
        if (!c.maker)
            copy.Remove("ui/textures/vantor_logo_big.jpg");
        // One second into each logo's show.
        std::string screenshots;
        for (std::size_t i = 0; i <= c.publishers.size(); ++i)
            screenshots += " --screenshot " + std::to_string(60 + 180 * i) + ":'" + Shot(static_cast<int>(i)) + "'";
        const std::string sound = (shots.Path() / "run.wav").string();
        const double logoSeconds = 3.0 * static_cast<double>(c.publishers.size() + (c.maker ? 1 : 0));
        const Ending run = RunOn(copy, "--headless --frames " + std::to_string(static_cast<int>(logoSeconds * 60) + 90) +
                                           " --audio-out '" + sound + "'" + screenshots);
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(Complaints(run.log), std::vector<std::string>());

        for (std::size_t i = 0; i < c.publishers.size(); ++i)
        {
            const std::array<std::uint8_t, 3> seen = MiddleColour(Shot(static_cast<int>(i)));
            const std::array<std::uint8_t, 3>& colour = colours[c.publishers[i]];
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(seen[k], colour[k], 4) << "logo " << i << " channel " << k;
        }
        const std::vector<double> onsets = Onsets(Capture(ReadFile(sound)), c.maker ? logoSeconds : 1.5);
        if (c.jingle < 0.0)
        {
            EXPECT_EQ(onsets, std::vector<double>());
            TestSupport::RgbImage picture;
            ASSERT_TRUE(TestSupport::ReadPng(Shot(0), picture));
            EXPECT_TRUE(TestSupport::MatchesReference("programs", "pastrino_start_without_logos_60",
                                                      TestSupport::EveryFourthPixel(picture), 2));
            continue;
        }
        ASSERT_EQ(onsets.size(), 1u);
        // The tone's first sample, within the frame the maker's logo first shows.
        EXPECT_GE(onsets[0], c.jingle);
        EXPECT_LT(onsets[0], c.jingle + 1.5 / 60.0);
    }
}

} // namespace

namespace
{

/// Every file below the folder by relative path, with its bytes.
std::map<std::string, std::string> FilesBelow(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = ReadFile(entry.path());
    return files;
}

TEST_F(PastrinoMenus, TheSameScriptTwiceGivesTheSameScreenshotsAndSavedFilesByteForByte)
{
    // Nothing of a headless run may come from the wall clock, addresses or the run before: the welcome, the
    // main menu under the pointer, the profile list and a new profile's dialog, and the files named from the
    // random digits.
    script.Screen(1024, 768);
    script.Type(400, "Tess");
    script.Key(412, "ENTER");
    Move(440, kMenuOptions);
    Click(480, kMenuChangePlayer);
    Click(540, kListCreate);
    script.Type(600, "Anna");
    Click(612, kDialogRight);
    const std::string input = script.Write(shots.Path() / "input.txt");
    std::vector<std::map<std::string, std::string>> runs;
    for (const char* name : {"first", "second"})
    {
        fs::remove_all(UserFolder());
        WriteSaved("profiles.pmf", ListNaming(u""));
        const fs::path pictures = shots.Path() / name;
        fs::create_directories(pictures);
        std::string screenshots;
        for (const int frame : {120, 300, 460, 560, 640})
            screenshots += " --screenshot " + std::to_string(frame) + ":'" +
                           (pictures / (std::to_string(frame) + ".png")).string() + "'";
        const Ending run = Run("--headless --frames 660 --input '" + input + "'" + screenshots);
        ASSERT_EQ(run.status, 0) << run.errors;
        std::map<std::string, std::string> files = FilesBelow(pictures);
        for (auto& [relative, bytes] : FilesBelow(SavedGames()))
            files["saved/" + relative] = std::move(bytes);
        ASSERT_TRUE(files.contains("640.png") && files.contains("saved/profiles.pmf")) << name;
        runs.push_back(std::move(files));
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (const auto& [relative, bytes] : runs[0])
        EXPECT_TRUE(runs[1].contains(relative) && runs[1].at(relative) == bytes) << relative << " differs";
}

} // namespace

/// At 20 frames a second (--frame-step 50): Ann's "play" from the main menu, the hub, the hidden phrase typed
/// key by key and the console closed again, the hub's "play", then in the day the pause (deaf to its keys) and
/// its button, the day's menu with the sound scroll dragged, and its resume.
constexpr GuiPoint kMenuStart{400, 377};
constexpr GuiPoint kHubPlay{668, 50};
constexpr GuiPoint kPauseResume{400, 193};
constexpr GuiPoint kDayMenuResume{545, 145};
constexpr GuiPoint kDayMenuSound{455, 360};
constexpr GuiPoint kDayMenuSoundRight{530, 360};
constexpr int kDayHoldSound = 480;
constexpr int kDayReleaseSound = 504;

TEST_F(PastrinoMenus, TheHubsPhraseThenADaysPauseAndMenuWhoseDraggedSoundIsHeardAndSaved)
{
    const Formats::ProfileRecord ann = WriteReturningPlayer();
    // No music: while the day stands still under its menu, the capture holds the menu's own sounds.
    std::ofstream(UserFolder() / "Pastrino.ini", std::ios::binary) << "g_music_volume 0\r\n";
    script.Screen(1024, 768);
    Click(250, kMenuStart);
    TypeHiddenPhrase(285);
    script.Key(330, "~");
    Click(350, kHubPlay);
    script.Key(390, "P");
    // Its own keys do not take the pause away: it is still there in the picture after them.
    int frame = 395;
    for (const char* key : {"P", "SPACE", "ESCAPE"})
        script.Key(frame += 4, key);
    Click(420, kPauseResume);
    script.Key(450, "ESCAPE");
    Move(kDayHoldSound - 5, kDayMenuSound);
    script.Text(kDayHoldSound, "button down left");
    for (int at = kDayHoldSound + 2; at < kDayReleaseSound; at += 2)
        Move(at, {kDayMenuSound.x + (kDayMenuSoundRight.x - kDayMenuSound.x) * (at - kDayHoldSound) /
                                        (kDayReleaseSound - kDayHoldSound),
                  kDayMenuSound.y});
    script.Text(kDayReleaseSound, "button up left");
    Click(520, kDayMenuResume);
    const std::vector<std::pair<int, std::string>> pictures{
        {280, "pastrino_hub"}, {418, "pastrino_day_pause"}, {470, "pastrino_day_menu"}, {540, "pastrino_day"}};
    std::string screenshots;
    for (const auto& [at, name] : pictures)
        screenshots += " --screenshot " + std::to_string(at) + ":'" + Shot(at) + "'";
    const std::string sound = (shots.Path() / "run.wav").string();
    const Ending run = Run("--headless --frame-step 50 --frames 560 --audio-out '" + sound + "' --input '" +
                           script.Write(shots.Path() / "input.txt") + "'" + screenshots);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(Complaints(run.log), std::vector<std::string>());
    const std::vector<std::string> lines = LogLines(run.log);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "- \"F10\" - day complete"), lines.end());
    for (const auto& [at, name] : pictures)
    {
        TestSupport::RgbImage picture;
        ASSERT_TRUE(TestSupport::ReadPng(Shot(at), picture)) << at;
        EXPECT_TRUE(TestSupport::MatchesReference("programs", name, TestSupport::EveryFourthPixel(picture), 2));
    }

    // The capture counts frames at 60 a second: three of them to one of this run's.
    const Capture capture(ReadFile(sound));
    const auto peak = [&capture](int first, int end) { return capture.Peak(first * 3, end * 3); };
    constexpr int kQuiet = 8;
    std::ostringstream peaks;
    for (int at = kDayHoldSound - 10; at < kDayReleaseSound + 10; at += 2)
        peaks << at << ":" << peak(at, at + 2) << " ";
    SCOPED_TRACE("peaks by frame: " + peaks.str());
    // The slider's loop while the thumb is held, louder as the volume rises; silence once it is let go.
    EXPECT_LE(peak(kDayHoldSound - 4, kDayHoldSound), kQuiet);
    for (int at = kDayHoldSound; at < kDayReleaseSound; at += 2)
        EXPECT_GT(peak(at, at + 2), kQuiet) << at;
    EXPECT_GT(peak(kDayReleaseSound - 4, kDayReleaseSound), peak(kDayHoldSound, kDayHoldSound + 4) * 5 / 4);
    EXPECT_LE(peak(kDayReleaseSound, kDayReleaseSound + 10), kQuiet);

    const std::string ini = ReadFile(UserFolder() / "Pastrino.ini");
    EXPECT_NE(ini.find("g_music_volume 0.000000\r\n"), std::string::npos) << ini;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(ini, match, std::regex("g_sound_volume ([0-9.]+)\r\n"))) << ini;
    const float volume = std::stof(match[1].str());
    EXPECT_GT(volume, 0.26f + 0.3f);
    Formats::ProfileRecord saved = ann;
    saved.musicVolume = 0.0f;
    saved.soundVolume = volume;
    // The day marks the tutorial's first hint as seen.
    saved.tutorialFlags = 1;
    EXPECT_EQ(ReadFile(SavedGames() / "profiles" / "ann.prf"), Text(Formats::WriteProfile(saved)));
}

/// At 10 frames a second (--frame-step 100), from Ann's "play" in the main menu: the hidden phrase at the hub,
/// a day whose menu's questions are answered "no" and then left through its question, the main menu and the hub
/// again, a second day restarted through its question, and the restarted day ended by "F10": its letters, its
/// results, and the hub after them.
constexpr GuiPoint kDayMenuLeave{255, 145};
constexpr GuiPoint kDayMenuRestart{400, 145};
constexpr GuiPoint kResultsContinue{400, 113};

/// Where the writer puts the first result's time in the profile's file.
std::size_t ResultTimeOffset(Formats::ProfileRecord record)
{
    record.results.at(0).time = 0.0f;
    const std::vector<std::uint8_t> zero = Formats::WriteProfile(record);
    record.results[0].time = 1.0f;
    const std::vector<std::uint8_t> one = Formats::WriteProfile(record);
    const auto differs = std::mismatch(zero.begin(), zero.end(), one.begin()).first;
    // 1.0f is 00 00 80 3F little endian: its first byte apart from 0.0f's is its third.
    return static_cast<std::size_t>(differs - zero.begin()) - 2;
}

TEST_F(PastrinoMenus, ADayLeftAndOneRestartedThroughTheirQuestionsThenF10GivesTheLettersTheResultsAndTheHub)
{
    const Formats::ProfileRecord ann = WriteReturningPlayer();
    script.Screen(1024, 768);
    Click(165, kMenuStart);
    TypeHiddenPhrase(190);
    script.Key(219, "~");
    Click(234, kHubPlay);
    // Each question's "no" gives the menu back; then the day is left.
    script.Key(259, "ESCAPE");
    Click(274, kDayMenuLeave);
    Click(289, kDialogLeft);
    Click(304, kDayMenuRestart);
    Click(319, kDialogLeft);
    Click(334, kDayMenuLeave);
    Click(349, kDialogRight);
    Click(379, kMenuStart);
    Click(409, kHubPlay);
    script.Key(434, "ESCAPE");
    Click(449, kDayMenuRestart);
    Click(464, kDialogRight);
    // Half a second after "yes" the day starts again; "F10" before its first customer can come in, as on a
    // first day a waiting customer never leaves.
    script.Key(477, "F10");
    Click(594, kResultsContinue);
    Picture(285, "pastrino_day_leave_question");
    Picture(375, "pastrino_main_menu_after_a_day");
    Picture(460, "pastrino_day_restart_question");
    Picture(520, "pastrino_day_letters");
    Picture(590, "pastrino_day_results");
    Picture(625, "pastrino_hub_after_a_day");
    const Ending run = RunScript(630, "--frame-step 100");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(Complaints(run.log), std::vector<std::string>());
    ExpectPictures();

    // One day counted: neither the day left nor the one restarted. The day ends in the mood's daily fall, as the
    // house is still to build; the next day is the stage's second, with the won day's result; the day marks the
    // tutorial's first hint as seen.
    Formats::ProfileGameRecord cafe;
    cafe.flags = kStoryTold;
    cafe.days = 1;
    cafe.mood = 0.5f - 0.05f;
    Formats::ProfileRecord saved = ann;
    saved.extra = Formats::WriteProfileGamePart(cafe);
    saved.level = 1;
    saved.furthestLevel = 1;
    saved.gameInProgress = 1;
    saved.tutorialFlags = 1;
    saved.results = {{0, 0, 0, 0.0f}};
    const std::string file = ReadFile(SavedGames() / "profiles" / "ann.prf");
    // The result's time is the day's clock as the day was won, the one figure the run alone decides.
    const std::size_t timeAt = ResultTimeOffset(saved);
    ASSERT_EQ(file.size(), Formats::WriteProfile(saved).size());
    std::memcpy(&saved.results[0].time, file.data() + timeAt, sizeof(float));
    EXPECT_GT(saved.results[0].time, 150.0f);
    EXPECT_EQ(file, Text(Formats::WriteProfile(saved)));
}

/// With every rename refused, the volumes dragged in the day's menu reach neither file: the .ini and the .prf
/// stay as they were, byte for byte, and the day goes on.
TEST_F(PastrinoMenus, WhenTheDiskRefusesTheWritesTheDaysMenuLeavesBothFilesAsTheyWere)
{
    const std::string profile = Text(Formats::WriteProfile(WriteReturningPlayer()));
    const std::string ini = "g_music_volume 0.5\r\n";
    std::ofstream(UserFolder() / "Pastrino.ini", std::ios::binary) << ini;
    script.Screen(1024, 768);
    Click(165, kMenuStart);
    Click(234, kHubPlay);
    script.Key(259, "ESCAPE");
    Move(274, kDayMenuSound);
    script.Text(276, "button down left");
    Move(278, {490, kDayMenuSound.y});
    Move(280, kDayMenuSoundRight);
    script.Text(282, "button up left");
    Click(292, kDayMenuResume);
    const Ending run = RunScript(310, "--frame-step 100 --fail MoveFileExA");
    ASSERT_EQ(run.status, 0) << run.errors;
    // The .ini's refused writes are logged, once as the menu hides and once at the end; the profile's are
    // dropped quietly.
    const std::vector<std::string> complaints = Complaints(run.log);
    EXPECT_EQ(complaints.size(), 2u);
    for (const std::string& line : complaints)
        EXPECT_TRUE(line.starts_with("Error: Failed to write ") && line.ends_with("\\Pastrino.ini\" file!")) << line;
    EXPECT_EQ(ReadFile(UserFolder() / "Pastrino.ini"), ini);
    EXPECT_EQ(ReadFile(SavedGames() / "profiles" / "ann.prf"), profile);
}

namespace
{

/// At 20 frames a second: Ann, back from the shop with her first machine, comes to the hub from the main menu;
/// the first machine's dialogue is saved before its first line shows and clicked through pair by pair.
constexpr int kStoryStart = 250;
constexpr int kStoryClicks[] = {310, 350, 390};
/// The first pair of lines fully shown.
constexpr int kStoryFirstPair = 305;
/// A frame between the first click and the second pair.
constexpr int kStoryCut = 330;
constexpr GuiPoint kHubUpgrade{668, 104};

class PastrinoStory : public PastrinoMenus
{
protected:
    static Formats::ProfileRecord Ann(std::uint32_t flags)
    {
        Formats::ProfileGameRecord cafe;
        cafe.flags = flags;
        cafe.days = 3;
        cafe.upgrades.push_back({"coffee"});
        Formats::ProfileRecord ann = CafeProfile(u"Ann", 0.32f, 0.26f);
        ann.mode = 1;
        ann.tutorialFlags = -1;
        ann.extra = Formats::WriteProfileGamePart(cafe);
        return ann;
    }
    std::string SavedProfile() const { return ReadFile(SavedGames() / "profiles" / "ann.prf"); }
};

TEST_F(PastrinoStory, TheFirstMachinesDialogueIsClickedThroughAndARunCutInItsMiddleDoesNotTellItAgain)
{
    WriteSaved("profiles/ann.prf", Formats::WriteProfile(Ann(0x7)));
    WriteSaved("profiles.pmf", ListNaming(u"Ann"));
    script.Screen(1024, 768);
    Click(kStoryStart, kMenuStart);
    for (const int at : kStoryClicks)
        Click(at, {400, 300});
    const std::string told = Text(Formats::WriteProfile(Ann(0x17)));
    Picture(kStoryFirstPair, "pastrino_story_first_pair");
    Picture(385, "pastrino_story_last_pair");
    Ending run = RunScript(440, "--frame-step 50");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(Complaints(run.log), std::vector<std::string>());
    EXPECT_EQ(SavedProfile(), told);
    ExpectPictures();

    // The same run ended in the middle of the dialogue, then started again: the hub tells nothing, so its
    // buttons take clicks at once. While a dialogue runs every one is disabled; "upgrade" pressed for the first
    // time saves its flag on the way to the mechanic.
    WriteSaved("profiles/ann.prf", Formats::WriteProfile(Ann(0x7)));
    run = Run("--headless --frame-step 50 --frames " + std::to_string(kStoryCut) + " --input '" +
              (shots.Path() / "input.txt").string() + "'");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(SavedProfile(), told);
    TestSupport::ProgramScript again;
    again.Screen(1024, 768);
    again.Click(kStoryStart, kMenuStart.x, kMenuStart.y);
    again.Click(kStoryFirstPair, kHubUpgrade.x, kHubUpgrade.y);
    run = Run("--headless --frame-step 50 --frames " + std::to_string(kStoryFirstPair + 10) + " --input '" +
              again.Write(shots.Path() / "again.txt") + "'");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(SavedProfile(), Text(Formats::WriteProfile(Ann(0x1F))));
}

} // namespace
