/*
 * Window behaviour is checked without a real renderer: hit testing, depth, visibility, parenting,
 * colour and queued text. Position, depth and visibility all combine a window's own setting with
 * its parent's, so changes to a parent have to reach its descendants. Input passes update hover,
 * and visual updates place the quad and draw the queued texts. The tests therefore make the
 * relevant call first and then read the result from the window or from its in-memory quad.
 */
#include "GUIFixture.h"

#include <array>
#include <memory>

namespace
{

using Nerovane::GUIWindow;

/// A window whose depth a test sets the way a derived control does.
class DepthWindow : public GUIWindow
{
public:
    using GUIWindow::GUIWindow;
    using GUIWindow::SetZ;
};

// Members are destroyed in reverse order, so the windows go before the font manager and the
// material they were given. Keep the window list last.
class Windows : public GUITesting::GUIFixture
{
protected:
    // Written before any test body runs, since a test that draws text loads this file by name.
    Windows() { WriteFontFile("f.fnt", GUITesting::ExactFont()); }

    // Without a quad the window gets no material and no source, which leaves it with nothing of
    // its own to draw, though it still has a position, a depth and input.
    GUIWindow& Make(std::int32_t flags, GUIWindow* parent = nullptr, std::pair<float, float> position = {0, 0},
                    std::pair<float, float> size = {0, 0}, bool withQuad = false)
    {
        made.push_back(std::make_unique<GUIWindow>(models, parent, &fonts, flags, position, size, nullptr,
                                                   withQuad ? &material : nullptr));
        return *made.back();
    }

