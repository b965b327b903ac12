// Text tables merged from the key files each area keeps, read back as the game reads them.
#include "BuiltTree.h"
#include "ContentData.h"

#include "support/TempFolder.h"
#include "tools/GUITextTool.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using ContentTest::Build;
using ContentTest::BuiltTree;

// Both tests use this manifest and differ in the contents of the two key files. One recipe writes
// two tables from the same sources.
constexpr const char* kManifest = R"(<content>
  <text-table out="ui/texts/texts.xml" default-out="ui/texts/default_texts.xml">
    <source file="common.xml"/>
    <source file="house.xml"/>
  </text-table>
</content>
)";

// The two files share the area "common" without sharing a key, so merging has to go by the full
// path of a key, not by its top element.
TEST(ContentTextTables, AreaKeyFilesMergeIntoBothTablesWithEveryKeyResolving)
{
    TestSupport::TempFolder temp;
    temp.Write("manifest.xml", kManifest);
    temp.Write("common.xml", R"(<texts>
  <game_title><en text="Pastrino"/></game_title>
  <common><back><en text="Back"/></back></common>
</texts>
)");
    // The quote text holds double quotes inside a single-quoted attribute, so it checks that the
    // builder writes them in a form the game reads back unchanged.
    temp.Write("house.xml", R"(<texts>
  <common><quote><en text='Say "cake"'/></quote></common>
  <build><girl_my_money><en text="I have %MONEY%."/></girl_my_money></build>
</texts>
)");
    std::string output;
    ASSERT_TRUE(Build(temp.Path() / "manifest.xml", temp.Path() / "tree" / "data", output)) << output;
    // Compared as raw text: the default table must be the same file, not just hold the same keys.
    EXPECT_EQ(ContentTest::ReadText((temp.Path() / "tree/data/ui/texts/texts.xml").string()),
              ContentTest::ReadText((temp.Path() / "tree/data/ui/texts/default_texts.xml").string()));

    BuiltTree built(temp.Path() / "tree");
    const GUITools::GUITextTool texts("en");
    EXPECT_EQ(texts.GetText("game_title"), L"Pastrino");
    // The key is the path of element names below the root, joined by slashes; the language element
    // is not part of it.
    EXPECT_EQ(texts.GetText("common/back"), L"Back");
    EXPECT_EQ(texts.GetText("common/quote"), L"Say \"cake\"");
    EXPECT_EQ(texts.GetText("build/girl_my_money"), L"I have %MONEY%.");
    EXPECT_EQ(built.Errors(), "");
}

TEST(ContentTextTables, ABrokenKeyFileStopsTheBuildNamingItsFile)
{
    struct Case
    {
        const char* house;
        // The last case breaks off inside a tag, so its expected message stops after the file name
        // and leaves the parser's wording open.
        const char* message;
    };
    const Case cases[] = {
        {"<texts><common><back><en text=\"Go back\"/></back></common></texts>",
         "the key \"common/back\" in \"en\" is in both \"common.xml\" and \"house.xml\""},
        {"<texts><!-- the girl's lines --><build/></texts>", "\"house.xml\": line 1: a comment holds a quote"},
        {"<texts><build><girl_hello/></build></texts>", "\"house.xml\": the key \"build/girl_hello\" holds no text"},
        {"<house><build><en text=\"Hi\"/></build></house>", "\"house.xml\" is no texts document"},
        {"<texts><build><en text=\"Hi\"", "\"house.xml\": "},
    };
    for (const Case& c : cases)
    {
        // A new folder for each case, so the check for an absent data folder cannot be upset by an
        // earlier one.
        TestSupport::TempFolder temp;
        temp.Write("manifest.xml", kManifest);
        // This file is sound in every case; its "common/back" is there for the first case to
        // repeat.
        temp.Write("common.xml", "<texts><common><back><en text=\"Back\"/></back></common></texts>");
        temp.Write("house.xml", c.house);
        std::string output;
        EXPECT_FALSE(Build(temp.Path() / "manifest.xml", temp.Path() / "tree" / "data", output)) << c.house;
        // Besides the file at fault, the output must name the recipe that was being built.
        EXPECT_NE(output.find("<text-table out=\"ui/texts/texts.xml\">"), std::string::npos) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        EXPECT_FALSE(std::filesystem::exists(temp.Path() / "tree" / "data")) << c.house;
    }
}

} // namespace
