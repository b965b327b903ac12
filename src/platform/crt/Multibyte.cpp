/// @file
/// Single-byte conversions through the current code page, and UTF-8 at the
/// boundary with the host system.
#include "platform/crt/Multibyte.h"

#include "platform/crt/Locale.h"

#include <cerrno>
#include <optional>
#include <utility>

namespace Crt
{

namespace
{

// wchar_t is wider than 16 bits on some hosts; values above this would lose bits in the cast to
// char16_t.
constexpr wchar_t LastUnit = 0xFFFF;
constexpr char Replacement = '?';

// Writes at most three bytes, so `code` must not exceed 0xFFFF. For example, 0x0416 becomes 0xD0
// 0x96.
void AppendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80)
    {
        out += static_cast<char>(code);
        return;
    }
    if (code < 0x800)
    {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
        return;
    }
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
}

/// Length of the UTF-8 sequence starting with `lead`, 0 for a byte that cannot start one.
std::size_t SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII. Leads
    // above 0xF4 would exceed 0x10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

/// Decodes one sequence at the front of `text`: the code (or nothing when it
/// is malformed) and the bytes to consume (at least 1).
std::pair<std::optional<char32_t>, std::size_t> DecodeUtf8(std::string_view text)
{
    // `text` must not be empty; Utf8ToAnsi checks this before each call.
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = SequenceLength(lead);
    if (length == 0)
        return {std::nullopt, 1};
    // The shift leaves the lead's payload bits: the mask is 0x1F for two bytes, 0x0F for three and
    // 0x07 for four.
    char32_t code = length == 1 ? lead : (lead & (0x7F >> length));
    for (std::size_t index = 1; index < length; ++index)
    {
        // Consumes only the bytes before the offending one, which is then decoded afresh: 0xD0
        // 0x41 yields "?" and then "A".
        if (index >= text.size() || (static_cast<unsigned char>(text[index]) & 0xC0) != 0x80)
            return {std::nullopt, index};
        code = (code << 6) | (static_cast<unsigned char>(text[index]) & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {std::nullopt, length};
    return {code, length};
}

} // namespace

int MbCurMax()
{
    return 1;
}

int mbtowc(wchar_t* unit, const char* text, std::size_t size)
{
    if (text == nullptr)
        return 0;
    if (size == 0)
        return -1;
    const auto byte = static_cast<unsigned char>(*text);
    // The unit is stored even for NUL, where the return value is 0.
    if (unit != nullptr)
        *unit = static_cast<wchar_t>(CurrentCodePage().ToUnicode(byte));
    return byte == 0 ? 0 : 1;
}

int wctomb(char* text, wchar_t unit)
{
    if (text == nullptr)
        return 0;
    // The lower bound matters where wchar_t is signed.
    if (unit < 0 || unit > LastUnit)
        return -1;
    const auto byte = CurrentCodePage().FromUnicode(static_cast<char16_t>(unit));
    if (!byte)
        return -1;
    *text = static_cast<char>(*byte);
    return 1;
}

int wctomb_s(int* count, char* buffer, std::size_t size, wchar_t unit)
{
    int written = 0;
    int result = 0;
    if (buffer == nullptr)
        result = size == 0 ? 0 : EINVAL;
    else if (size == 0)
        result = ERANGE;
    else if (char byte = 0; wctomb(&byte, unit) == 1)
    {
        *buffer = byte;
        written = 1;
    }
    else
        result = EILSEQ;
    if (count != nullptr)
        *count = result == 0 ? written : -1;
    return result;
}

// Bytes from 0x80 up can grow to two or three bytes, so the reserve is only a starting size.
std::string AnsiToUtf8(std::string_view text)
{
    const CodePage& page = CurrentCodePage();
    std::string out;
    out.reserve(text.size());
    for (const char byte : text)
        AppendUtf8(out, page.ToUnicode(static_cast<unsigned char>(byte)));
    return out;
}

std::string Utf8ToAnsi(std::string_view text)
{
    const CodePage& page = CurrentCodePage();
    std::string out;
    // Enough for the whole result: each pass consumes at least one byte and adds exactly one.
    out.reserve(text.size());
    while (!text.empty())
    {
        const auto [code, used] = DecodeUtf8(text);
        text.remove_prefix(used);
        // A code above 0xFFFF has no single unit, so a four-byte sequence becomes one "?".
        const auto byte =
            code && *code <= LastUnit ? page.FromUnicode(static_cast<char16_t>(*code)) : std::nullopt;
        out += byte ? static_cast<char>(*byte) : Replacement;
    }
    return out;
}

} // namespace Crt
