/*
 * Covers the edges of the single-character conversions and the string conversions between UTF-8
 * and the current page. The two directions treat failure differently: wctomb and wctomb_s report a
 * character the page lacks as an error, while Utf8ToAnsi puts a question mark in its place and
 * goes on.
 */
#include "platform/crt/Multibyte.h"
#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

using TestSupport::ScopedLocale;

TEST(Multibyte, MbtowcEdges)
{
    wchar_t unit = L'x';
    EXPECT_EQ(Crt::mbtowc(&unit, nullptr, 1), 0);
    EXPECT_EQ(Crt::mbtowc(&unit, "A", 0), -1);
    // An empty string with size 1 still offers its terminator, which is converted and stored, but
    // the result is 0.
    EXPECT_EQ(Crt::mbtowc(&unit, "", 1), 0);
    EXPECT_EQ(unit, L'\0');
    EXPECT_EQ(Crt::mbtowc(nullptr, "A", 1), 1);
}

TEST(Multibyte, WctombRefusesWhatThePageLacks)
{
    ScopedLocale scoped("english");
    char byte = 'x';
    EXPECT_EQ(Crt::wctomb(nullptr, L'A'), 0);
    EXPECT_EQ(Crt::wctomb(&byte, 0x0416), -1); // Ж is not in 1252
    EXPECT_EQ(Crt::wctomb(&byte, 0xD83D), -1);
    // Where wchar_t has 16 bits the cast leaves 0xF600, where it has 32 the value stays whole;
    // both must be refused.
    EXPECT_EQ(Crt::wctomb(&byte, static_cast<wchar_t>(0x1F600)), -1);
    EXPECT_EQ(Crt::wctomb(&byte, static_cast<wchar_t>(-1)), -1);
    // The refused calls above must leave the caller's byte untouched.
    EXPECT_EQ(byte, 'x');
    EXPECT_EQ(Crt::wctomb(&byte, 0x20AC), 1);
    EXPECT_EQ(static_cast<unsigned char>(byte), 0x80);
}

TEST(Multibyte, WctombSReportsEveryOutcome)
{
    ScopedLocale scoped("english");
    struct Case
    {
        bool buffer;
        std::size_t size;
        wchar_t unit;
        int result;
        int count;
    };
    const Case cases[] = {
        {true, 1, 0x00E9, 0, 1},      {true, 1, 0x0416, EILSEQ, -1}, {true, 0, L'A', ERANGE, -1},
        {false, 1, L'A', EINVAL, -1}, {false, 0, L'A', 0, 0},
    };
    for (const Case& c : cases)
    {
        char byte = 0;
        // 99 is no valid count, so a path that forgets to store one shows up. A null buffer is an
        // error with size 1, but with size 0 it succeeds and stores 0.
        int count = 99;
        EXPECT_EQ(Crt::wctomb_s(&count, c.buffer ? &byte : nullptr, c.size, c.unit), c.result);
        EXPECT_EQ(count, c.count);
    }
}

TEST(Multibyte, Utf8ToAnsiReplacesWhatThePageLacksAndBrokenSequences)
{
    {
        ScopedLocale scoped("english");
        // C5 BB decodes to 0x017B, which 1252 lacks; the other two become 0xE9 and 0x80.
        EXPECT_EQ(Crt::Utf8ToAnsi("\xC5\xBB\xC3\xA9\xE2\x82\xAC"), "?\xE9\x80"); // Żé€
        EXPECT_EQ(Crt::Utf8ToAnsi("\xD0\x96"), "?");                             // Ж
        EXPECT_EQ(Crt::Utf8ToAnsi("\xF0\x9F\x98\x80!"), "?!");                   // one character, one "?"
        EXPECT_EQ(Crt::Utf8ToAnsi("\xED\xA0\x80"), "?");                         // encoded surrogate
        EXPECT_EQ(Crt::Utf8ToAnsi("\xC0\xAF"), "??");                            // overlong
        EXPECT_EQ(Crt::Utf8ToAnsi("a\xC3"), "a?");                               // cut short
        // The cut sequence yields one question mark, and the z that broke it is kept.
        EXPECT_EQ(Crt::Utf8ToAnsi("\xE2\x82z"), "?z");
    }
    ScopedLocale scoped("russian");
    EXPECT_EQ(Crt::Utf8ToAnsi("\xD0\x96\xC3\xA9"), "\xC6?"); // Жé
}

TEST(Multibyte, AnsiToUtf8RoundTripsEveryByte)
{
    for (const char* locale : {"english", "russian", "czech"})
    {
        ScopedLocale scoped(locale);
        std::string all;
        for (int byte = 0; byte < 256; ++byte)
            all += static_cast<char>(byte);
        // Byte 0 comes first in the string, so a conversion that stopped at a terminator would
        // lose everything.
        EXPECT_EQ(Crt::Utf8ToAnsi(Crt::AnsiToUtf8(all)), all) << locale;
    }
    ScopedLocale scoped("russian");
    EXPECT_EQ(Crt::AnsiToUtf8("\xC6"), "\xD0\x96");
}
