// The build cache: an unchanged build takes every recipe from it, a changed source builds again only what it
// touches (a drawing, a score, the room a machine's sound reads), a damaged entry is built again, and a failing
// build leaves the data folder it had.
#include "ContentData.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace ContentTest;

namespace
{

/// A content folder of two areas: drawings, a material over one of them and a copied document in "art", two
/// plain pictures in "plain"; built with a cache in the folder's "cache".
class CachedFolder
{
public:
    // The tests count on this layout: four recipes in "art" and two in "plain", which make six
    // cache entries. A recipe added here changes the figures they expect.
    CachedFolder()
    {
        // The "svg" pictures need the palette in the content folder: without it the build of a
        // drawing stops with an error.
        temp.Write("style/palette.xml",
                   ReadText(std::string(NEROVANE_SOURCE_DIR) + "/content/style/palette.xml"));
        temp.Write("art/one.svg", Drawing("#ef7b62"));
        temp.Write("art/two.svg", Drawing("#1d6a73"));
        temp.Write("art/list.xml", "<list><item name=\"one\"/></list>\n");
        temp.Write("art/manifest.xml", R"(<content>
  <picture out="art/one.png" width="8" height="8" svg="art/one.svg"/>
  <picture out="art/two.png" width="8" height="8" svg="art/two.svg"/>
  <material out="art/one.srf" blend="alpha"><stage colour="art/one.png"/></material>
  <document out="art/list.xml" source="art/list.xml"/>
</content>
)");
        temp.Write("plain/manifest.xml", R"(<content>
  <picture out="plain/a.png" width="4" height="4"><fill colour="#ff0000"/></picture>
  <picture out="plain/b.png" width="4" height="4"><fill colour="#00ff00"/></picture>
</content>
)");
        temp.Write(
            "manifest.xml",
            "<content><include file=\"art/manifest.xml\"/><include file=\"plain/manifest.xml\"/></content>");
    }

    // Public and static, so that a test can rewrite a drawing in another colour. The colour must
    // be one of the palette or the build fails, and the 8 by 8 view box has the shape of the 8 by
    // 8 pictures, since another shape is refused unless the recipe stretches it.
    static std::string Drawing(const std::string& colour)
    {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 8 8\"><circle cx=\"4\" cy=\"4\" "
               "r=\"3\" "
               "fill=\"" +
               colour + "\"/></svg>\n";
    }

    // The output lies one level down, in "tree/data", and the cache outside "tree", so that a test
    // can list "tree" and see whatever a build left beside the data folder.
    std::pair<int, std::string> Build() const
    {
        return RunBuilder((temp.Path() / "manifest.xml").string(), (temp.Path() / "tree" / "data").string(),
                          "--cache '" + (temp.Path() / "cache").string() + "'");
    }
    // A missing file reads as an empty string, not as an error, so a test that needs the file to
    // exist checks that the text is not empty.
    std::string Built(const std::string& path) const
    {
        return ReadText((temp.Path() / "tree" / "data" / path).string());
    }

    TestSupport::TempFolder temp;
};

/// The figures line of an area: "<area> N recipes (C from the cache)".
std::string Cached(const std::string& area, int recipes, int cached)
{
    std::string name = area;
    // Pads the name with spaces to ten columns; a longer name would be cut to ten.
    name.resize(10, ' ');
    // The count is right-aligned in four columns up to 99: 4 gets three spaces before it, 12 gets
    // two. Cached("plain", 2, 1) ends in "   2 recipes (1 from the cache)".
    return name + " " + std::string(recipes < 10 ? "   " : "  ") + std::to_string(recipes) + " recipes (" +
           std::to_string(cached) + " from the cache)";
}

} // namespace