    Nerovane::ShaderDescriptor material;
    Nerovane::GUIFontManager fonts{models};
    std::vector<std::unique_ptr<GUIWindow>> made;
};

TEST_F(Windows, HoverIsAStrictTestOfTheScreenRectangle)
{
    GUIWindow& parent = Make(0x1, nullptr, {100, 50}, {300, 300});
    GUIWindow& window = Make(0x1, &parent, {10, 10}, {20, 5});
    // The screen position adds the parent's to the window's own, 100 + 10 and 50 + 10. The
    // absolute position is only the part that comes from above, without the window's own offset.
    EXPECT_EQ(window.GetScreenPosition(), (std::pair{110.0f, 60.0f}));
    EXPECT_EQ(window.GetAbsolutePosition(), (std::pair{100.0f, 50.0f}));
    // The rectangle runs from 110 to 130 and from 60 to 65. Points exactly on an edge are outside,
    // so two windows that touch never both have hover at their shared border.
    const std::pair<std::pair<float, float>, bool> points[] = {
        {{110.0f, 62.0f}, false}, {{110.5f, 62.0f}, true}, {{129.9f, 64.9f}, true}, {{130.0f, 62.0f}, false},
        {{120.0f, 65.0f}, false}, {{120.0f, 60.0f}, false}};
    for (const auto& [point, inside] : points)
    {
        // The result is true even for points that miss: it tells that the window took part in the
        // input pass, while the hit itself is in the hover field.
        EXPECT_TRUE(window.HandleInput(point, false, false));
        EXPECT_EQ(window.hover, inside) << point.first << ", " << point.second;
    }
    // The separate hit rectangle replaces the normal one and is offset from the screen position.
    // With -10 and size 5 it covers x 100 to 105, so 102 now hits and 110.5 no longer does.
    window.hitRectOn = true;
    window.hitOffset[0] = -10.0f;
    window.hitOffset[1] = 0.0f;
    window.hitSize[0] = 5.0f;
    window.hitSize[1] = 5.0f;
    window.HandleInput({102.0f, 62.0f}, false, false);
    EXPECT_TRUE(window.hover);
    window.HandleInput({110.5f, 62.0f}, false, false);
    EXPECT_FALSE(window.hover);

    // Hover is set once more so that the next pass, under a hidden parent, has something to clear.
    window.HandleInput({102.0f, 62.0f}, false, false);
    parent.SetVisible(false);
    EXPECT_FALSE(window.HandleInput({102.0f, 62.0f}, false, false));
    EXPECT_FALSE(window.hover);
}

TEST_F(Windows, DepthFollowsLayerClassParentsAndOrder)
{
    EXPECT_EQ(Make(0).GetZ(), -15.0f);
    EXPECT_EQ(Make(0x4).GetZ(), -10.0f);
    // With both layer bits set, 0x8 wins: the result is -20, not the -30 of 0x10 alone.
    EXPECT_EQ(Make(0x8 | 0x10).GetZ(), -20.0f);
    EXPECT_EQ(Make(0x10).GetZ(), -30.0f);

    GUIWindow& top = Make(0x1);
    GUIWindow& child = Make(0x1, &top);
    GUIWindow& grandchild = Make(0x1, &child);
    // Each child lies 0.01 times its layer below its parent's z, and the layer starts at 1. Layer
    // 3 under -15.02 therefore gives -15.05.
    EXPECT_FLOAT_EQ(child.GetZ(), -15.01f);
    EXPECT_FLOAT_EQ(grandchild.GetZ(), -15.02f);
    GUIWindow& third = Make(0x1, &grandchild);
    third.SetLayer(3);
    EXPECT_FLOAT_EQ(third.GetZ(), -15.05f);

    GUIWindow& layered = Make(0x1 | 0x10, &top);
    // A child takes its depth from its parent, so a layer bit passed along with a parent is
    // removed from its flags.
    EXPECT_EQ(layered.GetFlags() & 0x10, 0);
    EXPECT_FLOAT_EQ(layered.GetZ(), -15.01f);

    // Re-layering a parent moves its descendants.
    top.SetParent(&Make(0x4));
    // The new parent is at -10. Counting down the chain gives -10.01, -10.02 and -10.03, and the
    // last window with its layer of 3 ends at -10.06.
    EXPECT_FLOAT_EQ(top.GetZ(), -10.01f);
    EXPECT_FLOAT_EQ(third.GetZ(), -10.06f);

    // The derived type is needed because setting the depth directly is not open to ordinary
    // callers. The quad's sort key must follow the window's z even while it is hidden.
    DepthWindow middle(models, nullptr, &fonts, 0x1 | 0x8, {0, 0}, {1, 1}, nullptr, &material);
    EXPECT_EQ(middle.GetQuad()->GetDepthKey(), -20.0f);
    middle.SetVisible(false);
    middle.SetZ(-3.0f);
    EXPECT_EQ(middle.GetQuad()->GetDepthKey(), -3.0f);
    middle.SetVisible(true);
    EXPECT_EQ(middle.GetZ(), -20.0f);
    EXPECT_EQ(middle.GetQuad()->GetDepthKey(), -20.0f);
    middle.SetZ(-3.0f);
    middle.SetVisible(true); // showing a shown top-level window takes its layer's z again
    EXPECT_EQ(middle.GetZ(), -20.0f);
}

TEST_F(Windows, VisibilityCascadesAndClearsHoverOnReappearing)
{
    GUIWindow& root = Make(0x1, nullptr, {0, 0}, {100, 100}, true);
    GUIWindow& shownChild = Make(0x1, &root, {0, 0}, {10, 10}, true);
    // Made without the visible bit, so it is hidden by its own setting and not through its parent.
    GUIWindow& hiddenChild = Make(0, &root, {0, 0}, {10, 10});
    GUIWindow& grandchild = Make(0x1, &shownChild, {0, 0}, {5, 5});
    EXPECT_TRUE(grandchild.IsVisible());
    EXPECT_FALSE(hiddenChild.IsVisible());
    EXPECT_TRUE(root.GetQuad()->GetFlags() & Nerovane::kModelVisible);

    grandchild.HandleInput({1, 1}, false, false);
    EXPECT_TRUE(grandchild.hover);
    root.SetVisible(false);
    // Hiding the root is enough for all of its descendants to answer hidden, and the child's quad
    // loses its visible flag as well, or it would still be drawn.
    for (const GUIWindow* window : {&root, &shownChild, &hiddenChild, &grandchild})
        EXPECT_FALSE(window->IsVisible());
    EXPECT_FALSE(shownChild.GetQuad()->GetFlags() & Nerovane::kModelVisible);
    EXPECT_TRUE(grandchild.hover); // kept until visible again or the next input pass
    root.SetVisible(true);
    EXPECT_TRUE(shownChild.IsVisible());
    EXPECT_TRUE(grandchild.IsVisible());
    // Showing the root brings back only those that were not hidden themselves; the cascade must
    // not overwrite a window's own setting.
    EXPECT_FALSE(hiddenChild.IsVisible());
    EXPECT_FALSE(grandchild.hover);
    EXPECT_TRUE(shownChild.GetQuad()->GetFlags() & Nerovane::kModelVisible);
}

TEST_F(Windows, AWindowCannotBecomeItsOwnAncestor)
{
    GUIWindow& a = Make(0x1);
    GUIWindow& b = Make(0x1, &a);
    GUIWindow& c = Make(0x1, &b);
    // The first call would close the loop a, b, c, a, and the second would make a window its own
    // parent. Both are refused and logged, leaving the tree as it was; walks up or down it would
    // otherwise never end.
    a.SetParent(&c);
    a.SetParent(&a);
    EXPECT_EQ(a.GetParent(), nullptr);
    EXPECT_EQ(c.GetParent(), &b);
    EXPECT_TRUE(Logged("cannot become its own ancestor"));
    c.SetParent(&a); // moving within the tree is allowed
    // The window has to leave its old parent's list as it joins the new one: b ends with no
    // children, and a has b and c.
    EXPECT_EQ(b.GetChildren().size(), 0u);
    EXPECT_EQ(a.GetChildren().size(), 2u);
}

TEST_F(Windows, DeletingAParentDetachesItsChildren)
{
    // Owned by the test itself so that it can be deleted while its children, kept by the fixture,
    // live on.
    auto parent = std::make_unique<GUIWindow>(models, nullptr, &fonts, 0x1 | 0x4, std::pair{5.0f, 5.0f},
                                              std::pair{1.0f, 1.0f}, nullptr, nullptr);
    GUIWindow& child = Make(0x1, parent.get(), {1, 2});
    GUIWindow& hidden = Make(0, parent.get());
    GUIWindow& layered = Make(0x1, parent.get());
    parent.reset();
    EXPECT_EQ(child.GetParent(), nullptr);
    // Without a parent the child becomes a top-level window with the default depth of -15. It does
    // not inherit the -10 layer of the deleted parent.
    EXPECT_EQ(child.GetZ(), -15.0f);
    EXPECT_TRUE(child.IsVisible());
    EXPECT_FALSE(hidden.IsVisible());
    // The child's own offset is all that is left, so its place on screen changes from (6, 7) to
    // (1, 2).
    EXPECT_EQ(child.GetScreenPosition(), (std::pair{1.0f, 2.0f}));
    EXPECT_TRUE(layered.IsVisible());
}

TEST_F(Windows, TheQuadIsAUnitSquareStretchedOverTheWindow)
{
    GUIWindow& parent = Make(0x1, nullptr, {100, 50}, {300, 300});
    GUIWindow& window = Make(0x1 | 0x2, &parent, {10, 10}, {20, 5}, true);
    auto& quad = Memory(window.GetQuad());
    // The two flag values differ by 0x20, which is set only for a window made with the 0x2 bit,
    // the one that allows colours.
    EXPECT_EQ(quad.GetFlags(), 0xC31u | Nerovane::kModelVisible);
    EXPECT_EQ(Make(0x1, nullptr, {0, 0}, {1, 1}, true).GetQuad()->GetFlags(), 0xC11u | Nerovane::kModelVisible);
    EXPECT_EQ(quad.GetIndexCount(), 4u);
    // Texture coordinates equal the corner positions, so the picture spans the whole window. Size
    // and place come from the world matrix alone, and the vertices never need rewriting when a
    // window moves.
    const float corners[4][2] = {{1, 0}, {1, 1}, {0, 0}, {0, 1}};
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(quad.Indices()[i], i);
        EXPECT_EQ(quad.Vertices()[i].x, corners[i][0]);
        EXPECT_EQ(quad.Vertices()[i].y, corners[i][1]);
        EXPECT_EQ(quad.Vertices()[i].u, corners[i][0]);
        EXPECT_EQ(quad.Vertices()[i].v, corners[i][1]);
    }
    EXPECT_TRUE(window.UpdateVisual());
    // The update changes the matrix, so the bounds have to be computed again before they are read.
    quad.ComputeBounds();
    const Nerovane::GUIBounds box = quad.GetBounds();
    EXPECT_EQ(box.minX, 110.0f);
    EXPECT_EQ(box.minY, 60.0f);
    EXPECT_EQ(box.maxX, 130.0f);
    EXPECT_EQ(box.maxY, 65.0f);

