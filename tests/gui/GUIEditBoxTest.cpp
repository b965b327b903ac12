/*
 * Types into edit boxes through the main window's messages and checks text, caret, scrolling,
 * drawn glyphs and sounds. Type delivers one key or character and then runs a frame, in which an
 * active box takes it; a box that should stay out of it has to be made inactive first. Other tests
 * set the key event by hand and call HandleInput, which leaves out the rest of the frame. The
 * glyph widths are exact, 5 units for 'A' and 10 for the caret, so limits and scroll positions can
 * be worked out by hand.
 */
#include "GUIControlsFixture.h"

#include "gui/GUIFont.h"
#include "render/ShaderDescriptor.h"

#include <string>
#include <vector>

namespace
{

using Nerovane::GUIEditBox;
using Strings = std::vector<std::string>;

const Strings kPrint{"gui_default_edit_box_print"};

// Type looks a key up by its code among these seven and fails the test for another one. Characters
// go in with its second argument true.
constexpr std::uint16_t kBackspace = 0x08;
constexpr std::uint16_t kEnd = 0x23;
constexpr std::uint16_t kHome = 0x24;
constexpr std::uint16_t kLeft = 0x25;
constexpr std::uint16_t kRight = 0x27;
constexpr std::uint16_t kInsert = 0x2D;
constexpr std::uint16_t kDelete = 0x2E;

class EditBoxes : public GUITesting::GUIControlsFixture
{
protected:
    EditBoxes()
    {
        WriteFontFile("exact.fnt", GUITesting::ExactFont());
        // At size 10: 'A' 5 units wide, 'B' 7.5, 'W' (the caret) 10.
        gui->GetFontManager().LoadFont(1, &material, "exact.fnt")->size = 10.0f;
    }

    /// A shown box at (100, 100), text at (2, 3) inside it in half-transparent white, caret "W".
    GUIEditBox& MakeBox(std::int32_t maximumCharacters, float maximumTextWidth, float visibleWidth,
                        std::int32_t fontId = 1)
    {
        // A font id that was never loaded, such as 7, gives a box without a font.
        Nerovane::GUIEditBoxLayout layout;
        layout.fontId = fontId;
        layout.textColour = {1.0f, 1.0f, 1.0f, 0.5f};
        layout.textOffset = {2.0f, 3.0f};
        layout.maximumCharacters = maximumCharacters;
        layout.maximumTextWidth = maximumTextWidth;
        layout.visibleWidth = visibleWidth;
        layout.caretCharacter = L'W';
        return *gui->CreateEditBox(0x1, {100.0f, 100.0f}, {200.0f, 20.0f}, nullptr, nullptr, layout, nullptr);
    }

    Strings TypeText(const std::string& text)
    {
        // Sounds are gathered over all the frames, one frame per character.
        Strings all;
        for (const char c : text)
            for (const std::string& sound : Type(static_cast<std::uint8_t>(c), true))
                all.push_back(sound);
        return all;
    }

    /// The glyph quads drawn this frame at the box's depth: each one's lower-left corner and alpha.
    struct Quad
    {
        float x, y;
        std::uint32_t alpha;
    };
    std::vector<Quad> Drawn() const
    {
        std::vector<Quad> quads;
        for (const auto& copy : gui->GetFontManager().GetDepthCopies())
        {
            const auto& vertices = Memory(copy->GetBatch()).Vertices();
            // A glyph is four vertices and six indices, so the index count gives the number of
            // quads. Vertex 4k + 1 is the corner wanted here, and the top byte of the colour is
            // the alpha.
            for (std::uint32_t k = 0; k < copy->GetBatch()->GetIndexCount() / 6; ++k)
                quads.push_back({vertices[4 * k + 1].x, vertices[4 * k + 1].y, vertices[4 * k + 1].colour >> 24});
        }
        return quads;
    }

    /// The caret at a time where it shows (or not) in the next frame.
    void BlinkPhase(bool shown) { timers.frameTimer->SetTime(shown ? 0.8f : 0.4f); }

