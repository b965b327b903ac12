// The day's floating texts on the fake clock of 1/32 s frames, seen in the
// drawn frames: block glyphs over grey, so every text pixel is brighter than
// the background.
#include "HeadlessEngine.h"
#include "game/simulation/Finances.h"
#include "game/simulation/GUIGameLogicText.h"
#include "game/simulation/GUIGameLogicTextManager.h"
#include "support/CustomerFixture.h"
#include "tools/GUIFontTool.h"
#include "tools/GUITextTool.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace
{

using Pastrino::GUIGameLogicTextManager;
using TestSupport::CustomerFixture;

/// The rectangle of pixels brighter than the grey background, in GUI units (y up from the bottom row).
struct Ink
{
    int left = 0;
    int right = 0;
    int bottom = 0;
    int top = 0;
    int brightest = 0;

    // Both edges are inclusive pixel indices, so one is added before halving: pixels 399 and 400
    // give the centre 400.0.
    float CentreX() const { return (left + right + 1) * 0.5f; }
    float CentreY() const { return (bottom + top + 1) * 0.5f; }
};

// Scans rows from fromRow up to but not including toRow, counted from the top, and answers nothing
// when no pixel is bright enough. The default end is the headless window's height; toRow must not
// exceed the image's.
std::optional<Ink> FindInk(const TestSupport::RgbImage& image, int fromRow = 0, int toRow = 600)
{
    std::optional<Ink> ink;
    for (int row = fromRow; row < toRow; ++row)
        for (int x = 0; x < image.width; ++x)
        {
            const int red = static_cast<int>(image.At(x, row) >> 16 & 0xFF);
            // The 0.5 grey comes out near 128, so 130 leaves room for rounding yet still catches
            // text at 5 % opacity, about 134.
            if (red <= 130)
                continue;
            const int y = image.height - 1 - row;
            // The first bright pixel seeds the rectangle; starting from the zero defaults would
            // pin left and bottom at 0 through std::min.
            if (!ink)
                ink = Ink{x, x, y, y, red};
            ink->left = std::min(ink->left, x);
            ink->right = std::max(ink->right, x);
            ink->bottom = std::min(ink->bottom, y);
            ink->top = std::max(ink->top, y);
            ink->brightest = std::max(ink->brightest, red);
        }
    return ink;
}

class FloatingTexts : public ::testing::Test
{
protected:
    /// The tables read from the fixture's files, the manager over a top-level window, and one frame so that
    /// the next one's step is 1/32 s.
    void Start(bool withTip = true)
    {
        // The files must be on disk before the font and text tools are built, and the manager
        // comes last because it takes both.
        CustomerFixture::WriteFonts(headless.base.Path() / "data", withTip);
        CustomerFixture::WriteTexts(headless.base.Path() / "data");
        fonts = std::make_unique<GUITools::GUIFontTool>("en");
        texts = std::make_unique<GUITools::GUITextTool>("en");
        manager = std::make_unique<GUIGameLogicTextManager>(nullptr, *texts, *fonts);
        headless.ClearToGrey();
        Frame();
    }

    TestSupport::RgbImage Frame()
    {
        // The manager is updated between the engine's update and EndFrame, so the returned picture
        // shows the texts at their new age.
        headless.engine.Update();
        if (manager)
            manager->Update();
        headless.engine.EndFrame();
        return TestSupport::LastFrameImage(headless.session, 1);
    }

    // Members are destroyed in reverse order: the manager goes before the tools it was given, and
    // the engine outlives them all.
    SimulationTest::HeadlessEngine headless{Testing::ThirtyTwoFrames()};
    std::unique_ptr<GUITools::GUIFontTool> fonts;
    std::unique_ptr<GUITools::GUITextTool> texts;
    std::unique_ptr<GUIGameLogicTextManager> manager;
};

TEST(Finances, StartEmpty)
{
    const Pastrino::Finances finances;
    EXPECT_EQ(finances.money, 0);
    EXPECT_EQ(finances.tips, 0);
}

TEST_F(FloatingTexts, MoneyReplacesEveryMarkInAnyCaseAndAnEmptyTextHasNoLine)
{
    Start();
    manager->ShowMoney(25, {100.0f, 100.0f});
    // An empty string still makes an entry, only one without lines, and the closing newline of the
    // next text adds no third line.
    manager->AddText(L"", {100.0f, 100.0f});
    manager->AddText(L"a\nb\n", {100.0f, 100.0f});
    ASSERT_EQ(manager->GetTexts().size(), 3u);
    EXPECT_EQ(manager->GetTexts()[0]->GetLines(), std::vector<std::wstring>{L"+25"});
    EXPECT_TRUE(manager->GetTexts()[1]->GetLines().empty());
    EXPECT_EQ(manager->GetTexts()[2]->GetLines(), (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_EQ(manager->GetTextWindow()->GetOrder(), GUIGameLogicTextManager::kLayerOrder);
}

TEST_F(FloatingTexts, AMoneyTextPopsRisesFadesAndIsGoneAfterOnePointNineFiveSeconds)
{
    Start();
    manager->ShowMoney(21, {400.0f, 300.0f});
    constexpr float kHeight = CustomerFixture::kTipSize;
    constexpr float kGlyph = kHeight * CustomerFixture::kGlyphAspect;
    // 63 frames are 1.96875 s, the first step past 1.95; at frame 62, 1.9375 s, the text must
    // still be listed.
    for (int frame = 1; frame <= 63; ++frame)
    {
        SCOPED_TRACE(frame);
        const TestSupport::RgbImage image = Frame();
        const float age = static_cast<float>(frame) / 32.0f;
        if (frame == 63)
        {
            EXPECT_TRUE(manager->GetTexts().empty());
            EXPECT_FALSE(FindInk(image));
            continue;
        }
        ASSERT_EQ(manager->GetTexts().size(), 1u);
        // Opaque for 1.2 s, then a linear fade over 0.75 s: frame 51, at 1.59375 s, gives 1 -
        // 0.39375 / 0.75 = 0.475.
        const float alpha = age <= 1.2f ? 1.0f : 1.0f - (age - 1.2f) / 0.75f;
        // The last frames are too faint to tell from the background.
        if (alpha < 0.05f)
            continue;
        const std::optional<Ink> ink = FindInk(image);
        ASSERT_TRUE(ink);
        // "+21": three glyphs at scale 5 min(age, 0.2), centred on the anchor, rising 35 a second after the pop.
        const float scale = 5.0f * std::min(age, 0.2f);
        const float rise = age <= 0.2f ? 0.0f : 35.0f * (age - 0.2f);
        EXPECT_NEAR(ink->right - ink->left + 1, 3.0f * kGlyph * scale, 1.5f);
        EXPECT_NEAR(ink->top - ink->bottom + 1, kHeight * scale, 1.5f);
        EXPECT_NEAR(ink->CentreX(), 400.0f, 1.0f);
        EXPECT_NEAR(ink->CentreY(), 300.0f + rise, 1.0f);
        // White blended over grey 128 is 255 alpha + 128 (1 - alpha), about 188 at alpha 0.475.
        EXPECT_NEAR(ink->brightest, 128.0f + 127.0f * alpha, 3.0f);
    }
}

TEST_F(FloatingTexts, TwoLinesStackFirstAboveSecondBothCentredOnTheAnchor)
{
    Start();
    manager->AddText(L"AAAA\nBB", {300.0f, 200.0f});
    TestSupport::RgbImage image;
    // Eight frames are 0.25 s, past the 0.2 s pop, so the glyphs have reached full size.
    for (int frame = 0; frame < 8; ++frame)
        image = Frame();
    const std::optional<Ink> both = FindInk(image);
    ASSERT_TRUE(both);
    // Turns the centre back into a row from the top: 201.75 is cut to 201 and becomes row 398.
    // That row is left out of both searches, so neither half picks up the other's pixels at the
    // seam.
    const int middleRow = image.height - 1 - static_cast<int>(both->CentreY());
    const std::optional<Ink> upper = FindInk(image, 0, middleRow);
    const std::optional<Ink> lower = FindInk(image, middleRow + 1, image.height);
    ASSERT_TRUE(upper && lower);
    constexpr float kGlyph = CustomerFixture::kTipSize * CustomerFixture::kGlyphAspect;
    EXPECT_NEAR(upper->right - upper->left + 1, 4.0f * kGlyph, 1.0f);
    EXPECT_NEAR(lower->right - lower->left + 1, 2.0f * kGlyph, 1.0f);
    EXPECT_NEAR(upper->CentreX(), 300.0f, 1.0f);
    EXPECT_NEAR(lower->CentreX(), 300.0f, 1.0f);
    // At age 0.25 the pair has risen 1.75 units above its centre on the anchor.
    EXPECT_NEAR(both->CentreY(), 201.75f, 1.0f);
    EXPECT_NEAR(upper->bottom, 201.75f, 1.0f);
}

TEST_F(FloatingTexts, WithoutTheTipFontNothingIsDrawn)
{
    Start(false);
    EXPECT_EQ(manager->GetFontId(), -1);
    manager->ShowMoney(13, {400.0f, 300.0f});
    for (int frame = 0; frame < 10; ++frame)
        EXPECT_FALSE(FindInk(Frame()));
    // Ten frames are 0.3125 s, well short of 1.95 s, so the entry remains: a missing font stops
    // only the drawing.
    EXPECT_EQ(manager->GetTexts().size(), 1u);
}

} // namespace