    GUIWindow& forModel = Make(0x1);
    forModel.FitHitAreaToModel(&quad);
    EXPECT_TRUE(forModel.hitRectOn);
    // This window stands at (0, 0), so the offset is simply the model's left edge, 110. The height
    // is 65 less 60.
    EXPECT_EQ(forModel.hitOffset[0], 110.0f);
    EXPECT_EQ(forModel.hitSize[1], 5.0f);
    forModel.HandleInput({120.0f, 62.0f}, false, false);
    EXPECT_TRUE(forModel.hover);
    GUIWindow& bare = Make(0x1);
    bare.FitHitAreaToModel(nullptr);
    EXPECT_FALSE(bare.hitRectOn);
}

TEST_F(Windows, ColourAndAlphaNeedVertexColours)
{
    GUIWindow& coloured = Make(0x1 | 0x2, nullptr, {0, 0}, {1, 1}, true);
    coloured.SetColor({1.0f, 0.0f, 0.0f, 0.5f});
    // Half of 255 is 127.5 and is cut to 127, which is 0x7F in the top byte.
    EXPECT_EQ(Memory(coloured.GetQuad()).Vertices()[3].colour, 0x7FFF0000u); // the renderer's packing truncates
    coloured.SetAlpha(1.0f);
    EXPECT_EQ(Memory(coloured.GetQuad()).Vertices()[0].colour, 0xFFFF0000u);
    EXPECT_EQ(coloured.GetColor().r, 1.0f);
    EXPECT_EQ(coloured.GetAlpha(), 1.0f);
    coloured.SetAlpha(0.0f);
    EXPECT_EQ(coloured.GetAlpha(), 0.0f);

    GUIWindow& plain = Make(0x1, nullptr, {0, 0}, {1, 1}, true);
    plain.SetColor({0.0f, 0.0f, 0.0f, 0.0f});
    // Without the 0x2 bit the colour call has no effect, and alpha still reads as 1.
    EXPECT_EQ(plain.GetAlpha(), 1.0f);
    EXPECT_EQ(Make(0x1 | 0x2).GetColor().g, 1.0f);
}

