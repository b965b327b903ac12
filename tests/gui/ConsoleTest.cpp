/*
 * Drives a console frame by frame and checks its slide, its echo of the log, its command line and
 * the layout of its output. Make builds the console and empties the log; after that single key
 * events go in, so a typed line costs one frame for each character and one for Enter. Results are
 * read back from the printed segments, the edit box, the history and the window position. The
 * expected positions rest on frames of 0.1 s: at a speed of 1000 the window moves 100 units a
 * frame.
 */
#include "ConsoleFixture.h"

#include "core/StringUtils.h"

#include <algorithm>

namespace
{

using Nerovane::ColourRGBA;
using Nerovane::Console;
using Nerovane::OutputSegment;

// Press sends these with the character flag off. The flag matters because the numbers overlap with
// text: 33 is Page Up as a key but '!' as a character.
constexpr std::uint16_t kEnter = 13;
constexpr std::uint16_t kEscape = 27;
constexpr std::uint16_t kTab = 9;
constexpr std::uint16_t kUp = 38;
constexpr std::uint16_t kDown = 40;
constexpr std::uint16_t kPageUp = 33;
constexpr std::uint16_t kPageDown = 34;

// Exact comparison is enough because the expected colours are literals such as 0.5, which a float
// holds without rounding. The window's alpha is compared with a tolerance instead.
bool SameColour(const ColourRGBA& a, const ColourRGBA& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

class ConsoleTest : public GUITesting::ConsoleFixture
{
protected:
    /// The segments whose text contains `part`.
    std::vector<OutputSegment> Find(const std::wstring& part) const
    {
        // The segments are copied, so a result stays valid when later output makes the console's
        // own list grow.
        std::vector<OutputSegment> found;
        for (const OutputSegment& segment : console->GetSegments())
            if (segment.text.find(part) != std::wstring::npos)
                found.push_back(segment);
        return found;
    }
    std::wstring EditText() const { return console->GetEditBox()->GetText(); }
};

TEST_F(ConsoleTest, SlidesOpenAndShutOnItsKeyWhileEnabled)
{
    Console& c = Make();
    EXPECT_EQ(c.GetState(), Nerovane::kConsoleClosed);
    EXPECT_FALSE(c.GetWindow()->IsVisible());
    EXPECT_EQ(c.GetWindow()->position[1], 600.0f);

    // The frame inside ToggleKey already moves the window: 600 - 1000 * 0.1 = 500.
    ToggleKey();
    EXPECT_EQ(c.GetState(), Nerovane::kConsoleOpening);
    EXPECT_TRUE(c.GetWindow()->IsVisible());
    EXPECT_FLOAT_EQ(c.GetWindow()->position[1], 500.0f);
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(c.GetState(), Nerovane::kConsoleOpen);
    // The steps lead to 400 and 300; the next would reach 200 but stops at 600 - 308 = 292.
    EXPECT_EQ(c.GetWindow()->position[1], 292.0f);
    EXPECT_TRUE(c.GetEditBox()->active);
    // The tolerance is just over 1/255, one step of an 8-bit colour channel.
    EXPECT_NEAR(c.GetWindow()->GetColor().a, 0.95f, 0.004f);

    ToggleKey();
    EXPECT_EQ(c.GetState(), Nerovane::kConsoleClosing);
    EXPECT_FALSE(c.GetEditBox()->active);
    // The 308 units back down take four steps of at most 100, which the toggle frame and this loop
    // cover.
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_EQ(c.GetState(), Nerovane::kConsoleClosed);
    EXPECT_FALSE(c.GetWindow()->IsVisible());
    EXPECT_EQ(c.GetWindow()->position[1], 600.0f);

    // The flag holds back the key only; a direct call to Open still works.
    c.enabled = false;
    ToggleKey();
    EXPECT_EQ(c.GetState(), Nerovane::kConsoleClosed);
    c.Open();
    EXPECT_EQ(c.GetState(), Nerovane::kConsoleOpening);
}

TEST_F(ConsoleTest, EchoesEveryLogLineOnceInTheColourOfItsLevel)
{
    Make();
    // The console is still closed here, so it has to collect lines before it is shown. Frame
    // empties the log after the console has read it, and the extra frame below would reveal a line
    // printed twice.
    log.LogMessage("plain line");
    log.LogSuccess("good line");
    Frame();
    log.LogWarning("careful line");
    log.LogError("bad line");
    Frame();
    Frame();
    OpenFully();
    const std::pair<const wchar_t*, ColourRGBA> expected[] = {{L"plain line", {1, 1, 1, 1}},
                                                              {L"good line", {0, 1, 0, 1}},
                                                              {L"careful line", {0.5f, 0.5f, 0.5f, 1}},
                                                              {L"bad line", {1, 0, 0, 1}}};
    for (const auto& [text, colour] : expected)
    {
        const std::vector<OutputSegment> found = Find(text);
        ASSERT_EQ(found.size(), 1u) << text;
        EXPECT_TRUE(SameColour(found.front().colour, colour)) << text;
    }
}

TEST_F(ConsoleTest, RunsTypedLinesWithTheirStatuses)
{
    Make();
    OpenFully();
    // Typed without a backslash; the echo and the history both show the line with one added.
    Enter(L"ui_console_size 200");
    EXPECT_EQ(console->size, 200.0f);
    const std::vector<OutputSegment> echo = Find(L"]\\ui_console_size 200\n");
    ASSERT_EQ(echo.size(), 1u);
    EXPECT_TRUE(SameColour(echo.front().colour, {0, 0, 1, 1}));
    EXPECT_EQ(console->GetHistory(), std::vector<std::wstring>{L"\\ui_console_size 200"});
    EXPECT_TRUE(EditText().empty());
    // A changed size reaches the open window in the next frame: 600 - 200 = 400.
    Frame();
    EXPECT_EQ(console->GetWindow()->position[1], 400.0f);

    // A name without a value prints the setting. The default shown is the size passed to Make, not
    // the 200 set above.
    Enter(L"ui_console_size");
    EXPECT_EQ(Find(L"\"ui_console_size\" is \"" + Nerovane::ToWide(config.GetValueString("ui_console_size")) +
                   L"\", default is \"308.0000\"\n")
                  .size(),
              1u);

    Enter(L"no_such_thing 1");
    EXPECT_EQ(Find(L"Unknown command \"no_such_thing\"\n").size(), 1u);

    Enter(L"say hello");
    const std::vector<OutputSegment>& segments = console->GetSegments();
    ASSERT_GE(segments.size(), 3u);
    // The message is a segment of its own so that it can have its own colour. Stepping back two
    // places relies on the size check above, and the pointer holds only until more output is
    // added.
    const OutputSegment* last = &segments.back() - 2;
    EXPECT_EQ(last[0].text, L"Tamsel: \"");
    EXPECT_EQ(last[1].text, L"hello");
    EXPECT_TRUE(SameColour(last[1].colour, {0, 1, 0, 1}));
    EXPECT_EQ(last[2].text, L"\"\n");
    EXPECT_TRUE(last[2].endsLine);

    // Nothing happens for an empty line or a lone backslash; blanks only are neither echoed nor kept.
    const std::size_t printed = segments.size();
    const std::size_t kept = console->GetHistory().size();
    Press(kEnter);
    Enter(L"\\");
    // Escape empties the edit box, so a backslash left there cannot join the blanks typed next.
    Press(kEscape);
    Enter(L"   ");
    EXPECT_EQ(console->GetSegments().size(), printed);
    EXPECT_EQ(console->GetHistory().size(), kept);

    EXPECT_TRUE(config.IsCommandIdle("exit"));
    Enter(L"exit");
    EXPECT_FALSE(config.IsCommandIdle("exit"));
}

TEST_F(ConsoleTest, TabCompletesOneNameAndListsSeveral)
{
    Make();
    OpenFully();
    // Capitals show that matching ignores case. Two names fit, so the text becomes the start they
    // share and both are listed.
    TypeText(L"UI_CONSOLE_S");
    Press(kTab);
    EXPECT_EQ(EditText(), L"\\ui_console_s");
    EXPECT_EQ(Find(L"\\ui_console_s\n").size(), 1u);
    EXPECT_EQ(Find(L"    \\ui_console_size\n").size(), 1u);
    EXPECT_EQ(Find(L"    \\ui_console_speed\n").size(), 1u);

    Press(kEscape);
    // A single match is completed in full and followed by a blank, ready for a value.
    TypeText(L"ui_console_k");
    Press(kTab);
    EXPECT_EQ(EditText(), L"\\ui_console_key ");

    Press(kEscape);
    // Without a match the text stays as typed, apart from the added backslash.
    TypeText(L"zzz");
    Press(kTab);
    EXPECT_EQ(EditText(), L"\\zzz");
}

TEST_F(ConsoleTest, RecallsHistoryWithUpAndDown)
{
    Make();
    OpenFully();
    Enter(L"say one");
    // This line brings its own backslash and the first does not; both are kept with exactly one.
    Enter(L"\\say two");
    // Up stops at the oldest line, so the third Up repeats it. Down past the newest line empties
    // the box, and a further Down changes nothing.
    const std::pair<std::uint16_t, const wchar_t*> steps[] = {{kUp, L"\\say two"},   {kUp, L"\\say one"},
                                                              {kUp, L"\\say one"},   {kDown, L"\\say two"},
                                                              {kDown, L""},          {kDown, L""}};
    for (const auto& [key, text] : steps)
    {
        Press(key);
        EXPECT_EQ(EditText(), text);
    }
}

TEST_F(ConsoleTest, ScrollStaysWithinTheLinesThatExistAndResetsOnClosing)
{
    Make();
    console->AddLine(L"one\ntwo\nthree\n", {1, 1, 1, 1});
    OpenFully();
    const int queuedAtBottom = console->GetWindow()->GetQueuedTextCount();
    Press(kPageDown);
    EXPECT_EQ(console->GetScroll(), 0u);
    // Ten presses ask for more than the three lines added above, so the scroll stops at 3.
    for (int i = 0; i < 10; ++i)
        Press(kPageUp);
    Frame();
    EXPECT_EQ(console->GetScroll(), 3u);
    // Scrolled back: the marker line is queued, the newest lines are not.
    EXPECT_NE(console->GetWindow()->GetQueuedTextCount(), queuedAtBottom);
    ToggleKey();
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_EQ(console->GetScroll(), 0u);
}

TEST_F(ConsoleTest, WrapsByCharacterAndAlwaysAdvances)
{
    Make();
    // At 8 units a character this is 1200 units against a width of 800. The break comes after 100
    // characters, and both pieces end their line and keep the colour.
    console->AddLine(std::wstring(150, L'A') + L"\n", {0, 1, 0, 1});
    std::vector<OutputSegment> segments = console->GetSegments();
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].text, std::wstring(100, L'A') + L"\n");
    EXPECT_EQ(segments[1].text, std::wstring(50, L'A') + L"\n");
    EXPECT_TRUE(segments[0].endsLine && segments[1].endsLine);
    EXPECT_TRUE(SameColour(segments[1].colour, {0, 1, 0, 1}));

