// Described text labels over a test font whose glyphs are half as wide as
// the size and whose blank is as wide as the size: key expressions and
// modifiers, substitutions, lines, wrap, shrinking to fit, alignment,
// printing and unbalanced mark-up.
#include "tools/GUITextControl.h"

#include "DescribedWindowFixture.h"

#include "TestFontFixture.h"
#include "gui/GUIFont.h"
#include "tools/GUIWindowBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

using GUITools::GUITextControl;
using GUITools::GUIWindowBase;

// Label() stores the built screen in the fixture, because the reference it hands out points into
// that screen and has to stay usable for the rest of the test.
class TextLabels : public TestSupport::DescribedWindows
{
protected:
    // The fonts go into the temporary folder at construction, so they are in place before Screen()
    // describes a window and calls Start().
    TextLabels() { TestSupport::WriteTestFonts(temp); }

    /// A screen "screen" holding `body`, shown, after one frame.
    std::unique_ptr<GUIWindowBase> Screen(const std::string& body)
    {
        // The description has to be written before Start(), and Build() then finds it by the name
        // "screen". The frame after Show(true) means a test begins with a screen that has already
        // been updated once.
        Describe("screen.xml", "<window name=\"screen\" size=\"800 600\">" + body + "</window>");
        Start();
        auto screen = Build("screen");
        screen->Show(true);
        Frame(*screen);
        return screen;
    }
    /// A label "label" of `size` with `attributes` and the font "plain".
    GUITextControl& Label(const std::string& attributes, const std::string& size = "400 100")
    {
        // The right-hand side runs in full before the assignment releases the previous screen. A
        // test that calls Label() in a loop therefore resets the screen and the engine objects
        // itself at the end of each round.
        screen = Screen("<text_label name=\"label\" font=\"plain\" size=\"" + size + "\" " + attributes + "/>");
        return *screen->GetTextControl("screen/label");
    }
    static std::vector<std::wstring> Lines(const GUITextControl& label)
    {
        std::vector<std::wstring> lines;
        for (const GUITextControl::Line& line : label.GetLines())
            lines.push_back(line.text);
        return lines;
    }

    // A member of the derived class is destroyed before the members of its base, so the screen
    // goes before the engine objects that the base fixture holds.
    std::unique_ptr<GUIWindowBase> screen;
};

// An expression is cut at each '+', each piece is resolved by itself, and the results are joined.
// GetText() gives the result without a frame, so these cases test the resolving alone.
TEST_F(TextLabels, KeyExpressionsJoinSegmentsAndApplyTheirModifiers)
{
    GUITextControl& label = Label("text=\"hello\"");
    // The text behind "start" is "start the GAME": [wu] recases every word, [fu] raises only the
    // first letter, and the unknown [x] changes nothing. In the case with "lit" the cut at '+'
    // ignores quotes. The first piece loses its outer two characters and leaves lit", the second
    // is the single quote and the third is missing, so both of those give UNKNOWN. Empty pieces,
    // as in "++hello++", add nothing.
    const std::pair<const char*, std::wstring> cases[] = {
        {"hello+'  '+world", L"Hello  World"},
        {"start[wu]", L"Start The Game"},
        {"start[fu]", L"Start the GAME"},
        {"[U]start", L"START THE GAME"},
        {"start[l]", L"start the game"},
        {"start[x]", L"start the GAME"},
        // Quotes of either kind close a literal; a lone quote is a key.
        {"\"lit\"'+'+missing", L"lit\"UNKNOWNUNKNOWN"},
        {"++hello++", L"Hello"},
    };
    for (const auto& [expression, expected] : cases)
    {
        label.SetText(expression);
        EXPECT_EQ(label.GetText(), expected) << expression;
        // The key stays the expression as it was set, with modifiers and quotes, and not the text
        // it resolved to.
        EXPECT_EQ(label.GetKey(), expression);
    }
    // A plain string is stored as a quoted literal, so it passes through the same key mechanism
    // without a table lookup.
    label.SetString(L"as is");
    EXPECT_EQ(label.GetKey(), "'as is'");
    EXPECT_EQ(label.GetText(), L"as is");
}

