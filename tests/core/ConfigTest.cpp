/*
 * Exercises the console variable store through typed lines, direct value calls, ini files and
 * fields owned by callers, and checks what reaches the settings, the log and the disk. The fixture
 * publishes its message log before a test body runs, so a failed save can be read back through
 * Errors. The disk tests mostly follow one path: execute lines, Save, look at the raw bytes of
 * Game.ini, then Load and compare. Variables registered by a test write straight into its local
 * variables, so those locals serve as the evidence. The video mode parser is tested by itself at
 * the end.
 */
#include "core/Config.h"
#include "core/FileManager.h"
#include "core/MessageManager.h"
#include "platform/FailureInjection.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using Nerovane::Config;
using Nerovane::ConsoleResult;
using Nerovane::ConsoleVariableType;
using Nerovane::FileManager;
using Nerovane::MessageManager;
using TestSupport::TempFolder;

namespace
{

// GoogleTest builds a new fixture object for each test, so the folder and the log are not shared
// between cases.
class ConfigTest : public ::testing::Test
{
protected:
    void SetUp() override { MessageManager::Publish(&log); }
    // Armed failures are not held in the fixture. A test that stops early at an ASSERT would
    // otherwise hand its armed call to the next test.
    void TearDown() override { Platform::FailureInjection::DisarmAll(); }

    // The file name and folder are fixed, so two configs made in one test use the same Game.ini;
    // the second can load what the first saved.
    std::unique_ptr<Config> Make(const std::string& videoMode = "800x600x32", bool forceVideo = false,
                                 bool forceFull = false, bool fullScreen = false)
    {
        return std::make_unique<Config>(videoMode, "Game", temp.DrivePath(), forceVideo, forceFull, fullScreen);
    }
    // Entries of other levels are left out, so a test can count failures without depending on
    // ordinary progress messages.
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> errors;
        for (const auto& entry : log.messages)
            if (entry->level == Nerovane::LevelError)
                errors.push_back(entry->text);
        return errors;
    }

    TempFolder temp;
    MessageManager log{"", "", "Test", false, false};
};

} // namespace

// The rows run in order on one config, so the checks after the loop see the combined effect of the
// whole table.
TEST_F(ConfigTest, EveryKindOfTypedLineGetsItsStatus)
{
    auto config = Make();
    // The starting values differ from the ones expected at the end, so a line that reports Ok
    // without writing its field is caught.
    std::int32_t count = 7;
    float scale = 2.0f;
    std::string label = "none";
    config->RegisterVariable("7", "g_Count", ConsoleVariableType::Int, true, &count);
    config->RegisterVariable("2", "g_scale", ConsoleVariableType::Float, true, &scale);
    config->RegisterVariable("none", "g_label", ConsoleVariableType::String, true, &label);
    struct Case
    {
        std::string line;
        ConsoleResult result;
        const char* name;
    };
    // Backslashes are doubled in these literals: the fourth line really starts with one backslash,
    // which is skipped together with the blanks. Two backslashes after the name start a remark, so
    // "g_count" followed by a remark has no value and leaves the earlier 42 alone. Words after a
    // command such as "exit" are accepted.
    const Case cases[] = {
        {"V_VSYNC 0", ConsoleResult::Ok, "v_vsync"},
        {"v_vsync", ConsoleResult::NoValue, "v_vsync"},
        {"v_vsync    ", ConsoleResult::NoValue, "v_vsync"},
        {"\\  g_count    42", ConsoleResult::Ok, "g_count"},
        {"g_scale 1.5 \\\\ a remark", ConsoleResult::Ok, "g_scale"},
        {"g_label two  words", ConsoleResult::Ok, "g_label"},
        {"g_count \\\\ only a remark", ConsoleResult::NoValue, "g_count"},
        {"exit now please", ConsoleResult::Ok, "exit"},
        {"no_such_variable 3", ConsoleResult::Unknown, "no_such_variable"},
        {"", ConsoleResult::Empty, ""},
        {" \t  ", ConsoleResult::Empty, ""},
        {"\\\\\\", ConsoleResult::Empty, ""},
        {"\\ \\x", ConsoleResult::Unknown, ""},
        {std::string(100000, 'a'), ConsoleResult::Unknown, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line.substr(0, 40));
        // Rows that expect an empty name prove that ExecuteLine overwrites the output even when it
        // finds nothing to run.
        std::string name = "stale";
        EXPECT_EQ(config->ExecuteLine(c.line, &name), c.result);
        // A null name marks the very long line, where the status alone is checked.
        if (c.name != nullptr)
        {
            EXPECT_EQ(name, c.name);
        }
    }
    EXPECT_FALSE(config->settings.vsync);
    EXPECT_EQ(count, 42);
    EXPECT_FLOAT_EQ(scale, 1.5f);
    // The line had two blanks between the words; a run of blanks in a value is reduced to one.
    EXPECT_EQ(label, "two words");
    EXPECT_FALSE(config->IsCommandIdle("exit"));
}

