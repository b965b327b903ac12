/*
 * Checks how a level list is read from data/levels/levels.xml and how a stored position is brought
 * back inside it. A test writes XML into a temporary folder, calls Load on a small
 * LevelManagerBase subclass and then queries stages, levels and counts, all indexed from zero.
 * Each level element passes through ReadLevel, where the subclass notes its name. A list that
 * cannot be used ends Load with a FatalError and leaves no stages behind.
 */
#include "framework/LevelManagerBase.h"

#include "core/Error.h"
#include "core/FileManager.h"
#include "core/XMLNode.h"
#include "support/CapturedLog.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using GameFramework::LevelEntry;
using GameFramework::LevelManagerBase;
using GameFramework::LevelPosition;
using GameFramework::StageEntry;

namespace
{

/// A level list whose entries remember the element they were read from.
class NamedLevels : public LevelManagerBase
{
public:
    StageEntry* CreateStage() override { return new StageEntry; }
    LevelEntry* CreateLevel() override { return new LevelEntry; }
    void ReadLevel(LevelEntry& level, const GameTools::XMLNode& element) override
    {
        // The base reads the element first, so the override only adds to the normal loading.
        LevelManagerBase::ReadLevel(level, element);
        names.push_back(element.GetName());
    }
    // One flat list over all stages, in reading order.
    std::vector<std::string> names;
};

/// "<levels>" with `counts[i]` level elements in stage i.
std::string LevelsXml(const std::vector<int>& counts)
{
    // The list {3, 2} gives two stages, the first with three levels and the second with two. A
    // count of zero would give a stage without levels, which Load rejects.
    std::string xml = "<levels>";
    for (const int count : counts)
    {
        xml += "<stage>";
        for (int i = 0; i < count; ++i)
            xml += "<day/>";
        xml += "</stage>";
    }
    return xml + "</levels>";
}

class LevelManagerTest : public ::testing::Test
{
protected:
    LevelManagerTest() { Nerovane::FileManager::Publish(&files); }

    void WriteLevels(const std::string& xml) const { temp.Write("data/levels/levels.xml", xml); }

