/// @file
/// String helpers.
#include "core/StringUtils.h"

#include "platform/crt/CType.h"
#include "platform/crt/Multibyte.h"
#include "platform/crt/WideCType.h"
#include "platform/win32/Kernel32.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace Nerovane
{

namespace
{

// Work areas of the number formatting: the width or decimals as text, the
// built format, the result (at most 63 characters).
constexpr std::size_t NumberArea = 8;
constexpr std::size_t FormatArea = 16;
constexpr std::size_t ResultArea = 64;
// The longest module path Windows can report.
constexpr std::size_t kLongestModulePath = 32768;
// One character of the area is kept for the terminating zero.
constexpr unsigned LongestResult = ResultArea - 1;

// The cast maps bytes above 127 to 128..255; as negative chars they would lie outside the range
// that isspace accepts.
bool IsSpace(char byte)
{
    return Crt::isspace(static_cast<unsigned char>(byte)) != 0;
}

bool IsSpaceW(wchar_t unit)
{
    return Crt::iswspace(static_cast<wint_t>(unit)) != 0;
}

template <typename String, typename Predicate> void TrimFront(String& text, Predicate isSpace)
{
    const auto first = std::find_if_not(text.begin(), text.end(), isSpace);
    text.erase(text.begin(), first);
}

template <typename String, typename Predicate> void TrimBack(String& text, Predicate isSpace)
{
    while (!text.empty() && isSpace(text.back()))
        text.pop_back();
}

template <typename String> void ReplaceEvery(String& text, const String& search, const String& replacement)
{
    // An empty search is found at every position, so the loop below would never end.
    if (search.empty())
        return;
    // The search goes on behind the inserted text, so a replacement that contains the search text
    // is not replaced again: "a" to "aa" turns "aba" into "aabaa".
    for (std::size_t at = text.find(search); at != String::npos;
         at = text.find(search, at + replacement.size()))
        text.replace(at, search.size(), replacement);
}

/// The format "%0.<digits><conversion>", written at run time; `digits` is
/// already limited so that the result fits its area.
std::string BuildFormat(unsigned digits, char conversion)
{
    // The format is made in two steps: 8 and 'X' give the text "8" and then "%0.8X". For integers
    // the number after the point is the least count of digits, filled up with zeros.
    char number[NumberArea] = {};
    std::snprintf(number, sizeof number, "%u", digits);
    char format[FormatArea] = {};
    std::snprintf(format, sizeof format, "%%0.%s%c", number, conversion);
    return format;
}

// The value goes through a variable argument list, so its type must match the conversion in the
// format; nothing here checks it. Text beyond 63 characters is cut.
template <typename Value> std::string Format(const std::string& format, Value value)
{
    char result[ResultArea] = {};
    std::snprintf(result, sizeof result, format.c_str(), value);
    return result;
}

/// Number texts are ASCII, so each byte is its own wide unit.
std::wstring WidenAscii(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

} // namespace

std::string GetExecutableDirectory()
{
    // Never a cut path: it could name another folder. An over-long one names nothing in the file calls.
    std::string path(MAX_PATH, '\0');
    DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A returned length equal to the buffer size means that the path was cut, so the call is
    // repeated with twice the room until the path fits or the buffer has reached the longest
    // possible path.
    while (length == path.size() && path.size() < kLongestModulePath)
    {
        path.resize(path.size() * 2);
        length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    }
    // Drops the unused rest of the buffer; a failed call returns 0 and so gives an empty path.
    path.resize(std::min<std::size_t>(length, path.size()));
    // The result has no closing backslash, so callers add their own: "C:\Game\game.exe" becomes
    // "C:\Game".
    const std::size_t last = path.rfind('\\');
    if (last != std::string::npos)
        path.erase(last);
    return path;
}

// Works byte by byte and never changes the length. The cast keeps bytes above 127 from reaching
// tolower as negative numbers.
void ToLowerInPlace(std::string& text)
{
    for (char& byte : text)
        byte = static_cast<char>(Crt::tolower(static_cast<unsigned char>(byte)));
}

void ToLowerInPlaceW(std::wstring& text)
{
    for (wchar_t& unit : text)
        unit = static_cast<wchar_t>(Crt::towlower(static_cast<wint_t>(unit)));
}

std::string ToLower(std::string text)
{
    ToLowerInPlace(text);
    return text;
}

std::wstring ToLowerW(std::wstring text)
{
    ToLowerInPlaceW(text);
    return text;
}

void ToUpperInPlace(std::wstring& text)
{
    for (wchar_t& unit : text)
        unit = static_cast<wchar_t>(Crt::towupper(static_cast<wint_t>(unit)));
}

std::string ToUpper(std::string text)
{
    for (char& byte : text)
        byte = static_cast<char>(Crt::toupper(static_cast<unsigned char>(byte)));
    return text;
}

void TrimLeftInPlace(std::string& text)
{
    TrimFront(text, IsSpace);
}

void TrimLeftInPlaceW(std::wstring& text)
{
    TrimFront(text, IsSpaceW);
}

void TrimLeadingBackslashes(std::string& text)
{
    TrimFront(text, [](char byte) { return byte == '\\'; });
}

std::wstring TrimLeft(std::wstring text)
{
    TrimLeftInPlaceW(text);
    return text;
}

void TrimRightInPlace(std::string& text)
{
    TrimBack(text, IsSpace);
}

void TrimRightInPlaceW(std::wstring& text)
{
    TrimBack(text, IsSpaceW);
}

std::string TrimRight(std::string text)
{
    TrimRightInPlace(text);
    return text;
}

std::wstring TrimRightW(std::wstring text)
{
    TrimRightInPlaceW(text);
    return text;
}

std::wstring Trim(std::wstring text)
{
    return TrimLeft(TrimRightW(std::move(text)));
}

// The result is -1 whatever was replaced, so it says nothing about the number of matches.
int ReplaceAll(std::string& text, const std::string& search, const std::string& replacement)
{
    ReplaceEvery(text, search, replacement);
    return -1;
}

void ReplaceAllW(std::wstring& text, const std::wstring& search, const std::wstring& replacement)
{
    ReplaceEvery(text, search, replacement);
}

std::wstring ReplaceAllCopyW(std::wstring text, const std::wstring& search, const std::wstring& replacement)
{
    ReplaceAllW(text, search, replacement);
    return text;
}

void ReplaceAllNoCaseW(std::wstring& text, const std::wstring& search, const std::wstring& replacement)
{
    if (search.empty())
        return;
    // Lower-casing maps unit to unit, so the lower-cased shadow stays aligned
    // with the text as both receive the same replacements.
    std::wstring shadow = ToLowerW(text);
    // Folding keeps the length, so search.size() and folded.size() cut the same span from both
    // strings. Replacing "foo" by "x" in "Foo FOO" finds positions 0 and 2 and gives "x x".
    const std::wstring folded = ToLowerW(search);
    for (std::size_t at = shadow.find(folded); at != std::wstring::npos;
         at = shadow.find(folded, at + replacement.size()))
    {
        text.replace(at, search.size(), replacement);
        shadow.replace(at, folded.size(), replacement);
    }
}

std::wstring ReplaceAllNoCaseCopyW(std::wstring text, const std::wstring& search,
                                   const std::wstring& replacement)
{
    ReplaceAllNoCaseW(text, search, replacement);
    return text;
}

void RemoveAll(std::string& text, const std::string& search)
{
    ReplaceAll(text, search, std::string());
}

std::wstring RemoveAllCopyW(std::wstring text, const std::wstring& search)
{
    return ReplaceAllCopyW(std::move(text), search, std::wstring());
}

bool StringToBool(const std::string& text)
{
    // strtol rather than atoi: an out-of-range number is still not 0.
    return std::strtol(text.c_str(), nullptr, 10) != 0;
}

std::string BoolToString(bool value)
{
    return value ? "1" : "0";
}

std::string IntToString(int value, unsigned width)
{
    // Width 0 needs the plain format: with a precision of 0, printf writes no digit at all for the
    // value 0.
    if (width == 0)
        return Format("%i", value);
    // The width counts digits without the sign, so -7 with width 3 becomes "-007". A negative
    // number therefore gets one digit less, leaving room for the minus sign within 63 characters.
    const unsigned longest = value < 0 ? LongestResult - 1 : LongestResult;
    return Format(BuildFormat(std::min(width, longest), 'i'), value);
}

std::string UIntToString(unsigned value, unsigned width)
{
    if (width == 0)
        return Format("%u", value);
    return Format(BuildFormat(std::min(width, LongestResult), 'u'), value);
}

std::string UIntToHexString(unsigned value)
{
    // Eight digits cover 32 bits, so the text has a fixed length: 255 becomes "000000FF".
    return Format(BuildFormat(8, 'X'), value);
}

std::string FloatToString(float value, int decimals)
{
    // A negative count would build an invalid format; "0." and the decimals
    // must fit the result area.
    const auto digits = static_cast<unsigned>(std::clamp(decimals, 0, static_cast<int>(LongestResult) - 2));
    // The "f" conversion rounds to the given decimals and takes its decimal point from the
    // process's current locale; with 0 decimals no point is written.
    return Format(BuildFormat(digits, 'f'), static_cast<double>(value));
}

std::wstring IntToWString(int value)
{
    return WidenAscii(IntToString(value, 0));
}

std::wstring UIntToWString(unsigned value)
{
    return WidenAscii(UIntToString(value, 0));
}

std::wstring FloatToWString(float value)
{
    return WidenAscii(FloatToString(value, 1));
}

void WideToNarrow(const std::wstring& in, std::string& out)
{
    out.clear();
    // The most bytes one character can take in the current locale; the buffer of that size is
    // reused for each unit.
    const auto size = static_cast<std::size_t>(Crt::MbCurMax());
    std::string bytes(size, '\0');
    for (const wchar_t unit : in)
    {
        // A zero unit ends the text, as in a C string, even if the wide string goes on behind it.
        if (unit == 0)
            break;
        int count = 0;
        // A unit that the locale's code page cannot express returns an error and is left out, with
        // no substitute character.
        if (Crt::wctomb_s(&count, bytes.data(), size, unit) == 0)
            out.append(bytes.data(), static_cast<std::size_t>(count));
    }
}

std::string ToNarrow(const std::wstring& text)
{
    std::string out;
    WideToNarrow(text, out);
    return out;
}

void NarrowToWide(const std::string& in, std::wstring& out)
{
    out.clear();
    // Each byte yields at most one wide unit, so this much room is enough for the whole
    // conversion.
    out.reserve(in.size());
    const std::size_t longest = static_cast<std::size_t>(Crt::MbCurMax());
    for (std::size_t at = 0; at < in.size();)
    {
        // ASCII is itself in every code page; only other bytes ask the locale.
        std::size_t asciiEnd = at;
        // Subtracting 1 as unsigned accepts 1 to 0x7F in a single comparison: byte 0 wraps to the
        // largest value and fails, and 0x80 gives 0x7F and fails too.
        while (asciiEnd < in.size() && static_cast<unsigned char>(in[asciiEnd]) - 1u < 0x7Fu)
            ++asciiEnd;
        if (asciiEnd != at)
        {
            const std::size_t old = out.size();
            out.resize(old + (asciiEnd - at));
            std::copy(in.begin() + static_cast<std::ptrdiff_t>(at), in.begin() + static_cast<std::ptrdiff_t>(asciiEnd),
                      out.begin() + static_cast<std::ptrdiff_t>(old));
            at = asciiEnd;
            continue;
        }
        wchar_t unit = 0;
        // The count is limited to the bytes that remain, so a lead byte at the very end cannot
        // make the call read beyond the text.
        const int used = Crt::mbtowc(&unit, in.data() + at, std::min(longest, in.size() - at));
        // A result of 0 stands for a zero byte, which ends the text here as it does in
        // WideToNarrow.
        if (used == 0)
            break;
        // An invalid or incomplete sequence adds nothing to the output. Skipping just one byte
        // lets the conversion pick up again at the next one that is valid.
        if (used < 0)
        {
            ++at;
            continue;
        }
        out += unit;
        at += static_cast<std::size_t>(used);
    }
}

std::wstring ToWide(const std::string& text)
{
    std::wstring out;
    NarrowToWide(text, out);
    return out;
}

} // namespace Nerovane