TEST_F(ConfigTest, ValuesParseAndPrintByType)
{
    auto config = Make();
    struct Case
    {
        const char* name;
        const char* typed;
        const char* printed;
    };
    // Text without leading digits counts as 0, so "true" switches a Bool off, while "2" is stored
    // as 1. Parsing stops at the first character that does not fit, giving 16 for "16x". Values
    // out of range end at the type's limit: 1e40 is beyond a float and prints "inf", and
    // 99999999999 becomes 2147483647. A command has no value to print.
    const Case cases[] = {
        {"v_fullscreen", "true", "0"},         {"v_fullscreen", "2", "1"},
        {"v_brightness", "1", "1.000000"},     {"v_brightness", "abc", "0.000000"},
        {"v_gamma", "1e40", "inf"},            {"r_texture_anisotropy", "16x", "16"},
        {"r_texture_anisotropy", "-3", "-3"},  {"r_texture_anisotropy", "99999999999", "2147483647"},
        {"v_mode", "1024x768x16", "1024x768x16"}, {"exit", "1", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " " + c.typed);
        config->SetValue(c.name, c.typed);
        EXPECT_EQ(config->GetValueString(c.name), c.printed);
    }
    // An unknown name gives an empty string instead of an error. The default comes back as the
    // text it was registered with, "1.0", not in the printed form "1.000000".
    EXPECT_EQ(config->GetValueString("missing"), "");
    EXPECT_EQ(config->GetDefaultValue("v_brightness"), "1.0");
}

TEST_F(ConfigTest, OwnVariablesAndDefaults)
{
    auto config = Make("", false, false, true);
    std::vector<std::string> names;
    config->ListVariables(names);
    // The comparison is exact and in alphabetical order, with commands listed among the variables.
    // Adding or renaming a built-in variable means changing this list too.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "c_invert_mouse", "exit", "r_show_faces_edges", "r_show_faces_normals", "r_show_mip_maps",
                         "r_show_octree_nodes", "r_texture_anisotropy", "r_use_mip_mapping", "reset_config",
                         "sc_start_movie_record", "sc_stop_movie_record", "sc_take_screenshot",
                         "sc_take_screenshot_format", "sc_take_screenshot_jpg", "sc_take_screenshot_tga",
                         "v_brightness", "v_contrast", "v_fullscreen", "v_gamma", "v_mode", "v_vsync",
                         "v_window_change_mode"}));
    const auto& s = config->settings;
    // The empty mode passed to Make is replaced by this default, while the full screen argument is
    // taken over as given.
    EXPECT_EQ(s.videoMode, "800x600x32");
    EXPECT_TRUE(s.fullScreen);
    EXPECT_TRUE(s.vsync);
    EXPECT_TRUE(s.useMipMapping);
    EXPECT_EQ(s.textureAnisotropy, 1);
    EXPECT_FLOAT_EQ(s.gamma, 1.0f);
    for (const char* command : {"exit", "reset_config", "v_window_change_mode", "sc_take_screenshot"})
        EXPECT_TRUE(config->IsCommandIdle(command)) << command;
    EXPECT_EQ(config->IniPath(), temp.DrivePath() + "\\Game.ini");
    // With an empty folder the path must be the bare file name, without a leading separator, and
    // an empty game name falls back to "Nerovane".
    EXPECT_EQ(Config("", "", "", false, false, false).IniPath(), "Nerovane.ini");
}