// The lines are read after a frame, since it is the frame that substitutes variables, breaks the
// text and removes the mark-up.
TEST_F(TextLabels, LinesSubstitutionsAndMarkUp)
{
    GUITextControl& label = Label("");
    label.SetVariable(L"MONEY", L"12");
    label.SetText("money");
    Frame(*screen);
    EXPECT_EQ(Lines(label), (std::vector<std::wstring>{L"You have 12 coins"}));
    // Only the variable changes here and SetText() is not called again; the next frame must still
    // pick up the new value.
    label.SetVariable(L"MONEY", L"7");
    Frame(*screen);
    EXPECT_EQ(Lines(label), (std::vector<std::wstring>{L"You have 7 coins"}));

    struct Case
    {
        std::wstring text;
        std::vector<std::wstring> lines;
    };
    // Both '|' and "\r\n" break a line, an empty line is kept, and blanks at the ends of a line
    // go. In the third case the header runs to its first '}', the blank after it is dropped, and
    // the next '}' closes the run: "x " + "red" + " y".
    const Case cases[] = {
        {L"one|two\r\nthree", {L"one", L"two", L"three"}},
        {L"a||  b  ", {L"a", L"", L"b"}},
        {L"x {rule color(1 0 0 1) size(2)} red} y", {L"x red y"}},
        // Unbalanced mark-up ends the pass; an earlier '}' stays plain.
        {L"} {rule color(1 0 0 1)} open", {L"} {rule color(1 0 0 1)} open"}},
        {L"{rule", {L"{rule"}},
        // The character after the header goes with it.
        {L"{rule size(}x}", {}},
        {L"{rule size(} {rule}}} z", {L"z"}},
    };
    for (const Case& c : cases)
    {
        label.SetString(c.text);
        Frame(*screen);
        EXPECT_EQ(Lines(label), c.lines);
    }
}

// The string splits into four runs, "ab ", "cd", " ef " and "g": plain text and rule text
// alternate, and a rule's settings end with its closing '}'.
TEST_F(TextLabels, RulesChangeColourFontSizeAndOffsetOfTheirRuns)
{
    GUITextControl& label = Label("color=\"0 1 0 1\"");
    label.SetString(L"ab {rule color(1 0 0 0.5) font(other) size(2) offset(3 4)} cd} ef {rule font(none)} g}");
    Frame(*screen);
    const std::vector<Nerovane::GUITextItem>& runs = label.GetRuns();
    // The count is asserted, not just expected, because the indexing below would run past the end
    // of a shorter list.
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].text, L"ab ");
    EXPECT_EQ(runs[0].colour.g, 1.0f);
    EXPECT_EQ(runs[0].sizeOverride, 20.0f);
    EXPECT_EQ(runs[1].text, L"cd");
    EXPECT_EQ(runs[1].colour.r, 1.0f);
    EXPECT_EQ(runs[1].colour.a, 0.5f);
    // A rule's size is a factor on the label's size and not a size in itself: 2 x 20 = 40.
    EXPECT_EQ(runs[1].sizeOverride, 40.0f);
    EXPECT_NE(runs[1].fontId, runs[0].fontId);
    // "ab " is 10 + 10 + 20 wide at 20; the rule's offset moves its run.
    EXPECT_FLOAT_EQ(runs[1].offset.first, runs[0].offset.first + 40.0f + 3.0f);
    EXPECT_FLOAT_EQ(runs[1].offset.second, runs[0].offset.second + 4.0f);
    EXPECT_EQ(runs[2].text, L" ef ");
    // With font(none) the run stays in the list but carries the font id -1.
    EXPECT_EQ(runs[3].fontId, -1);
}

