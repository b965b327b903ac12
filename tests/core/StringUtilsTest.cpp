/*
 * Exercises the text helpers for case, trimming, replacement, number formatting and conversion
 * between narrow and wide strings. Narrow text is read in the code page of the current locale, so
 * tests that use bytes above 127 set a ScopedLocale first and keep it alive through their checks.
 * Wide text is tested without that dependency where case is concerned. Many cases run the narrow
 * helper and its wide counterpart on the same table.
 */
#include "core/StringUtils.h"
#include "platform/win32/Kernel32.h"
#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <climits>

using namespace Nerovane;
using TestSupport::ScopedLocale;

TEST(StringUtils, ExecutableDirectoryIsTheModulePathCutBeforeItsLastBackslash)
{
    char path[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameA(nullptr, path, MAX_PATH), 0u);
    const std::string directory = GetExecutableDirectory();
    ASSERT_FALSE(directory.empty());
    EXPECT_NE(directory.back(), '\\');
    const std::string full(path);
    // The directory plus one backslash has to be a prefix of the module path. The next check finds
    // no further backslash, which shows that the cut was made at the last one.
    EXPECT_EQ(full.substr(0, directory.size() + 1), directory + "\\");
    EXPECT_EQ(full.find('\\', directory.size() + 1), std::string::npos);
}

TEST(StringUtils, CaseFollowsTheCodePageOfTheLocale)
{
    {
        ScopedLocale scoped("english");
        // The literals are split because a hex escape takes in any hex digits that follow:
        // "\xC9COLE" would read the C as part of the escape.
        EXPECT_EQ(ToLower("\xC9"
                          "COLE \x8A"
                          "KODA Data.PAK"),
                  "\xE9"
                  "cole \x9A"
                  "koda data.pak");
        EXPECT_EQ(ToUpper("\xE9t\xE9 \xFF"), "\xC9T\xC9 \x9F");
        // In code page 1252 this byte is a lone diaeresis and has no case. Under the Russian
        // locale below, the same byte is a capital letter and becomes \xB8.
        EXPECT_EQ(ToLower("\xA8"), "\xA8");
    }
    ScopedLocale scoped("russian");
    EXPECT_EQ(ToLower("\xC6\xD3\xCA \xA8LKA"), "\xE6\xF3\xEA \xB8lka"); // ЖУК ЁLKA
    std::string text = "\xC0\xC1";
    ToLowerInPlace(text);
    EXPECT_EQ(text, "\xE0\xE1");
}

TEST(StringUtils, WideCaseDoesNotDependOnTheLocale)
{
    // The "C" locale knows only ASCII letters, so any folding seen here cannot come from the
    // locale.
    ScopedLocale scoped("C");
    EXPECT_EQ(ToLowerW(L"\x0416\x0423\x041A \x00C9T\x00C9 \x0141\x00D3"
                       L"D\x0179"),
              L"\x0436\x0443\x043A \x00E9t\x00E9 \x0142\x00F3"
              L"d\x017A");
    // Sharp s has no single capital letter and stays as it is, which keeps the length unchanged.
    // Both forms of small sigma map to the same capital.
    std::wstring text = L"stra\x00DF\x0065 \x03C3\x03C2";
    ToUpperInPlace(text);
    EXPECT_EQ(text, L"STRA\x00DF\x0045 \x03A3\x03A3");
}