TEST_F(ConfigTest, IniRoundTripKeepsPersistentVariablesAndIgnoresComments)
{
    {
        // The inner block ends the first config before a second one reads the file, so nothing can
        // pass between them except through the disk.
        auto config = Make();
        std::string player = "Ann";
        config->RegisterVariable("Bob", "g_player", ConsoleVariableType::String, true, &player);
        bool transient = true;
        config->RegisterVariable("1", "g_transient", ConsoleVariableType::Bool, false, &transient);
        config->ExecuteLine("v_mode 1280x1024x32");
        config->ExecuteLine("v_brightness 1.25");
        config->ExecuteLine("r_texture_anisotropy 8");
        config->ExecuteLine("g_player Zoe");
        // Unregistering before Save checks that the last value, Zoe, is still written although its
        // field is no longer bound.
        config->UnregisterVariable("g_player");
        config->Save();
    }
    const std::string written = temp.Read("Game.ini");
    EXPECT_NE(written.find("v_brightness 1.250000\r\n"), std::string::npos);
    EXPECT_NE(written.find("g_player Zoe\r\n"), std::string::npos);
    // Variables registered as not persistent and commands must stay out of the file.
    EXPECT_EQ(written.find("g_transient"), std::string::npos);
    EXPECT_EQ(written.find("exit"), std::string::npos);
    // rfind with position 0 can match only at the very start, so this proves that nothing is
    // written ahead of the first variable.
    EXPECT_EQ(written.rfind("c_invert_mouse 0\r\n", 0), 0u);

    // Unlike the console, the ini file uses two slashes for remarks, both on a line of their own
    // and after a value.
    temp.Write("Game.ini", "// written by hand\r\n" + written + "v_vsync 0 // no tearing\r\nlater_var 5\r\nlater_var 6\r\n");
    auto config = Make();
    config->Load();
    EXPECT_EQ(config->settings.videoMode, "1280x1024x32");
    EXPECT_FLOAT_EQ(config->settings.brightness, 1.25f);
    EXPECT_EQ(config->settings.textureAnisotropy, 8);
    EXPECT_FALSE(config->settings.vsync);

    // Lines for names nobody registered yet wait; the first one wins, at registration.
    EXPECT_EQ(config->PendingLines().at("later_var"), "later_var 5");
    std::string player;
    config->RegisterVariable("Bob", "G_PLAYER", ConsoleVariableType::String, true, &player);
    // The stored line beats the default "Bob", and the name matches although it is registered here
    // in upper case.
    EXPECT_EQ(player, "Zoe");
    std::int32_t later = 0;
    config->RegisterVariable("1", "later_var", ConsoleVariableType::Int, true, &later);
    EXPECT_EQ(later, 5);
    // Registration uses up the waiting line, so both g_player and later_var are gone from the
    // pending set.
    EXPECT_TRUE(config->PendingLines().empty());

    // Save writes the file anew from the variables, so remarks added by hand do not survive it.
    config->Save();
    EXPECT_EQ(temp.Read("Game.ini").find("// written"), std::string::npos);
}

// The file disagrees with the command line on mode and full screen. Gamma is never forced, so its
// 1.5 shows that the rest of the file was really loaded.
TEST_F(ConfigTest, ForcedVideoModeAndFullScreenArePutBackAfterLoading)
{
    temp.Write("Game.ini", "v_mode 320x200x8\r\nv_fullscreen 1\r\nv_gamma 1.5\r\n");
    auto forced = Make("1024x768x32", true, true, false);
    forced->Load();
    EXPECT_EQ(forced->settings.videoMode, "1024x768x32");
    EXPECT_FALSE(forced->settings.fullScreen);
    EXPECT_FLOAT_EQ(forced->settings.gamma, 1.5f);

    // The same arguments without the two force flags let the file win.
    auto free = Make("1024x768x32", false, false, false);
    free->Load();
    EXPECT_EQ(free->settings.videoMode, "320x200x8");
    EXPECT_TRUE(free->settings.fullScreen);

    // Forcing an empty mode is no force: the default stands in, and the file's mode is kept.
    auto empty = Make("", true, false, false);
    empty->Load();
    EXPECT_EQ(empty->settings.videoMode, "320x200x8");
}

// One built-in setting, one variable owned by the test and one requested command are changed
// first, because a reset has to cover all three.
TEST_F(ConfigTest, ResetConfigRestoresDefaults)
{
    auto config = Make();
    std::int32_t owned = 3;
    config->RegisterVariable("3", "g_owned", ConsoleVariableType::Int, true, &owned);
    config->ExecuteLine("v_gamma 0.5");
    config->ExecuteLine("g_owned 9");
    config->ExecuteLine("exit");
    EXPECT_EQ(config->ExecuteLine("reset_config"), ConsoleResult::Ok);
    // The results are checked after Update, so the reset may be carried out there instead of
    // inside ExecuteLine. The pending "exit" must be dropped as well, and reset_config must not
    // stay requested.
    config->Update();
    EXPECT_FLOAT_EQ(config->settings.gamma, 1.0f);
    EXPECT_EQ(owned, 3);
    EXPECT_TRUE(config->IsCommandIdle("exit"));
    EXPECT_TRUE(config->IsCommandIdle("reset_config"));
}