// Rules are numbered apart from runs. The text " d" between the second and third rule is a run
// without a rule, so rule 2 belongs to run 3.
TEST_F(TextLabels, EachRuleRunIsReachableAndKnowsWhereItWasDrawn)
{
    GUITextControl& label = Label("position=\"100 200\"");
    label.SetString(L"{rule} a}{rule} bc} d{rule size(2)} e}");
    Frame(*screen);
    ASSERT_EQ(label.GetRuleCount(), 3u);
    const std::vector<Nerovane::GUITextItem>& runs = label.GetRuns();
    ASSERT_EQ(runs.size(), 4u);
    // On the screen from the label's place: "a" is 10 wide at 20, "bc" 20, the doubled "e" 20 at 40.
    const struct
    {
        std::size_t rule;
        std::size_t run;
        float width;
        float height;
    } cases[] = {{0, 0, 10.0f, 20.0f}, {1, 1, 20.0f, 20.0f}, {2, 3, 20.0f, 40.0f}};
    for (const auto& c : cases)
    {
        // Corners 0 and 1 are opposite ones, so their differences give the width and the height.
        // Run offsets are relative to the label, which is why its position 100, 200 is added to
        // them.
        const auto& corners = label.GetRule(c.rule).drawnCorners;
        EXPECT_FLOAT_EQ(corners[0][0], 100.0f + runs[c.run].offset.first) << c.rule;
        EXPECT_FLOAT_EQ(corners[0][1], 200.0f + runs[c.run].offset.second) << c.rule;
        EXPECT_FLOAT_EQ(corners[1][0] - corners[0][0], c.width) << c.rule;
        EXPECT_FLOAT_EQ(corners[1][1] - corners[0][1], c.height) << c.rule;
    }
    // A window moves and colours a run through its rule; the next frame draws it so.
    label.GetRule(1).hasOffset = true;
    // The offset is set together with its flag hasOffset, as the colour below is with hasColour.
    label.GetRule(1).offset = {5.0f, -7.0f};
    label.GetRule(1).hasColour = true;
    label.GetRule(1).colour = {1.0f, 1.0f, 1.0f, 0.25f};
    // This is a copy and not a reference, because the next frame gives the run its new offset. The
    // rule had no offset up to here, so the run must move by exactly 5 and -7.
    const std::pair<float, float> before = runs[1].offset;
    Frame(*screen);
    EXPECT_FLOAT_EQ(label.GetRuns()[1].offset.first, before.first + 5.0f);
    EXPECT_FLOAT_EQ(label.GetRuns()[1].offset.second, before.second - 7.0f);
    EXPECT_EQ(label.GetRuns()[1].colour.a, 0.25f);
    EXPECT_FLOAT_EQ(label.GetRule(1).drawnCorners[0][0], 100.0f + before.first + 5.0f);
}

// "aaa bbb" is 30 + 20 + 30 = 80 wide and fits into 100, while adding " ccc" would make it 130, so
// the line is cut at the blank before it. A word wider than the control gets a line of its own and
// sticks out.
TEST_F(TextLabels, WrapCutsAtTheLastBlankAndNeverInsideAWord)
{
    // At size 20 a letter is 10 wide and a blank 20: the control holds 10 letters.
    GUITextControl& label = Label("multiline=\"1\"", "100 600");
    const std::pair<std::wstring, std::vector<std::wstring>> cases[] = {
        {L"aaa bbb ccc ddd", {L"aaa bbb", L"ccc ddd"}},
        {L"abcdefghijklmnop", {L"abcdefghijklmnop"}},
        {L"ab abcdefghijklmnopq r", {L"ab", L"abcdefghijklmnopq", L"r"}},
        {std::wstring(10000, L'w'), {std::wstring(10000, L'w')}},
    };
    for (const auto& [text, lines] : cases)
    {
        label.SetString(text);
        // The lines are built directly, without a frame, so only the wrapping is under test and
        // nothing is drawn.
        label.BuildText();
        // The message takes the first 30 characters only, since one of the texts has 10000.
        EXPECT_EQ(Lines(label), lines) << text.substr(0, 30);
    }
}

