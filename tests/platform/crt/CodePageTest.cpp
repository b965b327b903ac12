/*
 * Checks how bytes and wide characters convert under the code page of the locale in force, and how
 * the narrow and wide character functions classify characters and change their case. The narrow
 * tests put a ScopedLocale in place first, because the expected values depend on the page it
 * selects: byte 0xA8 is a diaeresis under English and a letter under Russian. The wide tests set
 * no locale and hand code units straight to the functions. ToWide carries one byte through
 * Crt::mbtowc, and the round-trip test sends its result back through Crt::wctomb.
 */
#include "platform/crt/CType.h"
#include "platform/crt/Multibyte.h"
#include "platform/crt/WideCType.h"
#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

using TestSupport::ScopedLocale;

namespace
{

// Converts one byte under the locale the caller has selected. The unit starts at 0xFFFF, so a
// conversion that writes nothing does not look like a valid result. As in standard C, the return
// value is 0 for the null character and 1 for any other single byte.
wchar_t ToWide(unsigned byte)
{
    const char text = static_cast<char>(byte);
    wchar_t unit = 0xFFFF;
    EXPECT_EQ(Crt::mbtowc(&unit, &text, 1), byte == 0 ? 0 : 1);
    return unit;
}

} // namespace

TEST(CodePage, EveryByteOfTheTabledPagesSurvivesARoundTrip)
{
    for (const char* locale : {".1252", ".1251", ".1250"})
    {
        ScopedLocale scoped(locale);
        for (unsigned byte = 0; byte < 256; ++byte)
        {
            char back = 0;
            // wctomb reports 1 even for the null character, unlike mbtowc, so byte 0 needs no
            // special case here.
            ASSERT_EQ(Crt::wctomb(&back, ToWide(byte)), 1) << locale << " byte " << byte;
            // Plain char may be signed: without the cast, 0xE9 would widen as -23 and never equal
            // the byte.
            EXPECT_EQ(static_cast<unsigned char>(back), byte) << locale;
        }
    }
}

// The expected units rule out plain widening of the byte: 0x80 under 1252 is the euro sign 0x20AC,
// not 0x0080.
TEST(CodePage, BytesMapToTheirCharacters)
{
    struct Case
    {
        const char* locale;
        unsigned byte;
        wchar_t unit;
    };
    // 0x81 and 0x98 are undefined in 1252 and 1251: they stand for the C1
    // control of the same value so that they still round-trip.
    const Case cases[] = {
        {".1252", 0x80, 0x20AC}, {".1252", 0x81, 0x0081}, {".1252", 0x9F, 0x0178}, {".1252", 0xE9, 0x00E9},
        {".1251", 0xC0, 0x0410}, {".1251", 0xA8, 0x0401}, {".1251", 0xB9, 0x2116}, {".1251", 0x98, 0x0098},
        {".1251", 0xFF, 0x044F}, {".1250", 0xA5, 0x0104}, {".1250", 0xFF, 0x02D9}, {".1250", 0xC8, 0x010C},
    };
    for (const Case& c : cases)
    {
        ScopedLocale scoped(c.locale);
        EXPECT_EQ(ToWide(c.byte), c.unit) << c.locale << " byte " << c.byte;
    }
}

// Under the Japanese page ASCII still converts, while a byte above it reads as a question mark.
// ToWide also expects mbtowc to consume one byte, so 0x82 is not joined with a following byte. In
// the other direction wctomb fails with -1 instead of writing a substitute, and 0xC9 has neither
// case nor letter class.
TEST(CodePage, OtherCodePagesDegradeToQuestionMarks)
{
    ScopedLocale scoped("japanese");
    EXPECT_EQ(ToWide(0x82), L'?');
    EXPECT_EQ(ToWide('A'), L'A');
    char byte = 0;
    EXPECT_EQ(Crt::wctomb(&byte, 0x00E9), -1);
    EXPECT_EQ(Crt::tolower(0xC9), 0xC9);
    EXPECT_FALSE(Crt::isalpha(0xC9));
}