TEST(StringUtils, TrimmingRemovesOnlyWhiteSpaceAtTheTrimmedEnd)
{
    struct Case
    {
        std::string text;
        std::string left;
        std::string right;
    };
    const Case cases[] = {
        {" \t a b \r\n", "a b \r\n", " \t a b"}, {"   ", "", ""}, {"", "", ""}, {"x", "x", "x"},
        {"\xA0x\xA0", "x\xA0", "\xA0x"}, // no-break space in 1252
    };
    // Has to be in place before the loop, since both the trimming of \xA0 and ToWide depend on the
    // code page.
    ScopedLocale scoped("english");
    for (const Case& c : cases)
    {
        std::string left = c.text;
        TrimLeftInPlace(left);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(TrimRight(c.text), c.right);
        const std::wstring wide = ToWide(c.text);
        EXPECT_EQ(TrimLeft(wide), ToWide(c.left));
        EXPECT_EQ(TrimRightW(wide), ToWide(c.right));
        // Trimming both ends has to equal trimming left and then right, so the table needs no
        // column for it.
        EXPECT_EQ(Trim(wide), ToWide(TrimRight(c.left)));
    }
    // The ideographic space and the em space count as white space too.
    EXPECT_EQ(Trim(L"\x3000 word\x2003"), L"word");

    std::string line = "\\\\exit\\";
    TrimLeadingBackslashes(line);
    EXPECT_EQ(line, "exit\\");
}

TEST(StringUtils, ReplaceAllNeverRescansInsertedText)
{
    struct Case
    {
        std::string text;
        std::string search;
        std::string replacement;
        std::string result;
    };
    // For "xx" with "x" replaced by "xyx", the search resumes after the inserted text and gives
    // "xyxxyx"; looking at the insertion again would never finish. An empty search text matches
    // nothing and leaves the input alone.
    const Case cases[] = {
        {"aaa", "a", "aa", "aaaaaa"}, {"a.b.c", ".", "\\", "a\\b\\c"}, {"abcabc", "abc", "", ""},
        {"abc", "", "x", "abc"},      {"abc", "zz", "x", "abc"},       {"xx", "x", "xyx", "xyxxyx"},
    };
    for (const Case& c : cases)
    {
        std::string text = c.text;
        // The result is -1 whether or not anything was replaced, so it says nothing about matches.
        EXPECT_EQ(ReplaceAll(text, c.search, c.replacement), -1);
        EXPECT_EQ(text, c.result);
        EXPECT_EQ(ReplaceAllCopyW(ToWide(c.text), ToWide(c.search), ToWide(c.replacement)), ToWide(c.result));
    }
    std::string text = "a--b--";
    RemoveAll(text, "--");
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(RemoveAllCopyW(L"a--b", L"-"), L"ab");
}

TEST(StringUtils, ReplaceAllNoCaseFindsAnyCaseAndInsertsTheReplacementAsGiven)
{
    EXPECT_EQ(ReplaceAllNoCaseCopyW(L"KEY key Key", L"Key", L"x"), L"x x x");
    // The inserted "Aa" contains the search letter in both cases and still has to be left alone.
    EXPECT_EQ(ReplaceAllNoCaseCopyW(L"aA", L"a", L"Aa"), L"AaAa");
    EXPECT_EQ(ReplaceAllNoCaseCopyW(L"\x0416\x0443\x043A \x0436\x0443\x043A", L"\x0416\x0423\x041A", L"B"),
              L"B B");
    EXPECT_EQ(ReplaceAllNoCaseCopyW(L"abc", L"", L"x"), L"abc");
    std::wstring text = L"Path\\FILE.dds";
    ReplaceAllNoCaseW(text, L"file", L"Other");
    EXPECT_EQ(text, L"Path\\Other.dds");
}

TEST(StringUtils, BooleanText)
{
    // Any non-zero leading number counts as true. The last value is too large for 32 bits and must
    // not turn into zero on the way.
    for (const char* text : {"1", "2", "-1", " 1", "99999999999"})
        EXPECT_TRUE(StringToBool(text)) << text;
    // Words are not recognised: without leading digits the value is zero, so even "true" is false.
    for (const char* text : {"0", "", "yes", "true"})
        EXPECT_FALSE(StringToBool(text)) << text;
    EXPECT_EQ(BoolToString(true), "1");
    EXPECT_EQ(BoolToString(false), "0");
}

