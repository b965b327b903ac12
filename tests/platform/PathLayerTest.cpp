/*
 * Checks how Windows-style paths are mapped onto a file system that tells upper from lower case.
 * Resolve takes a path with a drive, a root or neither, matches each component against the names
 * on disk without regard to case, and returns a native path or nothing. OpenFile goes through the
 * same lookup and then opens the result, and MatchesWildcard compares names with patterns on its
 * own. The fixture fills a temporary folder before each test, and the tests reach it through a
 * drive path.
 */
#include "platform/PathLayer.h"
#include "platform/FailureInjection.h"
#include "platform/PathTranslation.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using Platform::PathLayer;
using TestSupport::TempFolder;

namespace
{

// The folder holds both A.txt and a.txt, so these tests need a file system on which the two are
// different files.
class PathLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        temp.Write("Data/Ui/Main.XML", "main");
        temp.Write("Data/A.txt", "upper");
        temp.Write("Data/a.txt", "lower");
        temp.Write("Data/b.TXT", "b");
    }

    // Gives the real path below the temporary folder, spelled as it is on disk, to compare with
    // what Resolve returns.
    std::string Native(const std::string& relative) const { return (temp.Path() / relative).string(); }

    TempFolder temp;
};

} // namespace

TEST_F(PathLayerTest, ResolvesEveryComponentWithoutRegardToCase)
{
    const std::string drive = temp.DrivePath();
    // Doubled and forward slashes count as single separators. The step through "missing\.." works
    // although that folder does not exist, so the dots are taken out by text and not by asking the
    // disk. For A.TXT neither file is an exact match, and A.txt wins because 'A' (65) sorts before
    // 'a' (97).
    const struct
    {
        std::string path;
        std::string expected;
    } cases[] = {
        {drive + "\\data\\ui\\main.xml", "Data/Ui/Main.XML"},
        {drive + "\\DATA\\UI\\MAIN.XML", "Data/Ui/Main.XML"},
        {drive + "/data/ui/Main.xml", "Data/Ui/Main.XML"},
        {drive + "\\\\data\\\\ui\\\\main.xml", "Data/Ui/Main.XML"},
        {drive + "\\data\\missing\\..\\.\\ui\\main.xml", "Data/Ui/Main.XML"},
        // Exact spelling wins; otherwise the smallest name in byte order.
        {drive + "\\data\\a.txt", "Data/a.txt"},
        {drive + "\\data\\A.txt", "Data/A.txt"},
        {drive + "\\data\\A.TXT", "Data/A.txt"},
        {drive + "\\data\\B.txt", "Data/b.TXT"},
        // Missing components keep their spelling, so that they can be created.
        {drive + "\\data\\UI\\New\\File.txt", "Data/Ui/New/File.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathLayer::Resolve(c.path), Native(c.expected)) << c.path;
}

TEST_F(PathLayerTest, RefusesPathsItCannotName)
{
    // Drive Z is the native root in either letter case, and ".." at the root stays there.
    EXPECT_EQ(PathLayer::Resolve("z:\\"), "/");
    EXPECT_EQ(PathLayer::Resolve("Z:\\.."), "/");
    for (const std::string& path :
         {std::string(), std::string("C:\\windows"), std::string("\\\\server\\share\\x"),
          temp.DrivePath() + "\\" + std::string(PathLayer::kMaxPath, 'x')})
        EXPECT_FALSE(PathLayer::Resolve(path).has_value()) << path;
    // The three characters of "Z:\" and kMaxPath - 4 more make kMaxPath - 1, the longest path
    // accepted. One more character reaches kMaxPath and is refused.
    const std::string longest = "Z:\\" + std::string(PathLayer::kMaxPath - 4, 'x');
    EXPECT_TRUE(PathLayer::Resolve(longest).has_value());
    EXPECT_FALSE(PathLayer::Resolve(longest + "x").has_value());
}

TEST_F(PathLayerTest, RelativePathsStartAtTheCurrentFolder)
{
    // The current folder belongs to the whole process, so it is put back for the tests that run
    // after this one.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(temp.Path());
    EXPECT_EQ(PathLayer::Resolve("DATA\\ui\\main.xml"), Native("Data/Ui/Main.XML"));
    EXPECT_EQ(PathLayer::Resolve("\\"), "/");
    std::filesystem::current_path(previous);
}

TEST_F(PathLayerTest, SeesNamesCreatedAndRemovedAfterAScan)
{
    const std::string drive = temp.DrivePath();
    // The first lookup scans the folder; the file created right after must still be found.
    EXPECT_EQ(PathLayer::Resolve(drive + "\\data\\fresh.txt"), Native("Data/fresh.txt"));
    temp.Write("Data/Fresh.TXT", "x");
    EXPECT_EQ(PathLayer::Resolve(drive + "\\data\\fresh.txt"), Native("Data/Fresh.TXT"));
    // A rename that changes only the case must be noticed too, or the old spelling would be
    // returned for a file that no longer has it.
    std::filesystem::rename(temp.Path() / "Data/Fresh.TXT", temp.Path() / "Data/FRESH.txt");
    EXPECT_EQ(PathLayer::Resolve(drive + "\\data\\fresh.txt"), Native("Data/FRESH.txt"));
}

TEST(PathLayerWildcard, FollowsWindowsRules)
{
    // "*.*" also matches a name without a dot, as Windows has it. The last row has no 'b' to find
    // in 200 letters, so a matcher that retried every split of its stars would take far too long
    // to finish.
    const struct
    {
        std::string pattern;
        std::string name;
        bool matches;
    } cases[] = {
        {"*", "anything", true},
        {"*", "", true},
        {"*.pak", "Data.PAK", true},
        {"*.pak", "data.pak.bak", false},
        {"*.*", "noextension", true},
        {"a?c", "ABC", true},
        {"a?c", "ac", false},
        {"*b*b*", "abab", true},
        {"*b*b*", "ab", false},
        {"main.xml", "MAIN.XML", true},
        {"*.prf", "old.prf", true},
        {"x*", "y", false},
        {"*a*a*a*a*a*a*a*b", std::string(200, 'a'), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathLayer::MatchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
}

TEST_F(PathLayerTest, OpensFilesWhateverTheCase)
{
    std::FILE* file = PathLayer::OpenFile((temp.DrivePath() + "\\DATA\\UI\\main.xml").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // Five zeroed bytes for four read ones, so the text stays terminated for the string
    // comparison.
    char text[5] = {};
    EXPECT_EQ(std::fread(text, 1, 4, file), 4u);
    std::fclose(file);
    EXPECT_STREQ(text, "main");

    // No file matches new.txt, so the name is kept as given and the write mode creates it.
    file = PathLayer::OpenFile((temp.DrivePath() + "\\data\\new.txt").c_str(), "wt");
    ASSERT_NE(file, nullptr);
    std::fputs("a\n", file);
    std::fclose(file);
    EXPECT_EQ(temp.Read("Data/new.txt"), "a\n");

    Platform::FailureInjection::Arm("fopen", 1);
    // The file exists, so the null comes from the armed failure. The next call fails because no C
    // drive is mapped.
    EXPECT_EQ(PathLayer::OpenFile((temp.DrivePath() + "\\data\\a.txt").c_str(), "rb"), nullptr);
    EXPECT_EQ(PathLayer::OpenFile("C:\\data\\a.txt", "rb"), nullptr);
}