    // Must stay declared before the file manager, whose initialiser asks it for the drive path.
    TestSupport::TempFolder temp;
    Nerovane::FileManager files{"", 0, temp.DrivePath(), false};
    TestSupport::CapturedLog log;
    NamedLevels levels;
};

TEST_F(LevelManagerTest, EveryChildOfLevelsIsAStageAndEveryGrandchildALevel)
{
    WriteLevels("<?xml version=\"1.0\"?>" + LevelsXml({10, 10, 5}));
    levels.Load();
    EXPECT_TRUE(log.Contains("\nLevel Manager: Found 3 stages with 25 levels...")) << log.Text();
    ASSERT_EQ(levels.GetStageCount(), 3);
    for (const int stage : {0, 1, 2})
    {
        // An entry stores its own index, so stage 2 of the list must say 2. The counts 10, 10 and
        // 5 make the 25 in the log line.
        EXPECT_EQ(levels.GetStage(stage).stage, static_cast<std::uint32_t>(stage));
        EXPECT_EQ(static_cast<int>(levels.GetStage(stage).levelCount), levels.GetLevelCount(stage));
    }
    EXPECT_EQ(levels.GetLevelCount(0), 10);
    EXPECT_EQ(levels.GetLevelCount(2), 5);
    EXPECT_EQ(levels.GetLevel(2, 4).stage, 2u);
    EXPECT_EQ(levels.GetLevel(2, 4).level, 4u);
}

TEST_F(LevelManagerTest, NamesPlayNoPartAndTextBetweenElementsIsNoEntry)
{
    // Stage a has two levels, x and y, despite the text around them. Stage b has one, z, because
    // elements nested deeper than a level are not counted.
    WriteLevels("<levels>\n  text <a><x/> more <y>inner</y></a>\n  <b><z><deeper><deepest/></deeper></z></b></levels>");
    levels.Load();
    ASSERT_EQ(levels.GetStageCount(), 2);
    EXPECT_EQ(levels.GetLevelCount(0), 2);
    EXPECT_EQ(levels.GetLevelCount(1), 1);
    EXPECT_EQ(levels.names, (std::vector<std::string>{"x", "y", "z"}));
}

TEST_F(LevelManagerTest, ManyLevelsInOneStage)
{
    WriteLevels(LevelsXml({20000}));
    levels.Load();
    EXPECT_EQ(levels.GetLevelCount(0), 20000);
    EXPECT_EQ(levels.GetLevel(0, 19999).level, 19999u);
}

TEST_F(LevelManagerTest, AListThatCannotBePlayedIsFatal)
{
    const std::string format = LevelManagerBase::kFormatError;
    const struct
    {
        const char* name;
        const char* xml; // null: no file
        // Left empty where only the failure itself matters and its wording is not compared.
        std::string message;
    } cases[] = {
        {"no levels element", "<stages><stage><day/></stage></stages>", format},
        {"no stage", "<levels></levels>", format},
        {"a stage without levels", "<levels><stage><day/></stage><stage/></levels>", format},
        {"malformed", "<levels><stage>", ""},
        {"missing file", nullptr, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        log.Clear();
        // The previous case's file would otherwise still be there, and the missing file case would
        // read the malformed one.
        std::filesystem::remove(temp.Path() / "data/levels/levels.xml");
        if (c.xml != nullptr)
            WriteLevels(c.xml);
        NamedLevels list;
        try
        {
            list.Load();
            // A non-fatal failure, so the checks after the try block still run for this case.
            ADD_FAILURE() << "loaded";
        }
        catch (const Nerovane::FatalError& error)
        {
            if (!c.message.empty())
            {
                EXPECT_EQ(error.message, c.message);
            }
        }
        EXPECT_TRUE(log.Contains("PROGRAM ABORTING: ")) << log.Text();
        EXPECT_FALSE(log.Contains("Level Manager: Found"));
        // No partial list may remain, not even in the third case, where the first stage is valid.
        EXPECT_EQ(list.GetStageCount(), 0);
    }
}

TEST_F(LevelManagerTest, AStoredPositionOutsideTheListComesBackToTheNearestLevel)
{
    WriteLevels(LevelsXml({3, 2}));
    levels.Load();
    // With stages of 3 and 2 levels, {0, 3} stops at {0, 2}. A stage past the end gives the very
    // last level whatever the stored level was, so {2, 0} becomes {1, 1}. A negative stage becomes
    // 0 and keeps its level if that fits, so {-1, 1} becomes {0, 1}. The last row uses the
    // smallest int, written as a subtraction because 2147483648 does not fit an int literal.
    const struct
    {
        LevelPosition stored;
        LevelPosition expected;
    } cases[] = {
        {{0, 0}, {0, 0}},   {{1, 1}, {1, 1}},   {{0, 3}, {0, 2}},  {{1, 7}, {1, 1}},
        {{2, 0}, {1, 1}},   {{99, -5}, {1, 1}}, {{-1, 1}, {0, 1}}, {{0, -4}, {0, 0}},
        {{-2147483647 - 1, 2147483647}, {0, 2}},
    };
    for (const auto& c : cases)
    {
        const LevelPosition clamped = levels.Clamp(c.stored);
        EXPECT_EQ(clamped.stage, c.expected.stage) << c.stored.stage << "," << c.stored.level;
        EXPECT_EQ(clamped.level, c.expected.level) << c.stored.stage << "," << c.stored.level;
    }
    // Asking for the count of a stage outside the list gives zero instead of failing.
    EXPECT_EQ(levels.GetLevelCount(2), 0);
    EXPECT_EQ(levels.GetLevelCount(-1), 0);
}

} // namespace