TEST(StringUtils, NumberText)
{
    EXPECT_EQ(IntToString(7, 2), "07");
    // The width counts digits only. The sign comes on top, so -7 at width 3 takes four characters.
    EXPECT_EQ(IntToString(-7, 3), "-007");
    EXPECT_EQ(IntToString(1234, 2), "1234");
    EXPECT_EQ(IntToString(5, 0), "5");
    // INT_MIN has no positive counterpart in an int, so its digits cannot be had by simply
    // negating it.
    EXPECT_EQ(IntToString(INT_MIN, 0), "-2147483648");
    EXPECT_EQ(UIntToString(42, 5), "00042");
    EXPECT_EQ(UIntToString(4294967295u, 0), "4294967295");
    EXPECT_EQ(UIntToHexString(1033), "00000409");
    EXPECT_EQ(UIntToHexString(0xDEADBEEF), "DEADBEEF");
    EXPECT_EQ(FloatToString(0.5f, 6), "0.500000");
    // 2.25 is exact in binary and lies midway between 2.2 and 2.3; the tie goes to the even digit.
    EXPECT_EQ(FloatToString(-2.25f, 1), "-2.2");
    EXPECT_EQ(FloatToString(2.75f, 0), "3");
    EXPECT_EQ(FloatToWString(2.26f), L"2.3");
    // The sign survives even when the value rounds to zero.
    EXPECT_EQ(FloatToWString(-0.04f), L"-0.0");
    EXPECT_EQ(IntToWString(-12), L"-12");
    EXPECT_EQ(UIntToWString(3000000000u), L"3000000000");
}

TEST(StringUtils, NumberTextStaysWithinSixtyThreeCharacters)
{
    // Large widths keep the value's own digits: the padding gives way.
    const std::string wide = IntToString(-5, 4000000000u);
    // One sign, 61 zeros and the digit 5 fill the 63 characters.
    EXPECT_EQ(wide.size(), 63u);
    EXPECT_EQ(wide.front(), '-');
    EXPECT_EQ(wide.back(), '5');
    EXPECT_EQ(IntToString(123, 70), std::string(60, '0') + "123");
    EXPECT_EQ(UIntToString(9, 1000), std::string(62, '0') + "9");

    const std::string huge = FloatToString(-3.4e38f, 1000);
    EXPECT_EQ(huge.size(), 63u);
    // The sign, 39 digits and the point make up the 41 characters compared here. The digits are
    // the exact value of the nearest float, so they differ from 3.4e38.
    EXPECT_EQ(huge.substr(0, 41), "-339999995214436424907732413799364296704.");
    EXPECT_EQ(FloatToString(1.0f, 61), "1." + std::string(61, '0'));
    // A negative precision acts as zero decimals, and the tie at 2.25 is not involved: the nearest
    // integer is 2.
    EXPECT_EQ(FloatToString(2.25f, -3), "2");
}

TEST(StringUtils, NarrowAndWideConversionFollowTheCodePage)
{
    {
        ScopedLocale scoped("russian");
        // The 5 is a separate literal so that it is not read as part of the escape \xB9.
        const std::string beetle = "\xC6\xF3\xEA \xB9"
                                   "5";
        EXPECT_EQ(ToWide(beetle), L"\x0416\x0443\x043A \x2116"
                                  "5");
        EXPECT_EQ(ToNarrow(ToWide(beetle)), beetle);
    }
    ScopedLocale scoped("english");
    // A character the code page lacks produces nothing, as does half of a surrogate pair.
    EXPECT_EQ(ToNarrow(L"\x0416\x00E9\xD83D\xDE00!"), "\xE9!");
    // The explicit length puts a zero inside the string. Conversion stops there in both
    // directions, so "cd" is lost.
    EXPECT_EQ(ToNarrow(std::wstring(L"ab\0cd", 5)), "ab");
    EXPECT_EQ(ToWide(std::string("ab\0cd", 5)), L"ab");
    // An empty input has to overwrite the old contents, not leave them in place.
    std::string out = "stale";
    WideToNarrow(L"", out);
    EXPECT_TRUE(out.empty());
    std::wstring wideOut = L"stale";
    NarrowToWide("\x80", wideOut);
    EXPECT_EQ(wideOut, L"\x20AC");
}