TEST(ContentCache, AnUnchangedBuildTakesEveryRecipeFromTheCacheAndAChangeBuildsOnlyWhatItTouches)
{
    CachedFolder folder;
    // Not const, because std::tie assigns the result of each later build to the same two names.
    auto [status, output] = folder.Build();
    ASSERT_EQ(status, 0) << output;
    EXPECT_NE(output.find(Cached("art", 4, 0)), std::string::npos) << output;
    const std::string first = folder.Built("art/one.png");

    std::tie(status, output) = folder.Build();
    ASSERT_EQ(status, 0) << output;
    EXPECT_NE(output.find(Cached("art", 4, 4)), std::string::npos) << output;
    EXPECT_NE(output.find(Cached("plain", 2, 2)), std::string::npos) << output;
    EXPECT_EQ(folder.Built("art/one.png"), first);

    // The drawing of one.png changes: its picture, and the material that names that picture, are built again.
    folder.temp.Write("art/one.svg", CachedFolder::Drawing("#5fae6a"));
    std::tie(status, output) = folder.Build();
    ASSERT_EQ(status, 0) << output;
    // The two taken from the cache are two.png and list.xml, whose sources are as they were.
    EXPECT_NE(output.find(Cached("art", 4, 2)), std::string::npos) << output;
    EXPECT_NE(output.find(Cached("plain", 2, 2)), std::string::npos) << output;
    EXPECT_NE(folder.Built("art/one.png"), first);

    // A changed recipe is a new entry; a changed document is built again.
    folder.temp.Write("art/list.xml", "<list><item name=\"two\"/></list>\n");
    // Only the fill of a.png differs. The recipe of b.png keeps its text, so one of the two still
    // comes from the cache although their manifest was rewritten.
    folder.temp.Write("plain/manifest.xml", R"(<content>
  <picture out="plain/a.png" width="4" height="4"><fill colour="#0000ff"/></picture>
  <picture out="plain/b.png" width="4" height="4"><fill colour="#00ff00"/></picture>
</content>
)");
    std::tie(status, output) = folder.Build();
    ASSERT_EQ(status, 0) << output;
    // Measured against the build just before, which already stored the new one.png and its
    // material: only the document is built, three of four are taken.
    EXPECT_NE(output.find(Cached("art", 4, 3)), std::string::npos) << output;
    EXPECT_NE(output.find(Cached("plain", 2, 1)), std::string::npos) << output;
    EXPECT_EQ(folder.Built("art/list.xml"), "<list><item name=\"two\"/></list>\n");
}

TEST(ContentCache, ADamagedEntryIsNamedAndBuiltAgainToTheSameBytes)
{
    CachedFolder folder;
    ASSERT_EQ(folder.Build().first, 0);
    const std::string picture = folder.Built("art/two.png");
    // The paths are gathered once and used in every round: the sources don't change, so the
    // entries are expected under the same names after each rebuild.
    std::vector<std::filesystem::path> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder.temp.Path() / "cache"))
        entries.push_back(entry.path());
    ASSERT_EQ(entries.size(), 6u);

    // "keep" is how many bytes stay from the front, npos for all of them; "flip" is XORed into the
    // middle byte, 0 for no change.
    const struct
    {
        const char* damage;
        std::size_t keep;
        char flip;
    } cases[] = {
        {"cut short", 40, 0},
        {"a byte changed", std::string::npos, 'x'},
        {"emptied", 0, 0},
    };
    // Each round starts from whole entries, because the builds of the round before wrote them
    // again.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.damage);
        for (const std::filesystem::path& entry : entries)
        {
            std::string bytes = ReadText(entry.string());
            if (c.flip != 0)
                bytes[bytes.size() / 2] ^= c.flip;
            // The bytes were read before this truncates the file. The temporary stream closes at
            // the end of the statement, so the damage is on disk before the build starts. Cutting
            // to 40 bytes damages an entry only if it is longer than that.
            std::ofstream(entry, std::ios::binary | std::ios::trunc) << bytes.substr(0, c.keep);
        }
        const auto [status, output] = folder.Build();
        ASSERT_EQ(status, 0) << output;
        for (const std::filesystem::path& entry : entries)
            EXPECT_NE(output.find("the cache entry " + entry.string() + " is damaged; built again"),
                      std::string::npos)
                << output;
        EXPECT_NE(output.find(Cached("art", 4, 0)), std::string::npos) << output;
        EXPECT_EQ(folder.Built("art/two.png"), picture);
        // The entries were written again.
        EXPECT_NE(folder.Build().second.find(Cached("art", 4, 4)), std::string::npos);
    }
}