// The size drops by one until the text fits or the size is no longer above 8. At width 73 the
// limit is 73 / 5 = 14.6, so 20.5 ends at 14.5. When nothing fits, 8.5 is still above 8 and one
// more step gives 7.5.
TEST_F(TextLabels, AutoFontSizeShrinksInStepsOfOneAndStopsNotAbove8)
{
    struct Case
    {
        const char* name;
        std::string size;
        float start;
        std::wstring text;
        float expected;
    };
    // NaN has to come back unchanged. The huge start is the other special case: 1e30 - 1 is 1e30
    // again in a float, so plain steps of one would never end, yet 14 is expected.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        // 10 letters are 5 x size wide.
        {"fits", "100 100", 20.0f, L"abcdefghij", 20.0f},
        {"shrinks", "73 100", 20.5f, L"abcdefghij", 14.5f},
        {"never fits", "1 1", 20.5f, L"abcdefghij", 7.5f},
        {"huge", "73 100", 1e30f, L"abcdefghij", 14.0f},
        {"not a number", "73 100", nan, L"abcdefghij", nan},
        {"zero size control", "0 0", 20.0f, L"abc", 8.0f},
    };
    for (const Case& c : cases)
    {
        GUITextControl& label = Label("auto_font_size=\"1\"", c.size);
        label.SetString(c.text);
        label.SetFontSize(c.start);
        // NaN is unequal even to itself, so an equality check could not confirm it.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(label.GetEffectiveFontSize())) << c.name;
        else
            EXPECT_EQ(label.GetEffectiveFontSize(), c.expected) << c.name;
        // Everything is taken down from the user to the used, the screen first and the engine
        // last, because the next Label() starts a new engine.
        screen.reset();
        tools.reset();
        keeper.reset();
        engine.reset();
    }
}

// Offsets count upwards from the bottom edge. At the top the first line sits at 100 - 20 = 80 and
// each further one 25 lower; at the bottom the last line sits at 0. In the middle the block counts
// as 3 x 25 = 75, which leaves (100 - 75) / 2 = 12.5 below it.
TEST_F(TextLabels, AlignmentFlagsAndTheOffsetsOfAThreeLineBlock)
{
    struct Case
    {
        std::string h;
        std::string v;
        std::vector<float> offsets;
    };
    // Control height 100, size 20, line space 5: u = 25.
    const Case cases[] = {
        {"left", "top", {80, 55, 30}},
        {"right", "bottom", {50, 25, 0}},
        {"centre", "middle", {62.5f, 37.5f, 12.5f}},
    };
    for (const Case& c : cases)
    {
        GUITextControl& label = Label("alignment_h=\"" + c.h + "\" alignment_v=\"" + c.v + "\" line_space=\"5\"");
        label.SetString(L"one|two|six");
        Frame(*screen);
        ASSERT_EQ(label.GetRuns().size(), 3u) << c.h;
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(label.GetRuns()[i].offset.second, c.offsets[i]) << c.h << " " << i;
        label.SetString(L"one");
        Frame(*screen);
        ASSERT_EQ(label.GetRuns().size(), 1u);
        // Three letters at 10 each. The centred line therefore starts at (400 - 30) / 2 = 185 and
        // the right-aligned one at 370.
        const float width = 30.0f;
        const float expectedX = c.h == "left" ? 0.0f : c.h == "right" ? 400.0f - width : (400.0f - width) / 2.0f;
        // A single line in the middle counts with its size alone, without line space: (100 - 20) /
        // 2 = 40.
        const float expectedY = c.v == "top" ? 80.0f : c.v == "bottom" ? 0.0f : 40.0f;
        EXPECT_FLOAT_EQ(label.GetRuns()[0].offset.first, expectedX) << c.h;
        EXPECT_FLOAT_EQ(label.GetRuns()[0].offset.second, expectedY) << c.v;
        screen.reset();
        tools.reset();
        keeper.reset();
        engine.reset();
    }
}

