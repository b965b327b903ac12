// pastrino-day run as a user runs it: a day played headless by the scripted
// player on the day's fixture café, its pictures written, its summary printed;
// and options it refuses.
#include "support/ReferenceImage.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

std::pair<int, std::string> RunDay(const std::string& arguments)
{
    return TestSupport::RunCommand("NEROVANE_BACKEND=headless '" NEROVANE_DAY_PROGRAM "' " + arguments + " 2>&1");
}

TEST(DayProgram, PlaysADayHeadlessByItselfAndWritesItsPictures)
{
    const TestSupport::TempFolder temp;
    const std::string shot = (temp.Path() / "noon.png").string();
    const auto [status, output] =
        RunDay("--autoplay --seed 7 --days-played 1 --upgrades coffee --screenshot 1500:'" + shot + "'");
    ASSERT_EQ(status, 0) << output;
    EXPECT_NE(output.find("pastrino-day: the day ended in frame "), std::string::npos) << output;
    TestSupport::RgbImage picture;
    ASSERT_TRUE(TestSupport::ReadPng(shot, picture));
    EXPECT_EQ(picture.width, 800);
    EXPECT_EQ(picture.height, 600);
}

TEST(DayProgram, AFewFramesOfAnUnplayedFirstDayWithoutMachines)
{
    const auto [status, output] = RunDay("--frames 40 --days-played 0 --upgrades ''");
    ASSERT_EQ(status, 0) << output;
    EXPECT_NE(output.find("pastrino-day: stopped after 40 frames in the day: 0 customers came, money 0"),
              std::string::npos)
        << output;
}

TEST(DayProgram, RefusesACountThatIsNoNumber)
{
    const auto [status, output] = RunDay("--days-played many");
    EXPECT_EQ(status, 2);
    EXPECT_NE(output.find("pastrino-day: \"many\" is no count"), std::string::npos) << output;
}

} // namespace
