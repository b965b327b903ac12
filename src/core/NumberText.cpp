/// @file
/// Text-to-number conversions in the "C" numeric locale.
#include "core/NumberText.h"

#include <climits>
#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <locale.h>

namespace Nerovane
{

namespace
{

// One "C" locale for the whole process, so a locale set by the game for its
// language never turns the decimal point into a comma.
locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

int ClampToInt(long long value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace

int TextToInt(const char* text)
{
    return ClampToInt(strtoll_l(text, nullptr, 10, CLocale()));
}

int TextToInt(const wchar_t* text)
{
    return ClampToInt(wcstoll_l(text, nullptr, 10, CLocale()));
}

double TextToDouble(const char* text)
{
    return strtod_l(text, nullptr, CLocale());
}

double TextToDouble(const wchar_t* text)
{
    return wcstod_l(text, nullptr, CLocale());
}

} // namespace Nerovane