// The frame inside Screen() prints nothing yet, so the first frame here shows one letter. After
// six frames the count stops at the five letters of the text.
TEST_F(TextLabels, PrintingPrintsAtItsSpeedErasesBeforeANewTextAndResetsWhileHidden)
{
    // 25 characters a second: one per 40 ms frame.
    GUITextControl& label = Label("printing_mode=\"1\" printing_speed=\"25\" text=\"hello\"");
    // The visible text is joined from the runs, because GetText() gives the whole text however
    // much of it has been printed.
    auto drawn = [&label]() {
        std::wstring text;
        for (const Nerovane::GUITextItem& run : label.GetRuns())
            text += run.text;
        return text;
    };
    Frame(*screen);
    EXPECT_EQ(drawn(), L"H");
    Frames(*screen, 2);
    EXPECT_EQ(drawn(), L"Hel");
    Frames(*screen, 3);
    EXPECT_EQ(drawn(), L"Hello");
    EXPECT_TRUE(label.IsPrintingDone());
    label.SetText("hello");
    Frame(*screen);
    EXPECT_EQ(drawn(), L"Hello"); // the same key does not print again
    label.SetText("world");
    Frame(*screen);
    EXPECT_EQ(drawn(), L"Hell"); // the previous text is erased first
    // Erasing goes at the printing speed, one letter a frame. The limit of 10 frames turns an
    // erasure that never ends into a failed check instead of an endless loop.
    for (int frame = 0; frame < 10 && !(drawn().empty() && label.IsPrintingDone()); ++frame)
        Frame(*screen);
    EXPECT_EQ(drawn(), L"");
    Frames(*screen, 2);
    EXPECT_EQ(drawn(), L"Wo");

    // No speed to print at shows the text whole.
    for (const float speed : {0.0f, -1.0f, std::numeric_limits<float>::infinity()})
    {
        label.SetPrintingSpeed(speed);
        label.SetText("start");
        Frame(*screen);
        EXPECT_EQ(drawn(), L"start the GAME") << speed;
    }
    // A finite speed is restored first, so the zero read below comes from hiding the window and
    // not from a speed that cannot print.
    label.SetPrintingSpeed(25.0f);
    screen->GetControl("screen/label")->GetWindow()->SetVisible(false);
    Frame(*screen);
    EXPECT_EQ(label.GetPrinted(), 0.0f);
}

// The limit of 0.08 s is two frames of 40 ms, and 14 characters over two frames make 7 a frame.
TEST_F(TextLabels, TheMaximumTimeShortensALongTextsPrinting)
{
    // 14 characters at 1 a second would take 14 s; within 0.08 s they print 7 a frame.
    GUITextControl& label = Label("printing_mode=\"1\" max_printing_time=\"0.08\" text=\"start\"");
    Frames(*screen, 2);
    EXPECT_TRUE(label.IsPrintingDone());
    EXPECT_EQ(label.GetRuns().at(0).text, L"start the GAME");
}

// A label that names no font and one that names an unknown font end alike: font index -1, no runs,
// and nothing queued in the engine window.
TEST_F(TextLabels, ALabelWithoutAFontNeverDraws)
{
    screen = Screen(R"(<text_label name="bare" text="hello"/><text_label name="unknown" font="nope" text="hello"/>)");
    Frames(*screen, 2);
    for (const char* name : {"screen/bare", "screen/unknown"})
    {
        const GUITextControl& label = *screen->GetTextControl(name);
        EXPECT_EQ(label.GetFontIndex(), -1) << name;
        EXPECT_TRUE(label.GetRuns().empty()) << name;
        EXPECT_EQ(screen->GetControl(name)->GetWindow()->GetQueuedTextCount(), 0) << name;
    }
}

} // namespace
