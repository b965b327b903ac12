/// @file
/// Wide classification and case tables: Latin-1, Latin Extended-A and the
/// common part of Extended-B, Latin Extended Additional, Greek, Cyrillic,
/// Armenian and the full-width Latin letters; spaces and punctuation blocks.
#include "platform/crt/WideCType.h"

#include <algorithm>
#include <array>

namespace Crt
{

namespace
{

// wint_t can hold more than a UTF-16 unit, WEOF included; the functions below test against this
// before searching the tables.
constexpr wint_t LastUnit = 0xFFFF;

/// Upper-case letters first..last whose lower case is the letter + delta.
struct ShiftRange
{
    wint_t first;
    wint_t last;
    // Used in both directions: 0x0410 + 32 gives 0x0430, and towupper looks for units in the range
    // moved up by delta and subtracts it again.
    wint_t delta;
};

// The gap at 0x00D7 is the multiplication sign. Including it would pair it with 0x00F7, the
// division sign, as if they were letters.
constexpr std::array<ShiftRange, 11> shiftRanges{{
    {0x0041, 0x005A, 32},
    {0x00C0, 0x00D6, 32},
    {0x00D8, 0x00DE, 32},
    {0x0388, 0x038A, 37},
    {0x038E, 0x038F, 63},
    {0x0391, 0x03A1, 32},
    {0x03A3, 0x03AB, 32},
    {0x0400, 0x040F, 80},
    {0x0410, 0x042F, 32},
    {0x0531, 0x0556, 48},
    {0xFF21, 0xFF3A, 32},
}};

/// Blocks of alternating pairs: the upper case has the parity of `first`,
/// its lower case follows it.
struct PairRange
{
    // `first` must be an upper-case unit and `last` a lower-case one, or the parity tests would
    // pair units across the block's edge.
    wint_t first;
    wint_t last;
};

// A block ends where the parity flips: upper case is even in 0x0132 to 0x0137 but odd in 0x0139 to
// 0x0148, so the two cannot be merged.
constexpr std::array<PairRange, 17> pairRanges{{
    {0x0100, 0x012F},
    {0x0132, 0x0137},
    {0x0139, 0x0148},
    {0x014A, 0x0177},
    {0x0179, 0x017E},
    {0x01CD, 0x01DC},
    {0x01DE, 0x01EF},
    {0x01F8, 0x021F},
    {0x0222, 0x0233},
    {0x0246, 0x024F},
    {0x03D8, 0x03EF},
    {0x0460, 0x0481},
    {0x048A, 0x04BF},
    {0x04C1, 0x04CE},
    {0x04D0, 0x052F},
    {0x1E00, 0x1E95},
    {0x1EA0, 0x1EFF},
}};

struct Mapping
{
    wint_t from;
    wint_t to;
};

// Case pairs outside the regular blocks; some only map one way
// (dotted capital I lowers to "i", dotless i and long s upper to ASCII).
constexpr std::array<Mapping, 7> extraLower{{
    {0x0130, 0x0069},
    {0x0178, 0x00FF},
    {0x0191, 0x0192},
    {0x01F4, 0x01F5},
    {0x0386, 0x03AC},
    {0x038C, 0x03CC},
    {0x04C0, 0x04CF},
}};

// Kept apart from extraLower because some pairs do not return. 0x03C2 uppers to 0x03A3, which
// lowers to 0x03C3 through the shift ranges.
constexpr std::array<Mapping, 10> extraUpper{{
    {0x00B5, 0x039C},
    {0x00FF, 0x0178},
    {0x0131, 0x0049},
    {0x017F, 0x0053},
    {0x0192, 0x0191},
    {0x01F5, 0x01F4},
    {0x03AC, 0x0386},
    {0x03C2, 0x03A3},
    {0x03CC, 0x038C},
    {0x04CF, 0x04C0},
}};

/// Lower-case letters without an upper-case form of their own.
constexpr std::array<wint_t, 5> caselessLower{0x00DF, 0x0138, 0x0149, 0x0390, 0x03B0};

struct ClassRange
{
    wint_t first;
    wint_t last;
    unsigned classes;
};

// Units at or above 0x0100 that are not letters; everything else there is one.
constexpr std::array<ClassRange, 33> wideRanges{{
    {0x02C2, 0x02C5, ClassPunct},   {0x02D2, 0x02DF, ClassPunct}, {0x02E5, 0x02EB, ClassPunct},
    {0x02ED, 0x02ED, ClassPunct},   {0x02EF, 0x02FF, ClassPunct}, {0x0375, 0x0375, ClassPunct},
    {0x037E, 0x037E, ClassPunct},   {0x0384, 0x0385, ClassPunct}, {0x0387, 0x0387, ClassPunct},
    {0x0482, 0x0482, ClassPunct},   {0x055A, 0x055F, ClassPunct}, {0x0589, 0x058A, ClassPunct},
    {0x1680, 0x1680, ClassSpace},   {0x2000, 0x200A, ClassSpace}, {0x200B, 0x200F, ClassControl},
    {0x2010, 0x2027, ClassPunct},   {0x2028, 0x2029, ClassSpace}, {0x202A, 0x202E, ClassControl},
    {0x202F, 0x202F, ClassSpace},   {0x2030, 0x205E, ClassPunct}, {0x205F, 0x205F, ClassSpace},
    {0x2060, 0x206F, ClassControl}, {0x2070, 0x2BFF, ClassPunct}, {0x2E00, 0x2E7F, ClassPunct},
    {0x3000, 0x3000, ClassSpace},   {0x3001, 0x303F, ClassPunct}, {0xFE30, 0xFE6F, ClassPunct},
    {0xFEFF, 0xFEFF, ClassControl}, {0xFF01, 0xFF0F, ClassPunct}, {0xFF1A, 0xFF20, ClassPunct},
    {0xFF3B, 0xFF40, ClassPunct},   {0xFF5B, 0xFF65, ClassPunct}, {0xFFE0, 0xFFFF, ClassPunct},
}};

// The comparison with `first` comes before the subtraction, which could wrap around if wint_t is
// unsigned.
bool IsPairUpper(const PairRange& range, wint_t unit)
{
    return unit >= range.first && unit < range.last && (unit - range.first) % 2 == 0;
}

bool IsPairLower(const PairRange& range, wint_t unit)
{
    return unit > range.first && unit <= range.last && (unit - range.first) % 2 == 1;
}

// A unit missing from the table comes back unchanged; ClassifyWide relies on this to tell that a
// letter has no other case.
wint_t FindMapping(const auto& table, wint_t unit)
{
    const auto found =
        std::find_if(table.begin(), table.end(), [unit](const Mapping& m) { return m.from == unit; });
    return found == table.end() ? unit : found->to;
}

unsigned ClassifyAscii(wint_t unit)
{
    // Must come before the control test below, so that tab and the line breaks carry both classes.
    if (unit >= 0x09 && unit <= 0x0D)
        return ClassSpace | ClassControl;
    if (unit < 0x20 || unit == 0x7F)
        return ClassControl;
    if (unit == 0x20)
        return ClassSpace;
    if (unit >= '0' && unit <= '9')
        return ClassDigit;
    if ((unit >= 'A' && unit <= 'Z') || (unit >= 'a' && unit <= 'z'))
        return ClassAlpha;
    return ClassPunct;
}

// Expects 0x80 to 0xFF. The tests run in order: the ordinal signs 0xAA and 0xBA must be picked out
// before the punctuation range that surrounds them.
unsigned ClassifyLatin1(wint_t unit)
{
    if (unit < 0xA0)
        return ClassControl;
    if (unit == 0xA0)
        return ClassSpace;
    if (unit == 0xAA || unit == 0xBA)
        return ClassAlpha;
    // 0xB5, the micro sign, is exempt and ends up a letter, matching its entry in extraUpper.
    if (unit < 0xC0 && unit != 0xB5)
        return ClassPunct;
    if (unit == 0xD7 || unit == 0xF7)
        return ClassPunct;
    return ClassAlpha;
}

unsigned ClassifyBase(wint_t unit)
{
    if (unit < 0x80)
        return ClassifyAscii(unit);
    if (unit < 0x100)
        return ClassifyLatin1(unit);
    const auto found =
        std::find_if(wideRanges.begin(), wideRanges.end(),
                     [unit](const ClassRange& range) { return unit >= range.first && unit <= range.last; });
    if (found != wideRanges.end())
        return found->classes;
    // Being absent from wideRanges makes a unit a letter, so a new symbol block has to be added
    // there to stop counting as words.
    return ClassAlpha;
}

} // namespace

wint_t towlower(wint_t unit)
{
    // ASCII first: most text of the engine's name lookups is ASCII.
    if (unit < 0x80)
        return unit >= 'A' && unit <= 'Z' ? unit + 32 : unit;
    if (unit > LastUnit)
        return unit;
    // The tables are tried from regular to irregular, and the first hit decides. A unit in none of
    // them, such as a CJK character, is returned as it is.
    for (const ShiftRange& range : shiftRanges)
    {
        if (unit >= range.first && unit <= range.last)
            return unit + range.delta;
    }
    for (const PairRange& range : pairRanges)
    {
        if (IsPairUpper(range, unit))
            return unit + 1;
    }
    return FindMapping(extraLower, unit);
}

wint_t towupper(wint_t unit)
{
    if (unit < 0x80)
        return unit >= 'a' && unit <= 'z' ? unit - 32 : unit;
    if (unit > LastUnit)
        return unit;
    for (const ShiftRange& range : shiftRanges)
    {
        // Tests the lower-case side of the range: for 0x0400 to 0x040F with delta 80 that is
        // 0x0450 to 0x045F.
        if (unit >= range.first + range.delta && unit <= range.last + range.delta)
            return unit - range.delta;
    }
    for (const PairRange& range : pairRanges)
    {
        if (IsPairLower(range, unit))
            return unit - 1;
    }
    return FindMapping(extraUpper, unit);
}

unsigned ClassifyWide(wint_t unit)
{
    if (unit > LastUnit)
        return 0;
    unsigned classes = ClassifyBase(unit);
    if ((classes & ClassAlpha) == 0)
        return classes;
    // Case is derived from the mapping functions, so editing a case table also changes iswupper
    // and iswlower. The mappings must not call back into this function, or the two would recurse.
    if (towlower(unit) != unit)
        classes |= ClassUpper;
    // Letters such as 0x00DF map to themselves in both directions and are lower case only through
    // the list. A letter with no mapping that is not listed gets neither case bit.
    if (towupper(unit) != unit ||
        std::find(caselessLower.begin(), caselessLower.end(), unit) != caselessLower.end())
        classes |= ClassLower;
    return classes;
}

int iswalpha(wint_t unit)
{
    return (ClassifyWide(unit) & ClassAlpha) != 0;
}
// ClassDigit is given only to "0" to "9", so a caller may subtract '0' from an accepted unit to
// get its value.
int iswdigit(wint_t unit)
{
    return (ClassifyWide(unit) & ClassDigit) != 0;
}
int iswalnum(wint_t unit)
{
    return (ClassifyWide(unit) & (ClassAlpha | ClassDigit)) != 0;
}
// Includes the no-break space 0x00A0 as well as tab and the line breaks.
int iswspace(wint_t unit)
{
    return (ClassifyWide(unit) & ClassSpace) != 0;
}
int iswpunct(wint_t unit)
{
    return (ClassifyWide(unit) & ClassPunct) != 0;
}
int iswcntrl(wint_t unit)
{
    return (ClassifyWide(unit) & ClassControl) != 0;
}
int iswupper(wint_t unit)
{
    return (ClassifyWide(unit) & ClassUpper) != 0;
}
int iswlower(wint_t unit)
{
    return (ClassifyWide(unit) & ClassLower) != 0;
}
// Tab is both space and control, and neither bit is in this mask, so it separates words.
int iswgraph(wint_t unit)
{
    return (ClassifyWide(unit) & (ClassAlpha | ClassDigit | ClassPunct)) != 0;
}

} // namespace Crt