TEST_F(ConfigTest, ChangeTrackingLastsOneFrame)
{
    auto config = Make();
    float volume = 0.5f;
    std::string name = "a";
    // The last argument turns change tracking on; g_name is registered without it.
    config->RegisterVariable("0.5", "s_volume", ConsoleVariableType::Float, true, &volume, true);
    config->RegisterVariable("a", "g_name", ConsoleVariableType::String, true, &name);
    EXPECT_TRUE(config->IsChanged("s_volume")); // set at registration
    config->ClearChangedFlags();

    config->Update();
    EXPECT_TRUE(config->IsChanged("s_volume")); // 0 seen last at registration, 0.5 now
    config->ClearChangedFlags();
    // Nothing has moved since the previous Update, so comparing 0.5 with 0.5 must leave the flag
    // clear.
    config->Update();
    EXPECT_FALSE(config->IsChanged("s_volume"));

    // A difference of 0.00005 is treated as no change, which keeps rounding noise from raising the
    // flag, while the step to 0.7 counts.
    volume = 0.50005f;
    config->Update();
    EXPECT_FALSE(config->IsChanged("s_volume"));
    volume = 0.7f;
    name = "b";
    config->Update();
    EXPECT_TRUE(config->IsChanged("s_volume"));
    EXPECT_FALSE(config->IsChanged("g_name")); // untracked
    // The flag lasts until this call, so readers must ask between Update and ClearChangedFlags.
    config->ClearChangedFlags();
    EXPECT_FALSE(config->IsChanged("s_volume"));
}

TEST_F(ConfigTest, UnregisteredValuesAreKeptSavedAndRebound)
{
    auto config = Make();
    // The field lives on the heap so that it can be freed while the config still knows the name.
    auto owned = std::make_unique<std::int32_t>(0);
    config->RegisterVariable("4", "g_level", ConsoleVariableType::Int, true, owned.get(), true);
    config->ExecuteLine("g_level 12");
    config->UnregisterVariable("g_level");
    owned.reset(); // the owner is gone: nothing may touch its field any more

    EXPECT_EQ(config->GetValueString("g_level"), "12");
    EXPECT_EQ(config->GetDefaultValue("g_level"), "4");
    // From here to Save, each call tries to change or inspect the unbound variable. The line is
    // refused, and neither the 14 nor the default 4 may replace the kept 12.
    EXPECT_EQ(config->ExecuteLine("g_level 13"), ConsoleResult::Unknown);
    config->SetValue("g_level", "14");
    config->ResetToDefault("g_level");
    config->Update();
    config->ResetAll();
    EXPECT_FALSE(config->IsChanged("g_level"));
    std::vector<std::string> names;
    config->ListVariables(names);
    EXPECT_EQ(std::count(names.begin(), names.end(), "g_level"), 0);
    config->Save();
    // The file still gets the value held at the moment of unregistering.
    EXPECT_NE(temp.Read("Game.ini").find("g_level 12\r\n"), std::string::npos);

    // Registered again with another default and persistence: bound to the new field with the kept value.
    std::int32_t rebound = 0;
    config->RegisterVariable("99", "g_level", ConsoleVariableType::Int, false, &rebound);
    // The kept 12 beats the new default 99.
    EXPECT_EQ(rebound, 12);
    EXPECT_TRUE(config->IsChanged("g_level"));
    std::int32_t ignored = 5;
    // The name is already bound, so this second registration is ignored: later lines still write
    // to the first field, and the new one keeps its 5.
    config->RegisterVariable("5", "g_level", ConsoleVariableType::Int, true, &ignored);
    config->ExecuteLine("g_level 1");
    EXPECT_EQ(rebound, 1);
    EXPECT_EQ(ignored, 5);
}

