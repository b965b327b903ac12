/// @file
/// XML values: lazy narrow/wide conversion and the number tokenizer.
#include "core/XMLValue.h"

#include "core/NumberText.h"
#include "core/StringUtils.h"
#include "platform/crt/WideCType.h"

namespace GameTools
{

XMLValue::XMLValue(const XMLValue& other)
{
    other.TakeKept();
    state = other.state;
    narrow = other.narrow;
    wide = other.wide;
}

XMLValue& XMLValue::operator=(const XMLValue& other)
{
    if (this == &other)
        return *this;
    other.TakeKept();
    state = other.state;
    narrow = other.narrow;
    wide = other.wide;
    return *this;
}

void XMLValue::TakeKeptText() const
{
    narrow.assign(keptText, keptLength);
    wide.clear();
    state = NarrowCurrent;
}

void XMLValue::SetWide(std::wstring text)
{
    wide = std::move(text);
    narrow.clear();
    state = WideCurrent;
}

void XMLValue::SetNarrow(std::string text)
{
    narrow = std::move(text);
    wide.clear();
    state = NarrowCurrent;
}

void XMLValue::SetRead(std::wstring_view text)
{
    // Copied and checked in one pass: almost every value read is ASCII.
    narrow.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const wchar_t c = text[i];
        if (static_cast<unsigned>(c) >= 0x80)
        {
            SetWide(std::wstring(text));
            return;
        }
        narrow[i] = static_cast<char>(c);
    }
    wide.clear();
    state = NarrowCurrent;
}

void XMLValue::SetReadAscii(std::string_view text)
{
    narrow.assign(text);
    wide.clear();
    state = NarrowCurrent;
}

const std::string& XMLValue::GetString() const
{
    TakeKept();
    if (state == WideCurrent)
    {
        Nerovane::WideToNarrow(wide, narrow);
        state = BothCurrent;
    }
    return narrow;
}

const std::wstring& XMLValue::GetWString() const
{
    TakeKept();
    if (state == NarrowCurrent)
    {
        Nerovane::NarrowToWide(narrow, wide);
        state = BothCurrent;
    }
    return wide;
}

int XMLValue::GetInt() const
{
    TakeKept();
    return state == WideCurrent ? Nerovane::TextToInt(wide.c_str()) : Nerovane::TextToInt(narrow.c_str());
}

float XMLValue::GetFloat() const
{
    TakeKept();
    const double value =
        state == WideCurrent ? Nerovane::TextToDouble(wide.c_str()) : Nerovane::TextToDouble(narrow.c_str());
    return static_cast<float>(value);
}

// Tokens are runs of letters, digits, "+", "-" and "."; anything else
// separates them. Each completed token converts once: converting the growing
// token after every character, as a naive reading would, gives the same
// final value but costs quadratic time on a long run of digits.
template <typename Number, typename Convert>
void XMLValue::ReadNumbers(Number* out, int count, Convert convert) const
{
    if (count <= 0)
        return;
    TakeKept();
    const bool useWide = state == WideCurrent;
    const std::size_t length = useWide ? wide.size() : narrow.size();
    std::string token;
    int j = 0;
    for (std::size_t i = 0; i <= length; ++i)
    {
        const bool atEnd = i == length;
        const wchar_t c = atEnd ? 0 : useWide ? wide[i] : static_cast<unsigned char>(narrow[i]);
        // Letters of any alphabet belong to a token but never to a number:
        // they only need to end the numeric prefix, so any letter will do.
        const bool inToken = !atEnd && (c == L'+' || c == L'-' || c == L'.' || Crt::iswalnum(c));
        if (inToken)
        {
            token.push_back(c < 0x80 ? static_cast<char>(c) : 'z');
            continue;
        }
        if (token.empty())
            continue;
        out[j] = convert(token.c_str());
        token.clear();
        if (++j == count)
            return;
    }
}

void XMLValue::GetFloats(float* out, int count) const
{
    ReadNumbers(out, count,
                [](const char* text) { return static_cast<float>(Nerovane::TextToDouble(text)); });
}

std::array<float, 2> XMLValue::GetVector2() const
{
    std::array<float, 2> result{};
    GetFloats(result.data(), 2);
    return result;
}

std::array<float, 4> XMLValue::GetVector4() const
{
    std::array<float, 4> result{};
    GetFloats(result.data(), 4);
    return result;
}

void XMLValue::GetIntList(int (&out)[2]) const
{
    ReadNumbers(out, 2, [](const char* text) { return Nerovane::TextToInt(text); });
}

} // namespace GameTools
