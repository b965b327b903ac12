#include "GUIFixture.h"

#include <numbers>

namespace
{

using Nerovane::GUIWindow;

class FontManager : public GUITesting::GUIFixture
{
protected:
    FontManager()
    {
        WriteFontFile("f.fnt", GUITesting::ExactFont());
        fonts.LoadFont(1, nullptr, "f.fnt");
    }

    std::unique_ptr<GUIWindow> Make(std::int32_t flags, std::pair<float, float> position,
                                     std::pair<float, float> size)
    {
        return std::make_unique<GUIWindow>(models, nullptr, &fonts, flags, position, size, nullptr, nullptr);
    }

    Nerovane::GUIFontManager fonts{models};
};

TEST_F(FontManager, TextOriginsForEachAlignment)
{
    fonts.GetLoadedFont(1)->size = 20.0f; // "WA" measures 30 x 20
    const auto window = Make(0x1, {10, 100}, {100, 40});
    struct Case
    {
        std::int32_t flags;
        float x;
        float y;
    };
    const Case cases[] = {
        {0, 13, 104},            // the screen position plus the offset, without measuring
        {0x8, 80, 104},          // right: 10 + 100 - 30
        {0x4, 10, 104},          // left
        {0x1, 45, 104},          // centred: 10 + (100 - 30) / 2
        {0x2, 13, 110},          // centred vertically: 100 + (40 - 20) / 2
        {0x10, 13, 120},         // top: 100 + 40 - 20
        {0x20, 13, 100},         // bottom
        {0x1 | 0x4 | 0x8, 45, 104}, // centre wins over left and right
        {0x8 | 0x20, 80, 100},
    };
    for (const Case& c : cases)
    {
        const auto [x, y] = fonts.GetTextOrigin(c.flags, 1, {3, 4}, 0.0f, L"WA", *window);
        EXPECT_EQ(x, c.x) << c.flags;
        EXPECT_EQ(y, c.y) << c.flags;
    }
    EXPECT_EQ(fonts.GetTextOrigin(0x8, 7, {3, 4}, 0.0f, L"WA", *window), (std::pair{0.0f, 0.0f}));

    // A text rectangle 40 high with its corner 5 above the window at y 100; the text is 10 high.
    fonts.GetLoadedFont(1)->size = 10.0f;
    window->textRectOn = true;
    window->textOffset[1] = 5.0f;
    window->textSize[0] = 60.0f;
    window->textSize[1] = 40.0f;
    EXPECT_EQ(fonts.GetTextOrigin(0x2, 1, {0, 0}, 0.0f, L"WA", *window).second, 120.0f);
    EXPECT_EQ(fonts.GetTextOrigin(0x8, 1, {0, 0}, 0.0f, L"WA", *window).first, 55.0f);

    // Turned half a circle, the text runs leftwards and hangs downwards from its origin: right and bottom
    // alignment add its width and height.
    window->textRectOn = false;
    const auto turned = fonts.GetTextOrigin(0x8 | 0x20, 1, {0, 0}, std::numbers::pi_v<float>, L"WA", *window);
    EXPECT_NEAR(turned.first, 110.0f, 1e-4f);
    EXPECT_NEAR(turned.second, 110.0f, 1e-4f);
}

TEST_F(FontManager, OneDrawingCopyPerDepthLivingWhileUsed)
{
    const auto back = Make(0x1 | 0x4, {0, 0}, {10, 10});
    const auto front = Make(0x1 | 0x10, {0, 0}, {10, 10});
    EXPECT_EQ(fonts.GetFont(2, *back), nullptr);
    Nerovane::GUIFont* const atBack = fonts.GetFont(1, *back);
    ASSERT_NE(atBack, nullptr);
    EXPECT_EQ(fonts.GetFont(1, *back), atBack);
    Nerovane::GUIFont* const atFront = fonts.GetFont(1, *front);
    EXPECT_NE(atFront, atBack);
    EXPECT_EQ(atBack->GetSource(), fonts.GetLoadedFont(1));
    EXPECT_FLOAT_EQ(atBack->GetBatch()->GetDepthKey(), -10.005f);
    EXPECT_FLOAT_EQ(atFront->GetBatch()->GetDepthKey(), -30.005f);

    fonts.GetLoadedFont(1)->size = 6.0f; // a copy takes its source's settings when it draws
    atBack->DrawText({0, 0}, 0.0f, {}, L"A");
    EXPECT_EQ(Memory(atBack->GetBatch()).Vertices()[0].y, 6.0f);
    fonts.FinishFrame();
    ASSERT_EQ(fonts.GetDepthCopies().size(), 1u); // the front copy drew nothing
    EXPECT_EQ(fonts.GetFont(1, *back), atBack);
    fonts.FinishFrame();
    EXPECT_TRUE(fonts.GetDepthCopies().empty());
}

TEST_F(FontManager, UnloadingAFontDropsItsCopiesAndLetsTheIdLoadAnew)
{
    WriteFontFile("g.fnt", Formats::FontRecord{201, {{L'Z', 0.0f, 0.0f, 0.5f, 1.0f, 0.5f}}});
    fonts.LoadFont(2, nullptr, "g.fnt");
    const auto window = Make(0x1, {0, 0}, {10, 10});
    fonts.GetFont(1, *window);
    fonts.GetFont(2, *window);
    fonts.UnloadFont(7);
    fonts.UnloadFont(1);
    EXPECT_EQ(fonts.GetLoadedFont(1), nullptr);
    ASSERT_EQ(fonts.GetDepthCopies().size(), 1u);
    EXPECT_EQ(fonts.GetDepthCopies()[0]->GetSource(), fonts.GetLoadedFont(2));
    EXPECT_EQ(fonts.GetFont(1, *window), nullptr);

    // A load of an unloaded id reads the new file.
    EXPECT_NE(fonts.LoadFont(1, nullptr, "g.fnt")->GetGlyph(L'Z'), nullptr);
}

} // namespace
