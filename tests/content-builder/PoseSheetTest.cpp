// The pose-sheet recipe: a cut-out character drawn once per frame of a pose into the cells of one picture, in
// the order the engine's atlas animation reads them, and its mistakes stopping the build naming file and part.
#include "ContentData.h"

#include "render/Image.h"
#include "render/ImageStream.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{

using ContentTest::RunBuilder;

/// A character in a cell of 20 x 40 units: a body block with an arm turning about its shoulder (6, 10) and a hand
/// on the arm, which follows it.
std::string Character(const std::string& handPivot = "")
{
    return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 40">
<g data-part="body" data-pivot="10 40"><rect x="14" y="20" width="6" height="4" fill="#c08040"/>
  <g data-part="arm" data-pivot="6 10"><rect x="5" y="10" width="2" height="8" fill="#302020"/>
    <g data-part="hand")" + handPivot + R"(><rect x="4" y="18" width="4" height="4" fill="#40a040"/></g>
  </g>
</g>
</svg>)";
}

std::string Manifest(const std::string& keys)
{
    return R"(<content><pose-sheet out="sheet.png" svg="char.svg" width="80" height="80" net="4 2" frames="8">)" +
           keys + "</pose-sheet></content>";
}

class PoseSheet : public ::testing::Test
{
protected:
    PoseSheet()
    {
        temp.Write("style/palette.xml", R"(<palette><colour name="a" value="#c08040"/><colour name="b" value="#302020"/>)"
                                        R"(<colour name="c" value="#40a040"/></palette>)");
        temp.Write("char.svg", Character());
    }

    std::pair<int, std::string> Build(const std::string& keys)
    {
        temp.Write("manifest.xml", Manifest(keys));
        return RunBuilder((temp.Path() / "manifest.xml").string(), (temp.Path() / "out" / "data").string());
    }

    TestSupport::TempFolder temp;
};

/// R, G, B, A of the sheet at (x, y) from its top-left corner (the engine keeps rows bottom-up).
std::array<int, 4> Pixel(Nerovane::Image& image, int x, int y)
{
    const std::uint8_t* p = image.Row(image.height - 1 - static_cast<std::uint32_t>(y)) + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

} // namespace

TEST_F(PoseSheet, FrameKIsCellKAndEveryPartFollowsItsKeyAndItsParents)
{
    // The body sinks a unit a frame; the arm turns up to the right over the first four frames and stays.
    const auto [status, output] = Build(R"(<key part="body" track="move 0:0,0 7:0,7"/>)"
                                        R"(<key part="arm" track="turn 0:0 4:-90 7:-90"/>)");
    ASSERT_EQ(status, 0) << output;
    std::ifstream file(temp.Path() / "out" / "data" / "sheet.png", std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    Nerovane::BufferImageStream stream(bytes);
    Nerovane::Image image;
    ASSERT_TRUE(image.LoadFromStream(stream, "sheet.png", true));
    ASSERT_EQ(image.width, 80u);
    ASSERT_EQ(image.height, 80u);
    const std::array<int, 4> body{0xc0, 0x80, 0x40, 255};
    const std::array<int, 4> hand{0x40, 0xa0, 0x40, 255};
    for (int k = 0; k < 8; ++k)
    {
        SCOPED_TRACE("frame " + std::to_string(k));
        const int left = (k % 4) * 20;
        const int top = (k / 4) * 40;
        EXPECT_EQ(Pixel(image, left + 17, top + 22 + k), body);
        EXPECT_EQ(Pixel(image, left + 17, top + 26 + k)[3], 0);
        if (k == 0)
        {
            EXPECT_EQ(Pixel(image, left + 6, top + 20), hand);
        }
        if (k < 4)
            continue;
        // A quarter turn about the shoulder takes the hand from below it to its right, riding on the body.
        EXPECT_EQ(Pixel(image, left + 16, top + 10 + k), hand);
        EXPECT_EQ(Pixel(image, left + 6, top + 20 + k)[3], 0);
    }
}

TEST_F(PoseSheet, BadPosesStopTheBuildNamingFileAndPart)
{
    const struct
    {
        std::string keys;
        std::string reason;
    } cases[] = {
        {R"(<key part="tail" track="turn 0:0 7:10"/>)", "\"char.svg\" has no part \"tail\""},
        {R"(<key part="arm" track="turn 0:0 8:10"/>)",
         "the key of the part \"arm\": the turn key \"8:10\" lies beyond the animation's 8 frames"},
        {R"(<key part="hand" track="turn 0:0 7:10"/>)", "\"char.svg\" gives the part \"hand\" no data-pivot"},
        {R"(<key part="hand" track="scale 0:1 7:2"/>)", "\"char.svg\" gives the part \"hand\" no data-pivot"},
        {R"(<key part="arm" track="turn 0:0"/><key part="arm" track="turn 0:9"/>)",
         "the part \"arm\" has two keys"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.keys);
        const auto [status, output] = Build(c.keys);
        EXPECT_EQ(status, 1);
        EXPECT_NE(output.find("recipe 1 <pose-sheet out=\"sheet.png\">: "), std::string::npos) << output;
        EXPECT_NE(output.find(c.reason), std::string::npos) << output;
        EXPECT_FALSE(std::filesystem::exists(temp.Path() / "out"));
    }
    // A pivot is what a turn needs: the same key then builds.
    temp.Write("char.svg", Character(R"( data-pivot="6 20")"));
    EXPECT_EQ(Build(R"(<key part="hand" track="turn 0:0 7:10"/>)").first, 0);
}
