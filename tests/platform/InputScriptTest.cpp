/*
 * Checks the text scripts that feed input to a session without a window. ParseInputScript turns
 * lines of a frame number and an event into a list of timed events, or returns nothing and fills
 * the error text with the line at fault. The first two tests look only at the parsed list and the
 * error. The last one hands a parsed script to a session and steps it frame by frame, so that the
 * key state and the window messages can be compared.
 */
#include "platform/InputScript.h"
#include "platform/win32/DInput.h"
#include "platform/win32/User32.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

namespace
{

using Platform::InputEvent;
using Platform::ParseInputScript;
using Kind = InputEvent::Kind;

TEST(InputScript, EveryEventKindReadsWithItsFrame)
{
    std::string error;
    const auto script = ParseInputScript("# a comment line\n"
                                         "0 move 400 300   # trailing comment\r\n"
                                         "\n"
                                         "2 down lshift\n"
                                         "2 char A\n"
                                         "3 tap F1\n"
                                         "4 char space\n"
                                         "5 char \xC3\xA9\n" // é, byte 0xE9 in code page 1252
                                         "6 button down right\n"
                                         "7 wheel -240\n"
                                         "8 focus lost\n"
                                         "9 minimize\n"
                                         "10 close",
                                         error);
    ASSERT_TRUE(script) << error;
    // Eleven lines carry an event, and the tap makes two, a key down and a key up in the same
    // frame, which gives twelve. Comments and blank lines add none, so indexes after e[3] run one
    // ahead of the event lines.
    ASSERT_EQ(script->size(), 12u);
    const auto& e = *script;
    EXPECT_EQ(e[0].event.kind, Kind::MouseMove);
    EXPECT_EQ(e[0].event.x, 400);
    EXPECT_EQ(e[1].frame, 2u);
    EXPECT_EQ(e[1].event.virtualKey, VK_LSHIFT);
    EXPECT_EQ(e[1].event.scanCode, DIK_LSHIFT);
    EXPECT_EQ(e[2].event.kind, Kind::Character);
    EXPECT_EQ(e[2].event.character, 'A');
    EXPECT_EQ(e[3].event.kind, Kind::KeyDown);
    EXPECT_EQ(e[4].event.kind, Kind::KeyUp);
    EXPECT_EQ(e[4].frame, 3u);
    EXPECT_EQ(e[5].event.character, ' ');
    // The two UTF-8 bytes C3 A9 become the single code page byte E9, because a character event
    // carries one byte in that code page.
    EXPECT_EQ(e[6].event.character, 0xE9);
    EXPECT_EQ(e[7].event.kind, Kind::MouseButtonDown);
    EXPECT_EQ(e[7].event.button, 1);
    EXPECT_EQ(e[8].event.wheel, -240);
    EXPECT_EQ(e[9].event.kind, Kind::FocusLost);
    EXPECT_EQ(e[10].event.kind, Kind::Minimize);
    EXPECT_EQ(e[11].event.kind, Kind::Close);
}

TEST(InputScript, MalformedLinesAreNamed)
{
    // Blank lines count towards the line number, so the third line is named after two empty ones.
    // A bad frame number or a missing event gives the first message; a bad event quotes the whole
    // line. Extra words, and numbers too large such as 99999999999, are refused rather than
    // ignored or cut. The last row holds two characters of three bytes each, and char accepts just
    // one.
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"x down A", "line 1: expected a frame number and an event"},
        {"-1 down A", "line 1: expected a frame number and an event"},
        {"3", "line 1: expected a frame number and an event"},
        {"\n\n3 down NOKEY", "line 3: unknown event \"3 down NOKEY\""},
        {"3 down", "line 1: unknown event \"3 down\""},
        {"3 move 1", "line 1: unknown event \"3 move 1\""},
        {"3 move 1 99999999999", "line 1: unknown event \"3 move 1 99999999999\""},
        {"3 button down left extra", "line 1: unknown event \"3 button down left extra\""},
        {"3 char ab", "line 1: unknown event \"3 char ab\""},
        {"3 char \xE2\x82\xAC\xE2\x82\xAC", "line 1: unknown event \"3 char \xE2\x82\xAC\xE2\x82\xAC\""},
    };
    for (const auto& c : cases)
    {
        std::string error;
        EXPECT_FALSE(ParseInputScript(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(InputScript, ScriptedKeysReachEveryViewInTheirFrame)
{
    std::string error;
    auto script = ParseInputScript("1 down A\n1 char a\n2 up A\n", error);
    ASSERT_TRUE(script) << error;
    Platform::HeadlessConfig config;
    // The script goes in through the config, so its frame numbers count from the session's first
    // frame.
    config.script = *script;
    Testing::HeadlessSession session(config);
    const HWND window = session.CreateWindow(WS_POPUP | WS_VISIBLE, 0, 0, 0, 100, 100);
    // Keyboard messages go to the window with the focus, so it is set before the first scripted
    // key.
    SetFocus(window);
    // Each RunMessages call delivers one frame's events. The key state is read between calls,
    // since by frame 2 the key is up again.
    session.RunMessages(); // frame 0
    EXPECT_EQ(GetAsyncKeyState('A'), 0);
    session.RunMessages(); // frame 1
    EXPECT_NE(GetAsyncKeyState('A') & 0x8000, 0);
    ASSERT_EQ(session.Only(WM_KEYDOWN).size(), 1u);
    ASSERT_EQ(session.Only(WM_CHAR).size(), 1u);
    EXPECT_EQ(session.Only(WM_CHAR)[0].wParam, WPARAM{'a'});
    session.RunMessages(); // frame 2
    EXPECT_EQ(GetAsyncKeyState('A'), 0);
}

} // namespace