TEST(CodePage, NarrowCaseFoldsAccentedLettersOfTheCurrentPage)
{
    struct Case
    {
        const char* locale;
        unsigned upper;
        unsigned lower;
    };
    // No fixed distance links the two cases: 0xC9 to 0xE9 is 0x20, 0x8A to 0x9A is 0x10, and 0x9F
    // to 0xFF is 0x60. The mapping therefore has to go by character, not by arithmetic on the
    // byte.
    const Case pairs[] = {
        {"English", 0xC9, 0xE9}, // É é
        {"English", 0x8A, 0x9A}, // Š š
        {"English", 0x9F, 0xFF}, // Ÿ ÿ
        {"Russian", 0xC6, 0xE6}, // Ж ж
        {"Russian", 0xA8, 0xB8}, // Ё ё
        {"Russian", 0x80, 0x90}, // Ђ ђ
        {"Czech", 0xC8, 0xE8},   // Č č
        {"Czech", 0xA3, 0xB3},   // Ł ł
        {"Czech", 0xBC, 0xBE},   // Ľ ľ
    };
    for (const Case& c : pairs)
    {
        ScopedLocale scoped(c.locale);
        EXPECT_EQ(Crt::tolower(static_cast<int>(c.upper)), static_cast<int>(c.lower))
            << c.locale << " " << c.upper;
        EXPECT_EQ(Crt::toupper(static_cast<int>(c.lower)), static_cast<int>(c.upper))
            << c.locale << " " << c.lower;
        EXPECT_TRUE(Crt::isupper(static_cast<int>(c.upper)));
        EXPECT_TRUE(Crt::islower(static_cast<int>(c.lower)));
    }
}

TEST(CodePage, NarrowCaseLeavesCharactersWithoutAPartnerInThePage)
{
    {
        ScopedLocale scoped("English");
        EXPECT_EQ(Crt::tolower(0xA8), 0xA8); // diaeresis, no case
        EXPECT_EQ(Crt::toupper(0xDF), 0xDF); // sharp s
        EXPECT_EQ(Crt::toupper(0xB5), 0xB5); // micro sign: capital mu is not in 1252
        // -55 is byte 0xC9 held in a signed char (201 - 256). It must come back unchanged, not
        // fold to 0xE9.
        EXPECT_EQ(Crt::tolower(-55), -55);   // a char passed without the cast
        EXPECT_EQ(Crt::tolower(EOF), EOF);
    }
    // The inner block has ended, so the English ScopedLocale is destroyed before this one is
    // built.
    ScopedLocale scoped("Russian");
    EXPECT_EQ(Crt::tolower(0xA8), 0xB8); // the same byte is Ё here
}

// Classes come from the character a byte stands for, not from its number: 0x85 would be a control
// if widened directly, but in 1252 it is an ellipsis and so punctuation. 0x81, undefined in 1252,
// does count as a control.
TEST(CodePage, NarrowClassesFollowTheCharacterOfTheByte)
{
    ScopedLocale scoped("English");
    EXPECT_TRUE(Crt::isspace(0xA0));  // no-break space
    EXPECT_FALSE(Crt::isspace(0x85)); // ellipsis
    EXPECT_TRUE(Crt::ispunct(0x85));
    EXPECT_TRUE(Crt::isalpha(0xE9));
    EXPECT_FALSE(Crt::isdigit(0xB2)); // superscript two
    EXPECT_TRUE(Crt::iscntrl(0x81));
    EXPECT_TRUE(Crt::isspace('\t'));
    // 256 is the first value past the byte range and must give a plain false.
    EXPECT_FALSE(Crt::isalpha(256));
}