TEST_F(ConfigTest, FailedSavesKeepThePreviousIni)
{
    auto config = Make();
    // Enough variables that the file takes more than one buffer write.
    std::vector<std::string> fields(60);
    for (std::size_t i = 0; i < fields.size(); ++i)
        config->RegisterVariable(std::string(20, 'v'), "g_field_" + std::to_string(i), ConsoleVariableType::String,
                                 true, &fields[i]);
    config->Save();
    const std::string previous = temp.Read("Game.ini");
    // The part-way fwrite case needs a second block to fail on, so a file that has become too
    // small stops the test here.
    ASSERT_GT(previous.size(), 2048u);

    // This makes the next save differ from the old file; without it, a wrongly replaced ini would
    // look unchanged.
    config->ExecuteLine("v_mode 1x1x1");
    // These calls stand for writing the data, flushing it to disk, moving the finished file into
    // place and opening it.
    for (const char* call : {"fwrite", "_commit", "MoveFileExA", "fopen"})
    {
        SCOPED_TRACE(call);
        // Clearing the log lets the count below cover this round alone.
        log.ClearMessages();
        if (std::string(call) == "fwrite")
            Platform::FailureInjection::ArmAfter(call, 1, 1); // part-way: the disk fills after the first block
        else
            Platform::FailureInjection::Arm(call, 1);
        config->Save();
        EXPECT_EQ(temp.Read("Game.ini"), previous);
        // This is an ASSERT because the next line reads the first element.
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_NE(Errors()[0].find("Game.ini"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(temp.Path() / "Game.ini.tmp"));
    }
    // Each failure was armed for one call, so the same config can now save, which shows that
    // earlier failures left it usable.
    config->Save();
    EXPECT_NE(temp.Read("Game.ini").find("v_mode 1x1x1\r\n"), std::string::npos);
}

TEST_F(ConfigTest, BadIniFilesFallBackToDefaults)
{
    const std::string garbage("\x00\xFF\x13v_gamma\x00 7\r\n\xFE\xFF\x80\x81", 14);
    // The long row checks that an oversized name does not swallow the line after it, and that a
    // last line without a line end is still read.
    const std::vector<std::string> files = {
        garbage,
        "\xEF\xBB\xBF",
        "\xFF\xFE",
        std::string(200000, 'x') + " 1\r\nv_contrast 0.25",
        "v_contrast 0.25\r\nr_texture_anisotropy 4000000000000\r\nunknown_one\r\n\r\n",
    };
    for (const std::string& bytes : files)
    {
        temp.Write("Game.ini", bytes);
        auto config = Make();
        // No row sets gamma to 0.5, so finding 1.0 afterwards shows that Load goes back to the
        // defaults before applying the file.
        config->ExecuteLine("v_gamma 0.5");
        config->Load();
        EXPECT_FLOAT_EQ(config->settings.gamma, 1.0f);
        EXPECT_TRUE(config->settings.vsync);
        if (bytes.find("v_contrast") != std::string::npos)
        {
            EXPECT_FLOAT_EQ(config->settings.contrast, 0.25f);
        }
    }
    std::filesystem::remove(temp.Path() / "Game.ini");
    auto missing = Make();
    missing->Load();
    EXPECT_EQ(missing->settings.videoMode, "800x600x32");
    // The log is not cleared in this test, so neither the odd files above nor the missing one may
    // have logged an error.
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ConfigTest, LoadAndSaveGoThroughTheFileManager)
{
    FileManager files("", 0, temp.DrivePath(), false);
    FileManager::Publish(&files);
    // The config has no folder of its own. Its bare file name can reach the temporary folder only
    // through the published manager's base folder.
    Config config("640x480x16", "", "", false, false, false);
    config.ExecuteLine("c_invert_mouse 1");
    config.Save();
    EXPECT_NE(temp.Read("Nerovane.ini").find("c_invert_mouse 1\r\n"), std::string::npos);
    // Changing the value after Save means that a Load which does nothing would leave it false.
    config.ExecuteLine("c_invert_mouse 0");
    config.Load();
    EXPECT_TRUE(config.settings.invertMouse);
}

TEST(ParseVideoMode, NeedsTwoSeparators)
{
    struct Case
    {
        const char* text;
        std::uint32_t width, height, bits;
    };
    // Without two separators the whole text is dropped for 640x480x16. With them, each part is
    // read as a number on its own, and letters give 0. A negative width wraps, 4294967296 - 5 =
    // 4294967291, and one that is too large stops at 4294967295. In "1x2x3x4" the third number
    // ends at the extra separator.
    const Case cases[] = {
        {"1024x768x32", 1024, 768, 32},   {"1024X768X16", 1024, 768, 16}, {"1024x768", 640, 480, 16},
        {"", 640, 480, 16},               {"axbxc", 0, 0, 0},             {"x x x", 0, 0, 0},
        {" 800x600x32junk", 800, 600, 32}, {"-5x10x32", 4294967291u, 10, 32},
        {"99999999999x1x1", 4294967295u, 1, 1}, {"1x2x3x4", 1, 2, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Starting from 1 shows that the zeros expected in some rows were really written.
        std::uint32_t width = 1, height = 1, bits = 1;
        Nerovane::ParseVideoMode(c.text, &width, &height, &bits);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(bits, c.bits);
    }
    std::uint32_t width = 0;
    // Outputs the caller does not need may be null.
    Nerovane::ParseVideoMode("320x200x8", &width, nullptr, nullptr);
    EXPECT_EQ(width, 320u);
}