TEST_F(Windows, ColourIsKeptAsSetSoAFadeReadingItBackAddsUp)
{
    GUIWindow& window = Make(0x1 | 0x2, nullptr, {0, 0}, {1, 1}, true);
    window.SetColor({0.25f, 0.5f, 0.75f, 0.3f});
    window.SetAlpha(0.5f);
    EXPECT_EQ(window.GetAlpha(), 0.5f);
    const Nerovane::ColourRGBA colour = window.GetColor();
    EXPECT_EQ((std::array{colour.r, colour.g, colour.b}), (std::array{0.25f, 0.5f, 0.75f}));
    // The packed channels are cut down, for example 0.25 x 255 = 63.75 to 0x3F, while the getters
    // above still return the exact values.
    EXPECT_EQ(Memory(window.GetQuad()).Vertices()[0].colour, 0x7F3F7FBFu);

    // One second at 60 frames: truncated to 8 bits a frame it would need 64.
    window.SetAlpha(0.0f);
    // Each frame adds 4.25 steps of 255. Reading back a truncated value would keep only 4 of them
    // and leave the fade short after 60 frames.
    for (int frame = 0; frame < 60; ++frame)
        window.SetAlpha(window.GetAlpha() + 1.0f / 60.0f);
    EXPECT_NEAR(window.GetAlpha(), 1.0f, 0.0001f);
    // Packed from the value read back, because sixty additions of 1/60 may end just under 1 and
    // give 254 instead of 255.
    const auto packed = static_cast<std::uint32_t>(window.GetAlpha() * 255.0f);
    EXPECT_EQ(Memory(window.GetQuad()).Vertices()[2].colour, packed << 24 | 0x3F7FBFu);
}

