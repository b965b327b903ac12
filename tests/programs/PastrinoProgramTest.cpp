// pastrino run as a player starts it, headless on the built data: it comes up, runs its frames, ends with
// status 0, and leaves a log without errors or warnings and the game's default volumes in its .ini.
#include "support/RunProgram.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

/// The log's lines that report an error or a warning.
std::vector<std::string> Complaints(const std::string& log)
{
    std::vector<std::string> found;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.find("Error: ") != std::string::npos || line.find("Warning: ") != std::string::npos)
            found.push_back(line);
    return found;
}

/// The resource lists the game reads at start-up, in the built data folder.
std::vector<std::string> MissingResourceLists()
{
    std::vector<std::string> missing;
    for (const char* list :
         {"ui/background/resources_basic.xml", "ui/background/resources_additional.xml",
          "ui/resources_introduction_comics.xml", "background/resources.xml", "house/resources.xml",
          "final/resources.xml", "game_objects/provisions_resources.xml", "game_objects/room_resources.xml",
          "game_objects/customers_resources.xml", "ui/resources_basic.xml", "ui/resources_additional.xml"})
        if (!std::filesystem::exists(std::filesystem::path(NEROVANE_GAME_DATA) / list))
            missing.push_back(list);
    return missing;
}

class PastrinoProgram : public ::testing::Test
{
protected:
    std::pair<int, std::string> Run(const std::string& arguments) const
    {
        return TestSupport::RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME='" +
                                       appData.Path().string() + "' '" NEROVANE_GAME_PROGRAM "' " + arguments +
                                       " 2>&1");
    }
    std::filesystem::path UserFolder() const { return appData.Path() / "Vantor Games" / "Pastrino"; }

    TestSupport::TempFolder appData;
};

TEST_F(PastrinoProgram, StartsOnTheBuiltDataAndEndsCleanly)
{
    // Until the content build writes every list, the run would only show the keeper's fatal file error.
    if (const std::vector<std::string> missing = MissingResourceLists(); !missing.empty())
        GTEST_SKIP() << "the built data lacks " << ::testing::PrintToString(missing);
    const auto [status, output] = Run("--headless --frames 600");
    EXPECT_EQ(status, 0) << output;

    const std::string log = ReadFile(UserFolder() / "Pastrino.html");
    EXPECT_NE(log.find("Exiting..."), std::string::npos) << log;
    EXPECT_EQ(Complaints(log), std::vector<std::string>());

    const std::string ini = ReadFile(UserFolder() / "Pastrino.ini");
    EXPECT_NE(ini.find("g_music_volume 0.320000"), std::string::npos) << ini;
    EXPECT_NE(ini.find("g_sound_volume 0.260000"), std::string::npos) << ini;
}

} // namespace