    // Each 'W' is twice as wide as the GUI: one per line, and the text still ends.
    console->AddLine(L"WWx", {1, 1, 1, 1});
    // The local vector is a copy and has to be fetched again after AddLine.
    segments = console->GetSegments();
    ASSERT_EQ(segments.size(), 5u);
    EXPECT_EQ(segments[2].text, L"W\n");
    EXPECT_EQ(segments[3].text, L"W\n");
    EXPECT_EQ(segments[4].text, L"x");
    // The added text had no line break at its end, so its last line stays open.
    EXPECT_FALSE(segments[4].endsLine);
}

TEST_F(ConsoleTest, TitleAndMarkerFillTheWidth)
{
    Make();
    EXPECT_EQ(console->GetTitleLine().size(), 100u);
    // The ending has 14 characters, which leaves 86 of the 100 for the filler before it.
    EXPECT_TRUE(console->GetTitleLine().ends_with(L" Nerovane 1.00"));
    EXPECT_EQ(console->GetMarkerLine(), std::wstring(100, L'^'));
    EXPECT_FLOAT_EQ(console->GetLineSpacing(), 1.2f * kFontSize);
    EXPECT_FLOAT_EQ(console->GetMargin(), 0.2f * kFontSize);
}

TEST_F(ConsoleTest, WithoutAFontKeepsOutputAndDrawsNothing)
{
    Make(-1);
    // Logged after Make, which would have emptied it. Without a font there are no widths to wrap
    // by, so the 300 characters stay one segment instead of three.
    log.LogMessage(std::string(300, 'x'));
    OpenFully();
    TypeText(L"say hi");
    Press(kEnter);
    Press(kTab);
    Press(kPageUp);
    Frame();
    EXPECT_EQ(console->GetState(), Nerovane::kConsoleOpen);
    EXPECT_EQ(console->GetWindow()->GetQueuedTextCount(), 0);
    EXPECT_EQ(console->GetEditBox()->GetQueuedTextCount(), 0);
    EXPECT_EQ(Find(std::wstring(300, L'x')).size(), 1u);
}

