#include "ConsoleFixture.h"

namespace
{

using Nerovane::GUIEditBox;

constexpr std::uint16_t kBackspace = 0x08;
constexpr std::uint16_t kHome = 0x24;
constexpr std::uint16_t kLeft = 0x25;
constexpr std::uint16_t kRight = 0x27;
constexpr std::uint16_t kInsert = 0x2D;
constexpr std::uint16_t kDelete = 0x2E;

/// A shown box over the ASCII font (8 units a character) with the fixture's key event.
class EditBoxTest : public GUITesting::ConsoleFixture
{
protected:
    GUIEditBox& MakeBox(std::int32_t maximumCharacters, float visibleWidth, std::int32_t fontId = kFontId)
    {
        Nerovane::GUIEditBoxLayout layout;
        layout.fontId = fontId;
        layout.maximumCharacters = maximumCharacters;
        layout.maximumTextWidth = 1000.0f;
        layout.visibleWidth = visibleWidth;
        box = std::make_unique<GUIEditBox>(models, nullptr, gui->GetFontManager(), Nerovane::kWindowShown,
                                           std::pair{0.0f, 0.0f}, std::pair{100.0f, 20.0f}, nullptr, nullptr,
                                           layout, Nerovane::GUIEditBoxInput{&keyEvent, controls, timers.frameTimer});
        return *box;
    }
    void Send(Nerovane::KeyEvent event)
    {
        keyEvent = event;
        box->HandleInput({-1.0f, -1.0f}, false, false);
        keyEvent = {};
    }
    void Type(const std::wstring& text)
    {
        for (const wchar_t c : text)
            Send({true, true, static_cast<std::uint16_t>(c)});
    }
    void Press(std::uint16_t code) { Send({true, false, code}); }

    std::unique_ptr<GUIEditBox> box;
};

TEST_F(EditBoxTest, KeepsTheCharacterLimitAndEditsAroundTheCaret)
{
    GUIEditBox& b = MakeBox(10, 1000.0f);
    Type(L"abcdefghijkl");
    EXPECT_EQ(b.GetText(), L"abcdefghij");
    EXPECT_EQ(b.GetCaret(), 9);

    // Before the last character, Backspace takes that last character and the caret stays.
    Press(kBackspace);
    EXPECT_EQ(b.GetText(), L"abcdefghi");
    EXPECT_EQ(b.GetCaret(), 9);
    Press(kBackspace);
    EXPECT_EQ(b.GetText(), L"abcdefgh");
    EXPECT_EQ(b.GetCaret(), 8);

    Press(kHome);
    Press(kDelete);
    EXPECT_EQ(b.GetText(), L"bcdefgh");
    EXPECT_EQ(b.GetCaret(), 0);
    Press(kLeft);
    EXPECT_EQ(b.GetCaret(), 0);
    Press(kRight);
    Press(kInsert);
    Type(L"Z");
    EXPECT_EQ(b.GetText(), L"bZdefgh");
    // A character the font lacks becomes "a".
    Press(kInsert);
    Type(L"\x00e9");
    EXPECT_EQ(b.GetText(), L"bZadefgh");
}

TEST_F(EditBoxTest, ScrollsByAtMostFiveCharactersAndNeverPastTheCaret)
{
    GUIEditBox& b = MakeBox(255, 40.0f);
    for (int i = 0; i < 20; ++i)
    {
        const std::int32_t before = b.GetFirstVisible();
        Type(L"x");
        EXPECT_LE(b.GetFirstVisible() - before, 5);
        EXPECT_LE(b.GetFirstVisible(), b.GetCaret());
    }
    EXPECT_GT(b.GetFirstVisible(), 0);

    // A caret wider than the box: the first visible character stops at the caret.
    GUIEditBox& narrow = MakeBox(255, 0.0f);
    Type(L"abc");
    Press(kLeft);
    Press(kBackspace);
    EXPECT_LE(narrow.GetFirstVisible(), narrow.GetCaret());
    EXPECT_LE(narrow.GetCaret(), static_cast<std::int32_t>(narrow.GetText().size()));
}

TEST_F(EditBoxTest, WithoutAFontOrWhileInactiveOrBlockedTakesNoKeys)
{
    GUIEditBox& fontless = MakeBox(10, 100.0f, -1);
    Type(L"ab");
    EXPECT_TRUE(fontless.GetText().empty());
    EXPECT_EQ(fontless.GetQueuedTextCount(), 0);

    GUIEditBox& b = MakeBox(10, 100.0f);
    b.active = false;
    Type(L"ab");
    EXPECT_TRUE(b.GetText().empty());
    b.active = true;
    controls->inputBlocked = true;
    Type(L"ab");
    EXPECT_TRUE(b.GetText().empty());
    controls->inputBlocked = false;
    Type(L"ab");
    EXPECT_EQ(b.GetText(), L"ab");
}

} // namespace