TEST(ContentCache, AFailingBuildLeavesTheDataFolderItHad)
{
    CachedFolder folder;
    ASSERT_EQ(folder.Build().first, 0);
    folder.temp.Write("art/two.svg",
                      "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect fill=\"#123456\"/></svg>");
    const auto [status, output] = folder.Build();
    EXPECT_EQ(status, 1);
    EXPECT_NE(
        output.find((folder.temp.Path() / "art/manifest.xml").string() +
                    ": recipe 2 <picture out=\"art/two.png\">: art/two.svg: line 1: the colour #123456"),
        std::string::npos)
        << output;
    // Even the picture whose recipe failed is still there from the first build.
    EXPECT_FALSE(folder.Built("art/two.png").empty());
    EXPECT_FALSE(folder.Built("plain/b.png").empty());
    // A working folder left next to "data" would fail here.
    for (const auto& entry : std::filesystem::directory_iterator(folder.temp.Path() / "tree"))
        EXPECT_EQ(entry.path().filename(), "data");
}

TEST(ContentCache, AChangedScoreBuildsOnlyItsTrackAndAChangedRoomOnlyItsMachinesSound)
{
    CachedFolder folder;
    const std::string header = "X:1\nT:tune\nM:3/4\nL:1/8\nQ:1/4=120\nK:C\n%%MIDI program 0\n";
    // Only the animation's time varies between rooms; the mixer's sound recipe gives no length of
    // its own.
    const auto room = [](const char* seconds)
    {
        return std::string("<room day_time=\"60\"><automatic_machines><mixer layer=\"4\"><animations>"
                           "<animation group=\"\" layer=\"lower\" start_frame=\"0\" end_frame=\"9\" time=\"") +
               seconds + "\"/></animations></mixer></automatic_machines></room>\n";
    };
    // In 3/4 with eighths as the unit a bar holds six units, here three notes of two, so each
    // score fills the two bars its recipe names.
    folder.temp.Write("sound/a.abc", header + "c2 e2 g2 | d2 B2 g2 |\n");
    folder.temp.Write("sound/b.abc", header + "e2 g2 c'2 | B2 d2 g2 |\n");
    folder.temp.Write("sound/room.xml", room("0.5"));
    folder.temp.Write("sound/manifest.xml", R"(<content>
  <music out="sound/a.ogg" score="sound/a.abc" loop="true" bars="2"/>
  <music out="sound/b.ogg" score="sound/b.abc" loop="true" bars="2"/>
  <sound out="sound/mixer.wav" room="sound/room.xml" machines="mixer"><note length="1" pitch="A3"/></sound>
  <sound out="sound/tick.wav" length="0.1"><note length="0.05" pitch="A5"/></sound>
</content>
)");
    // Replaces the root manifest of the fixture, so "art" and "plain" are no longer part of the
    // build.
    folder.temp.Write("manifest.xml", "<content><include file=\"sound/manifest.xml\"/></content>");
    auto [status, output] = folder.Build();
    ASSERT_EQ(status, 0) << output;
    EXPECT_NE(output.find(Cached("sound", 4, 0)), std::string::npos) << output;
    const std::string a = folder.Built("sound/a.ogg");
    const std::string b = folder.Built("sound/b.ogg");
    const std::string mixer = folder.Built("sound/mixer.wav");

    folder.temp.Write("sound/b.abc", header + "g2 e2 c2 | B2 d2 g2 |\n");
    std::tie(status, output) = folder.Build();
    ASSERT_EQ(status, 0) << output;
    // Only the track of b.abc is built; the other track and both sounds are taken.
    EXPECT_NE(output.find(Cached("sound", 4, 3)), std::string::npos) << output;
    EXPECT_EQ(folder.Built("sound/a.ogg"), a);
    EXPECT_NE(folder.Built("sound/b.ogg"), b);

    // The machine's animation grows by a tenth of a second: its sound by as many samples of 16 bits.
    folder.temp.Write("sound/room.xml", room("0.6"));
    std::tie(status, output) = folder.Build();
    ASSERT_EQ(status, 0) << output;
    EXPECT_NE(output.find(Cached("sound", 4, 3)), std::string::npos) << output;
    // A tenth of a second is 2205 samples, that is 22050 a second, and at two bytes each the file
    // grows by 4410 bytes.
    EXPECT_EQ(folder.Built("sound/mixer.wav").size(), mixer.size() + 2 * 2205);
}
