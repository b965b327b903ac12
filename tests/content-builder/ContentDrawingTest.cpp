// The "svg" picture source: the palette and lettering check, one element of a drawing, the white silhouette
// and the colour bled under transparent pixels.
#include "ContentData.h"

#include "render/Image.h"
#include "render/ImageStream.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>

using namespace ContentTest;

namespace
{

const std::string kPalette = ReadText(std::string(NEROVANE_SOURCE_DIR) + "/content/style/palette.xml");

/// Two boxes side by side in palette colours: a coral square and a sea box twice as wide as high.
constexpr const char* kBoxes = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 20">
  <rect id="square" x="0" y="0" width="20" height="20" fill="#ef7b62"/>
  <rect id="wide" x="20" y="5" width="20" height="10" fill="#1d6a73"/>
</svg>
)svg";

/// A content folder with the palette and the drawings, and a manifest of the recipes.
class DrawingFolder
{
public:
    DrawingFolder() { temp.Write("style/palette.xml", kPalette); }

    std::pair<int, std::string> Build(const std::string& recipes) const
    {
        temp.Write("manifest.xml", "<content>\n" + recipes + "\n</content>\n");
        return RunBuilder(Manifest(), (temp.Path() / "out" / "data").string());
    }
    std::string Manifest() const { return (temp.Path() / "manifest.xml").string(); }

    /// A built picture as the engine reads it.
    std::unique_ptr<Nerovane::Image> Picture(const std::string& path) const
    {
        auto image = std::make_unique<Nerovane::Image>();
        const std::string bytes = ReadText((temp.Path() / "out" / "data" / path).string());
        Nerovane::BufferImageStream stream(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        EXPECT_TRUE(image->LoadFromStream(stream, path, true));
        return image;
    }

    TestSupport::TempFolder temp;
};

/// R, G, B, A at a point counted from the top-left corner.
std::array<int, 4> At(const std::unique_ptr<Nerovane::Image>& image, std::uint32_t x, std::uint32_t y)
{
    const std::uint8_t* p = image->Row(image->height - 1 - y) + std::size_t(x) * image->BytesPerPixel();
    return {p[0], p[1], p[2], p[3]};
}

} // namespace

TEST(ContentDrawing, OneElementIsDrawnAloneCentredAndItsEdgeColourBleedsUnderTheTransparentPixels)
{
    DrawingFolder folder;
    folder.temp.Write("boxes.svg", kBoxes);
    const auto [status, output] = folder.Build(
        R"svg(<picture out="wide.png" width="16" height="16" svg="boxes.svg" element="wide"/>
           <picture out="plain.png" width="16" height="16" svg="boxes.svg" element="wide" bleed="false"/>
           <picture out="silhouette.png" width="16" height="16" svg="boxes.svg" element="wide" silhouette="true"/>
           <picture out="whole.png" width="16" height="8" svg="boxes.svg"/>)svg");
    ASSERT_EQ(status, 0) << output;

    // The wide box fills the width and the middle half of the height.
    const auto wide = folder.Picture("wide.png");
    EXPECT_EQ(At(wide, 8, 8), (std::array<int, 4>{0x1d, 0x6a, 0x73, 255}));
    EXPECT_EQ(At(wide, 0, 4), (std::array<int, 4>{0x1d, 0x6a, 0x73, 255}));
    EXPECT_EQ(At(wide, 15, 11), (std::array<int, 4>{0x1d, 0x6a, 0x73, 255}));
    // Above and below it: transparent, in the box's colour rather than black.
    EXPECT_EQ(At(wide, 8, 0), (std::array<int, 4>{0x1d, 0x6a, 0x73, 0}));
    EXPECT_EQ(At(wide, 3, 15), (std::array<int, 4>{0x1d, 0x6a, 0x73, 0}));
    EXPECT_EQ(At(folder.Picture("plain.png"), 8, 0), (std::array<int, 4>{0, 0, 0, 0}));

    const auto silhouette = folder.Picture("silhouette.png");
    EXPECT_EQ(At(silhouette, 8, 8), (std::array<int, 4>{255, 255, 255, 255}));
    EXPECT_EQ(At(silhouette, 8, 0), (std::array<int, 4>{255, 255, 255, 0}));

    // Without an element the whole view box is stretched over the picture: the square on the left.
    const auto whole = folder.Picture("whole.png");
    EXPECT_EQ(At(whole, 3, 4), (std::array<int, 4>{0xef, 0x7b, 0x62, 255}));
    EXPECT_EQ(At(whole, 12, 4), (std::array<int, 4>{0x1d, 0x6a, 0x73, 255}));
}