TEST_F(ConsoleTest, OutOfRangeSettingsFallBackOrAreClampedWhereUsed)
{
    Make();
    config.ExecuteLine("ui_console_alpha 0");
    config.ExecuteLine("ui_console_size -5");
    config.ExecuteLine("ui_console_speed -1");
    // The console built here ends up with its own arguments, not with the zero and negative values
    // set before.
    Make(kFontId, 0.5f, 100.0f, 2000.0f);
    EXPECT_EQ(console->alpha, 0.5f);
    EXPECT_EQ(console->size, 100.0f);
    EXPECT_EQ(console->speed, 2000.0f);

    // Typed at run time: a frozen speed and a size beyond the GUI still open and close the console.
    config.ExecuteLine("ui_console_speed 0");
    // The size is cut to the GUI's height of 600, which puts the top at 0. A speed of 0 taken
    // literally would never move the window, yet it arrives within the six frames of OpenFully.
    config.ExecuteLine("ui_console_size 5000");
    OpenFully();
    EXPECT_EQ(console->GetState(), Nerovane::kConsoleOpen);
    EXPECT_EQ(console->GetWindow()->position[1], 0.0f);
    ToggleKey();
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(console->GetState(), Nerovane::kConsoleClosed);
}

TEST_F(ConsoleTest, KeysDoNothingWhileClosedOrBlocked)
{
    Make();
    // Set directly, so that Enter and Tab have a line they could act on if the console were open.
    console->GetEditBox()->SetText(L"say hidden");
    Press(kEnter);
    Press(kTab);
    EXPECT_TRUE(console->GetHistory().empty());
    OpenFully();
    // Frame applies this after the controls have updated and before the GUI and the console run,
    // so both see the input as blocked.
    blockInput = true;
    TypeText(L"say x");
    Press(kEnter);
    blockInput = false;
    EXPECT_TRUE(console->GetHistory().empty());
    // This also shows that the text set while the console was closed did not survive.
    EXPECT_TRUE(EditText().empty());
}

} // namespace