TEST_F(Windows, QueuedTextsAreDrawnOnceAndDroppedWhileHidden)
{
    fonts.LoadFont(3, nullptr, "f.fnt")->size = 10.0f;
    GUIWindow& window = Make(0x1, nullptr, {100, 200}, {50, 20}); // no quad: still draws texts
    window.AddText({1, 2}, {}, 0, 3, L"AB");
    window.AddText({0, 0}, {}, 0, 3, L"");
    window.AddText({0, 0}, {}, 0, 99, L"A"); // no such font: nothing
    window.AddText({0, 0}, {}, 0, 3, L"W", 0.0f, 4.0f);
    // The text with the unknown font was never queued, which leaves three of the four.
    EXPECT_EQ(window.GetQueuedTextCount(), 3);
    EXPECT_TRUE(window.UpdateVisual());
    EXPECT_EQ(window.GetQueuedTextCount(), 0);
    // All these texts share one font and one depth, so a single copy of the font collects them:
    // two quads for AB and one for W.
    ASSERT_EQ(fonts.GetDepthCopies().size(), 1u);
    const Nerovane::GUIFont& copy = *fonts.GetDepthCopies()[0];
    EXPECT_EQ(copy.GetQuadCount(), 3);
    auto& batch = Memory(copy.GetBatch());
    // Text goes half a step below the window's z, at -15.005, between the window at -15 and a
    // child at -15.01.
    EXPECT_FLOAT_EQ(batch.GetDepthKey(), -15.005f);
    // Four vertices belong to each letter. The text offset is added to the window's position: 100
    // + 1 and 200 + 2. B starts at vertex 4.
    EXPECT_EQ(batch.Vertices()[1].x, 101.0f);
    EXPECT_EQ(batch.Vertices()[1].y, 202.0f);
    EXPECT_EQ(batch.Vertices()[5].x, 106.0f); // B: 5 after A, 7.5 wide
    EXPECT_EQ(batch.Vertices()[7].x, 113.5f);
    // The override of 4 puts this edge at 200 + 4 and applies to that text only; the loaded font
    // keeps its size of 10.
    EXPECT_EQ(batch.Vertices()[8].y, 204.0f); // the size override
    EXPECT_EQ(fonts.GetLoadedFont(3)->size, 10.0f);
    // Closes the frame, so the copy can be filled anew by the next one.
    fonts.FinishFrame();

    window.AddText({0, 0}, {}, 0, 3, L"A");
    window.SetVisible(false);
    // A hidden window draws nothing but still discards its queue; otherwise old text would appear
    // once it is shown again.
    EXPECT_FALSE(window.UpdateVisual());
    window.SetVisible(true);
    EXPECT_TRUE(window.UpdateVisual());
    EXPECT_EQ(copy.GetQuadCount(), 0);
    // The pool stays at the three slots of the fullest frame: the later text reused one instead of
    // adding a fourth.
    EXPECT_EQ(window.GetTextPoolSize(), 3u);
}

} // namespace