TEST(ContentDrawing, ADrawingOfAnotherShapeThanItsPictureIsRefusedUnlessTheRecipeStretchesIt)
{
    DrawingFolder folder;
    folder.temp.Write("boxes.svg", kBoxes);
    // Kept in proportion, the drawing would sit between empty bands and a net's cells would miss the picture's.
    const auto [refused, message] =
        folder.Build(R"svg(<picture out="square.png" width="16" height="16" svg="boxes.svg"/>)svg");
    EXPECT_EQ(refused, 1);
    EXPECT_NE(message.find(folder.Manifest() + ": recipe 1 <picture out=\"square.png\">: boxes.svg: the drawing "
                                               "is 40 x 20, not of the picture's shape 16 x 16"),
              std::string::npos)
        << message;
    EXPECT_FALSE(std::filesystem::exists(folder.temp.Path() / "out"));

    const auto [status, output] = folder.Build(
        R"svg(<picture out="square.png" width="16" height="16" svg="boxes.svg" stretch="true" bleed="false"/>)svg");
    ASSERT_EQ(status, 0) << output;
    // Stretched, the square fills the left half from top to bottom and the wide box the right half's middle.
    const auto square = folder.Picture("square.png");
    EXPECT_EQ(At(square, 0, 0), (std::array<int, 4>{0xef, 0x7b, 0x62, 255}));
    EXPECT_EQ(At(square, 7, 15), (std::array<int, 4>{0xef, 0x7b, 0x62, 255}));
    EXPECT_EQ(At(square, 12, 8), (std::array<int, 4>{0x1d, 0x6a, 0x73, 255}));
    EXPECT_EQ(At(square, 12, 1), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST(ContentDrawing, ADrawingThatBreaksTheStyleOrCannotBeReadStopsTheBuildNamingItsFileAndLine)
{
    const struct
    {
        const char* body;
        const char* element;
        std::string named;
    } cases[] = {
        {R"svg(<rect width="4" height="4" fill="#123456"/>)svg", "",
         "a.svg: line 3: the colour #123456 is not in the palette"},
        {R"svg(<rect width="4" height="4" style="stroke-width: 2; stroke: #ABC"/>)svg", "",
         "a.svg: line 3: the colour #ABC is not in the palette"},
        {"<style>.a { stop-color: red }</style>", "",
         "a.svg: line 3: the colour \"red\" is not a palette colour"},
        {R"svg(<rect width="4" height="4" fill="rgb(1, 2, 3)"/>)svg", "",
         "a.svg: line 3: the colour \"rgb(1, 2, 3)\""},
        {R"svg(<text x="1" y="3">Pastrino</text>)svg", "", "a.svg: line 3: a <text> element"},
        {R"svg(<rect width="4" height="4" fill="#ef7b62")svg", "",
         "a.svg: cannot read the drawing: XML parse error"},
        {R"svg(<rect id="box" width="4" height="4" fill="#ef7b62"/>)svg", "crate",
         "a.svg: no element has the id \"crate\""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.body);
        DrawingFolder folder;
        folder.temp.Write("a.svg",
                          std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 4 4\">\n") +
                              "<!-- fill=\"#000001\" <text> in a comment is no drawing -->\n" + c.body +
                              "\n</svg>\n");
        const std::string element = *c.element != '\0' ? std::string(" element=\"") + c.element + "\"" : "";
        const auto [status, output] =
            folder.Build("<picture out=\"a.png\" width=\"4\" height=\"4\" svg=\"a.svg\"" + element + "/>");
        EXPECT_EQ(status, 1);
        EXPECT_NE(output.find(folder.Manifest() + ": recipe 1 <picture out=\"a.png\">: " + c.named),
                  std::string::npos)
            << output;
        EXPECT_FALSE(std::filesystem::exists(folder.temp.Path() / "out"));
    }
}

TEST(ContentDrawing, TintsOfPaletteColoursPassAndADrawingNeedsThePalette)
{
    DrawingFolder folder;
    folder.temp.Write("tints.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4 4">
  <defs><linearGradient id="g"><stop offset="0" stop-color="#FFFFFF" stop-opacity="0.4"/></linearGradient></defs>
  <rect width="4" height="4" fill="url(#g)" stroke="#2e2433" stroke-opacity="0.2" fill-rule="evenodd"/>
  <rect width="2" height="2" style="fill:#2e243340;stroke:none"/>
</svg>
)svg");
    const std::string recipe = R"svg(<picture out="a.png" width="4" height="4" svg="tints.svg"/>)svg";
    EXPECT_EQ(folder.Build(recipe).first, 0);

    std::filesystem::remove(folder.temp.Path() / "style" / "palette.xml");
    const auto [status, output] = folder.Build(recipe);
    EXPECT_EQ(status, 1);
    EXPECT_NE(output.find("the content folder has no palette (style/palette.xml)"), std::string::npos)
        << output;
}
