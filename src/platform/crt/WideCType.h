/// @file
/// Wide character classification and case mapping of the C runtime stand-in.
/// Wide characters are UTF-16 units; the classification is one fixed table for
/// every locale (the character-type locale only changes narrow characters).
/// Values that are not UTF-16 units (WEOF, above 0xFFFF) belong to no class and
/// map to themselves.
#pragma once

#include <cwchar>

namespace Crt
{

/// Character classes of a UTF-16 unit, as bits.
enum CharClass : unsigned
{
    ClassAlpha = 1u << 0,
    ClassDigit = 1u << 1,
    ClassSpace = 1u << 2,
    ClassPunct = 1u << 3,
    ClassControl = 1u << 4,
    ClassUpper = 1u << 5,
    ClassLower = 1u << 6,
};

/// The class bits of a unit. Letters of scripts beyond the tables, surrogates
/// and private-use units count as letters, so that text in any script stays
/// graphic (a word) for the scanners that split on non-graphic characters.
unsigned ClassifyWide(wint_t unit);

wint_t towlower(wint_t unit);
wint_t towupper(wint_t unit);

int iswalpha(wint_t unit);
int iswdigit(wint_t unit);
int iswalnum(wint_t unit);
int iswspace(wint_t unit);
int iswpunct(wint_t unit);
int iswcntrl(wint_t unit);
int iswupper(wint_t unit);
int iswlower(wint_t unit);
/// Letters, digits and punctuation: printable and not a space.
int iswgraph(wint_t unit);

} // namespace Crt