TEST(WideCType, CaseMapsLatinGreekAndCyrillicBothWays)
{
    const std::pair<wint_t, wint_t> pairs[] = {
        {L'A', L'a'},     {0x00C9, 0x00E9}, {0x0178, 0x00FF}, {0x0141, 0x0142}, {0x010C, 0x010D},
        {0x017D, 0x017E}, {0x0218, 0x0219}, {0x0416, 0x0436}, {0x0401, 0x0451}, {0x0490, 0x0491},
        {0x04D8, 0x04D9}, {0x0391, 0x03B1}, {0x03A3, 0x03C3}, {0x0386, 0x03AC}, {0x038F, 0x03CE},
        {0x1EA0, 0x1EA1}, {0xFF21, 0xFF41},
    };
    for (const auto& [upper, lower] : pairs)
    {
        EXPECT_EQ(Crt::towlower(upper), lower) << std::hex << upper;
        EXPECT_EQ(Crt::towupper(lower), upper) << std::hex << lower;
        EXPECT_TRUE(Crt::iswupper(upper) && !Crt::iswlower(upper)) << std::hex << upper;
        EXPECT_TRUE(Crt::iswlower(lower) && !Crt::iswupper(lower)) << std::hex << lower;
    }
    // Final sigma maps one way: its capital 0x03A3 lowers to 0x03C3, not back to 0x03C2.
    EXPECT_EQ(Crt::towupper(0x03C2), 0x03A3u); // final sigma
    EXPECT_EQ(Crt::towlower(0x0130), wint_t{L'i'});
    EXPECT_EQ(Crt::towupper(0x00DF), 0x00DFu);
    EXPECT_TRUE(Crt::iswlower(0x00DF));
    EXPECT_EQ(Crt::towlower(WEOF), WEOF);
    // A value above 0xFFFF must come back whole, not cut to 0xF600.
    EXPECT_EQ(Crt::towlower(0x1F600), 0x1F600u);
}

TEST(WideCType, EveryLowerCaseMappingHasItsUpperCaseBack)
{
    // Catches overlapping or misaligned ranges anywhere in the tables.
    const wint_t oneWay[] = {0x0130};
    // The loop ends only where wint_t is wider than 16 bits; a narrower one would wrap from 0xFFFF
    // to 0.
    for (wint_t unit = 0; unit <= 0xFFFF; ++unit)
    {
        const wint_t lower = Crt::towlower(unit);
        // 0x0130 lowers to a plain i, whose capital is 0x0049, so the way back cannot reach it.
        if (lower == unit || std::find(std::begin(oneWay), std::end(oneWay), unit) != std::end(oneWay))
            continue;
        EXPECT_EQ(Crt::towupper(lower), unit) << std::hex << unit;
        // The lower-case form must also be a fixed point, so that lowering twice equals lowering
        // once.
        EXPECT_EQ(Crt::towlower(lower), lower) << std::hex << unit;
    }
}

TEST(WideCType, ClassesOfRepresentativeCharacters)
{
    struct Case
    {
        wint_t unit;
        unsigned classes;
    };
    using namespace Crt;
    const Case cases[] = {
        {L' ', ClassSpace},
        {L'\n', ClassSpace | ClassControl},
        {0x00A0, ClassSpace},
        {0x3000, ClassSpace},
        {L'7', ClassDigit},
        {L'!', ClassPunct},
        {0x2014, ClassPunct},
        {0x20AC, ClassPunct},
        {0xFFFD, ClassPunct},
        {0x0081, ClassControl},
        {0xFEFF, ClassControl},
        {L'q', ClassAlpha | ClassLower},
        {0x0416, ClassAlpha | ClassUpper},
        {0x4E00, ClassAlpha}, // other scripts are letters,
        {0xD83D, ClassAlpha}, // and so are surrogates: both stay graphic
        {WEOF, 0},
    };
    // The whole mask is compared, so a stray extra class fails just as a missing one does.
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyWide(c.unit), c.classes) << std::hex << c.unit;
    EXPECT_TRUE(Crt::iswgraph(0xD83D));
    EXPECT_TRUE(Crt::iswalnum(L'7') && Crt::iswalnum(0x0416) && !Crt::iswalnum(L'!'));
    EXPECT_FALSE(Crt::iswgraph(L' '));
}