    Nerovane::ShaderDescriptor material;
};

TEST_F(EditBoxes, TypingStopsAtEitherLimitSilently)
{
    GUIEditBox& box = MakeBox(10, 1000.0f, 1000.0f);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(TypeText("A"), i < 10 ? kPrint : Strings{}) << i;
    EXPECT_EQ(box.GetText(), L"AAAAAAAAAA");
    // The tenth character fills the box, and the caret stays on it at 9 instead of moving on to
    // 10.
    EXPECT_EQ(box.GetCaret(), 9);
    // Both boxes would otherwise receive the typing that follows.
    box.active = false;

    // Four letters take 20 of the 22 units and a fifth would need 25. The caret's own width does
    // not count towards this limit.
    GUIEditBox& narrow = MakeBox(100, 22.0f, 1000.0f);
    EXPECT_EQ(TypeText("AAAAA"), (Strings{kPrint[0], kPrint[0], kPrint[0], kPrint[0]}));
    EXPECT_EQ(narrow.GetText(), L"AAAA");
    EXPECT_EQ(box.GetText(), L"AAAAAAAAAA");
}

TEST_F(EditBoxes, EditingKeysMoveTheCaretAndChangeTheText)
{
    GUIEditBox& box = MakeBox(10, 1000.0f, 1000.0f);
    box.SetText(L"ABAB");
    EXPECT_EQ(box.GetCaret(), 4);
    struct Step
    {
        const char* what;
        std::uint16_t code;
        bool character;
        const wchar_t* text;
        int caret;
        bool sound;
    };
    // Each step starts from the text and caret the one before it left. A sound marks a change of
    // the text; moving the caret, switching the mode or pressing a key that has no effect is
    // silent.
    const Step script[] = {
        {"Home", kHome, false, L"ABAB", 0, false},
        {"Left at the start", kLeft, false, L"ABAB", 0, false},
        {"Backspace at the start", kBackspace, false, L"ABAB", 0, false},
        {"Delete", kDelete, false, L"BAB", 0, true},
        {"End", kEnd, false, L"BAB", 3, false},
        {"Right at the end", kRight, false, L"BAB", 3, false},
        {"Delete at the end", kDelete, false, L"BAB", 3, false},
        {"Backspace after the last", kBackspace, false, L"BA", 2, true},
        {"Left", kLeft, false, L"BA", 1, false},
        {"Backspace before the last", kBackspace, false, L"B", 1, true},
        {"Insert", kInsert, false, L"B", 1, false},
        {"Home", kHome, false, L"B", 0, false},
        {"overwrites", 'A', true, L"A", 1, true},
        {"appends in overwrite", 'B', true, L"AB", 2, true},
        {"Insert again", kInsert, false, L"AB", 2, false},
        {"Home", kHome, false, L"AB", 0, false},
        {"inserts", 'W', true, L"WAB", 1, true},
        {"a missing glyph gives a", 'x', true, L"WaAB", 2, true},
        {"a blank stays a blank", ' ', true, L"Wa AB", 3, true},
        {"Right", kRight, false, L"Wa AB", 4, false},
    };
    for (const Step& step : script)
    {
        EXPECT_EQ(Type(step.code, step.character), step.sound ? kPrint : Strings{}) << step.what;
        EXPECT_EQ(box.GetText(), step.text) << step.what;
        EXPECT_EQ(box.GetCaret(), step.caret) << step.what;
    }
    EXPECT_FALSE(box.IsOverwrite());
}

TEST_F(EditBoxes, TheVisibleTextScrollsWithTheCaretAndTheCaretBlinks)
{
    GUIEditBox& box = MakeBox(20, 1000.0f, 30.0f);
    // The letters before the caret and the caret itself must fit into 30 units. Four letters give
    // 20 + 10 = 30; a fifth gives 35, so the first letter drops out, and the sixth pushes out
    // another.
    const int firstVisible[] = {0, 0, 0, 0, 1, 2};
    for (const int expected : firstVisible)
    {
        // Set before each frame, because the clock moves on in it and the caret must be showing
        // when the last one is drawn.
        BlinkPhase(true);
        TypeText("A");
        EXPECT_EQ(box.GetFirstVisible(), expected);
    }
    // "AAAA" from the third character, then the caret after it; the text at the box plus the offset.
    std::vector<Quad> quads = Drawn();
    // Four letters and the caret. The caret stands at 102 + 4 * 5 = 122.
    ASSERT_EQ(quads.size(), 5u);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(quads[i].x, 102.0f + 5.0f * static_cast<float>(i));
    EXPECT_FLOAT_EQ(quads[0].y, 103.0f);
    EXPECT_FLOAT_EQ(quads[4].x, 122.0f);
    // Half of 255 is 127.5, cut to 127.
    EXPECT_EQ(quads[0].alpha, 127u);

    BlinkPhase(false);
    Type(kHome, false);
    EXPECT_EQ(box.GetFirstVisible(), 0);
    // With the caret blinked off only letters are drawn, and all six fit exactly: 6 * 5 = 30.
    EXPECT_EQ(Drawn().size(), 6u);
    BlinkPhase(true);
    Type(kEnd, false);
    EXPECT_EQ(box.GetFirstVisible(), 2);
    // Back to the first visible character: a step of 5 back (not below 0).
    for (int i = 0; i < 4; ++i)
        Type(kLeft, false);
    EXPECT_EQ(box.GetCaret(), 2);
    EXPECT_EQ(box.GetFirstVisible(), 0);
    box.active = false;
    Run(20);
    // An inactive box draws its six letters and no caret.
    EXPECT_EQ(Drawn().size(), 6u);
}

TEST_F(EditBoxes, ACaretWiderThanTheVisibleWidthNeverRunsPastTheText)
{
    // The visible width of 4 is less than the narrowest letter used and than the caret, so nothing
    // ever fits. Scrolling must still stop at the caret.
    GUIEditBox& box = MakeBox(30, 1000.0f, 4.0f);
    const std::uint16_t keys[] = {'A', 'B', 'A', kLeft, kLeft, kBackspace, kBackspace, 'W', kEnd, kBackspace,
                                  kLeft, kRight, kRight, kHome, kDelete, kEnd};
    for (const std::uint16_t key : keys)
    {
        // The editing keys end at 0x2E and the letters begin at 0x41, so the code alone tells
        // which kind to send.
        Type(key, key > 0x40);
        // The order kept after every key is 0 <= first visible <= caret <= length of the text.
        EXPECT_LE(0, box.GetFirstVisible());
        EXPECT_LE(box.GetFirstVisible(), box.GetCaret()) << key;
        EXPECT_LE(box.GetCaret(), static_cast<int>(box.GetText().size())) << key;
    }
}

TEST_F(EditBoxes, BlockedInputOrNoFontLeavesTheTextAlone)
{
    GUIEditBox& box = MakeBox(10, 1000.0f, 1000.0f);
    box.SetText(L"AB");
    GUIEditBox& fontless = MakeBox(10, 1000.0f, 1000.0f, 7);
    // No frame runs in this test, so the event stays in place and the same 'A' is offered to each
    // call below.
    mainWindow->keyEvent = {true, true, L'A'};
    controls->inputBlocked = true;
    // A blocked box still reports true and queues its text for drawing; only the key is ignored.
    EXPECT_TRUE(box.HandleInput({0.0f, 0.0f}, false, false));
    EXPECT_EQ(box.GetText(), L"AB");
    EXPECT_EQ(box.GetQueuedTextCount(), 2);
    controls->inputBlocked = false;
    // Without a font the call returns false, takes no character and queues nothing.
    EXPECT_FALSE(fontless.HandleInput({0.0f, 0.0f}, false, false));
    EXPECT_EQ(fontless.GetText(), L"");
    EXPECT_EQ(fontless.GetQueuedTextCount(), 0);
    EXPECT_TRUE(box.HandleInput({0.0f, 0.0f}, false, false));
    EXPECT_EQ(box.GetText(), L"ABA");
    // The queue is emptied only when the sound manager updates, so a single entry shows that just
    // the last call printed.
    EXPECT_EQ(sounds->GetCommands().size(), 1u);
}

TEST_F(EditBoxes, SettersReplaceTheConstructionSettingsAndKeepTheCaretWithinTheText)
{
    GUIEditBox& box = MakeBox(30, 1000.0f, 1000.0f);
    box.SetText(L"AAAAAAAAAA");
    ASSERT_EQ(box.GetCaret(), 10);

    // Shrinking limits below the text keeps the text and the caret on it; the visible part follows the caret.
    box.SetLimits(0, 10.0f, 12.0f);
    // The limit of 0 is raised to 1.
    EXPECT_EQ(box.GetMaximumCharacters(), 1);
    EXPECT_EQ(box.GetText(), L"AAAAAAAAAA");
    EXPECT_EQ(box.GetCaret(), 10);
    // The ten letters are 50 units wide against a visible width of 12, so the start of the text
    // has to scroll out to keep the caret in view.
    EXPECT_GT(box.GetFirstVisible(), 0);
    EXPECT_LE(box.GetFirstVisible(), box.GetCaret());
    EXPECT_FALSE(box.CanAccept(L'A'));

    // A null character means no caret string at all, not a string holding a null.
    box.SetCaretCharacter(L'\0');
    EXPECT_EQ(box.GetCaretString(), L"");
    box.SetCaretCharacter(L'B');
    EXPECT_EQ(box.GetCaretString(), L"B");

    // Neither id has a font behind it, yet the box keeps the id it was given.
    for (const std::int32_t id : {-1, 7})
    {
        box.SetFont(id);
        EXPECT_EQ(box.GetFontId(), id);
        EXPECT_EQ(box.GetFont(), nullptr);
        EXPECT_FALSE(box.HandleInput({0.0f, 0.0f}, false, false)); // inert without a font
    }
    box.SetFont(1);
    EXPECT_NE(box.GetFont(), nullptr);
    EXPECT_TRUE(box.HandleInput({0.0f, 0.0f}, false, false));
    // The order of first visible, caret and length has to survive the time without a font.
    EXPECT_LE(box.GetFirstVisible(), box.GetCaret());
    EXPECT_LE(box.GetCaret(), static_cast<int>(box.GetText().size()));
}

} // namespace
