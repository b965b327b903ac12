/// @file
/// The XML reader as it was before it scanned bytes: a single pass over the
/// decoded wide text with the same subset, codes and lines. The differential
/// tests and the fuzz target hold the byte reader to its trees and errors.
#include "support/XMLReference.h"

#include "core/Error.h"
#include "core/FileTextual.h"
#include "core/StringUtils.h"
#include "platform/crt/WideCType.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace TestSupport
{

using GameTools::XMLNode;

namespace
{

// A malformation found by the scanner: "code " followed by the number.
struct FormatCode
{
    int code;
};

// ASCII answers are the same in every code page; only other characters ask
// the runtime library's classification.
constexpr std::array<bool, 128> MakeAsciiGraphic()
{
    std::array<bool, 128> table{};
    for (int c = 0x21; c < 0x7F; ++c)
        table[c] = true;
    return table;
}

constexpr std::array<bool, 128> kAsciiGraphic = MakeAsciiGraphic();

[[gnu::noinline]] bool IsGraphicBeyondAscii(wchar_t c)
{
    return Crt::iswalnum(c) || Crt::iswpunct(c);
}

inline bool IsGraphic(wchar_t c)
{
    if (static_cast<std::uint32_t>(c) < 0x80)
        return kAsciiGraphic[static_cast<std::size_t>(c)];
    return IsGraphicBeyondAscii(c);
}

// Index of the next `wanted` at or after `from` (or the end), counting the
// line feeds passed on the way. Element text and quoted values are long
// stretches that only end at one character, so they are skipped in bulk.
std::size_t SkipTo(std::wstring_view text, std::size_t from, wchar_t wanted, int& line)
{
    std::size_t end = text.find(wanted, from);
    if (end == std::wstring_view::npos)
        end = text.size();
    line += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(from),
                                        text.begin() + static_cast<std::ptrdiff_t>(end), L'\n'));
    return end;
}

// Index of the next character that can change the state of a tag whose text
// has begun (a quote or ">"), counting the line feeds passed on the way.
std::size_t SkipToTagMark(std::wstring_view text, std::size_t from, int& line)
{
    std::size_t at = from;
    for (; at < text.size(); ++at)
    {
        const wchar_t c = text[at];
        if (c == L'>' || c == L'"' || c == L'\'')
            break;
        line += c == L'\n';
    }
    return at;
}

bool IsBlank(std::wstring_view text)
{
    for (const wchar_t c : text)
    {
        if (static_cast<std::uint32_t>(c) < 0x80 ? !(c == L' ' || (c >= L'\t' && c <= L'\r'))
                                                 : !Crt::iswspace(c))
            return false;
    }
    return true;
}

std::string ToNarrowName(std::wstring_view text)
{
    std::string narrow(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (static_cast<std::uint32_t>(text[i]) >= 0x80)
        {
            Nerovane::WideToNarrow(std::wstring(text), narrow);
            return narrow;
        }
        narrow[i] = static_cast<char>(text[i]);
    }
    return narrow;
}

class ReferenceScanner
{
public:
    ReferenceScanner(XMLNode*& rootPointer, std::wstring_view source)
        : root(rootPointer), callerRoot(rootPointer), current(rootPointer), text(source)
    {
    }

    void Run();
    int Line() const { return line; }

private:
    void OpenTag(std::size_t at);
    void EndTag(std::size_t at);
    void CloseElement(std::wstring_view tag);
    void ProcessOpeningTag(std::wstring_view tag);
    XMLNode* CreateElement(std::wstring_view elementName, XMLNode* parent);

    XMLNode*& root;
    XMLNode* const callerRoot;
    XMLNode* current;
    const std::wstring_view text;
    int line = 1;
    bool inTag = false;
    bool closing = false;
    bool inQuote = false;
    wchar_t quote = 0;
    // The tag text is always one stretch of the source: from its first kept
    // character up to the ">" that ends the tag.
    std::size_t tagStart = std::wstring_view::npos;
    // The element text is the blank runs kept so far plus the run that began at runStart.
    std::size_t runStart = 0;
    std::wstring heldBlank;
    // Work buffers of the opening tag, kept to reuse their storage.
    std::wstring elementName;
    std::wstring attributeName;
};

void ReferenceScanner::Run()
{
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size; ++i)
    {
        const wchar_t c = text[i];
        if (c == L'\n')
            ++line;
        if (!inTag)
        {
            if (c == L'<')
                OpenTag(i);
            else if (current == nullptr && IsGraphic(c))
                throw FormatCode{13};
            else if (current != nullptr && i + 1 < size)
                i = SkipTo(text, i + 1, L'<', line) - 1;
            continue;
        }
        const bool tagEmpty = tagStart == std::wstring_view::npos;
        if (inQuote)
        {
            if (c == quote)
                inQuote = false;
            else if (i + 1 < size)
                i = SkipTo(text, i + 1, quote, line) - 1;
        }
        else if (c == L'/' && tagEmpty)
        {
            // A caller's root is never closed: what follows it would attach to its parent.
            if (current == nullptr || current == callerRoot)
                throw FormatCode{0};
            closing = true;
        }
        else if ((c == L'"' || c == L'\'') && !tagEmpty)
        {
            inQuote = true;
            quote = c;
        }
        else if (c == L'?' && tagEmpty)
        {
            // A declaration ends at the first ">", quotes or not.
            const std::size_t end = text.find(L'>', i + 1);
            const std::size_t stop = end == std::wstring_view::npos ? size : end;
            for (std::size_t k = i + 1; k < stop; ++k)
                line += text[k] == L'\n';
            if (end == std::wstring_view::npos)
                break;
            inTag = false;
            closing = false;
            runStart = end + 1;
            i = end;
        }
        else if (c == L'>')
        {
            if (tagEmpty)
                throw FormatCode{1};
            EndTag(i);
        }
        else if (tagEmpty && IsGraphic(c))
        {
            tagStart = i;
            i = SkipToTagMark(text, i + 1, line) - 1;
        }
        else if (!tagEmpty)
        {
            i = SkipToTagMark(text, i + 1, line) - 1;
        }
    }
    if (inTag || closing)
        throw FormatCode{14};
    if (root == nullptr)
        throw FormatCode{15};
}

void ReferenceScanner::OpenTag(std::size_t at)
{
    if (current != nullptr)
    {
        const std::wstring_view run = text.substr(runStart, at - runStart);
        if (IsBlank(run))
        {
            heldBlank.append(run);
        }
        else if (heldBlank.empty())
        {
            current->GetValue().SetRead(run);
        }
        else
        {
            heldBlank.append(run);
            current->GetValue().SetRead(heldBlank);
            heldBlank.clear();
        }
    }
    else if (root != nullptr)
    {
        throw FormatCode{12};
    }
    inTag = true;
    inQuote = false;
    tagStart = std::wstring_view::npos;
}

void ReferenceScanner::EndTag(std::size_t at)
{
    const std::wstring_view tag = text.substr(tagStart, at - tagStart);
    if (closing)
        CloseElement(tag);
    else
        ProcessOpeningTag(tag);
    inTag = false;
    closing = false;
    tagStart = std::wstring_view::npos;
    runStart = at + 1;
}

void ReferenceScanner::CloseElement(std::wstring_view tag)
{
    std::string closingName = ToNarrowName(tag);
    Nerovane::TrimRightInPlace(closingName);
    if (closingName != current->GetName())
        throw FormatCode{2};
    current = current->GetParent();
}

XMLNode* ReferenceScanner::CreateElement(std::wstring_view elementName, XMLNode* parent)
{
    XMLNode* const element = new XMLNode(ToNarrowName(elementName), parent);
    // The document's root is published at once, so an error later in its
    // opening tag still finds it to delete.
    if (root == nullptr)
        root = element;
    return element;
}

void ReferenceScanner::ProcessOpeningTag(std::wstring_view tag)
{
    XMLNode* const parent = current;
    elementName.clear();
    bool selfClosing = false;
    std::size_t k = 0;
    for (; k < tag.size() && IsGraphic(tag[k]); ++k)
    {
        if (tag[k] == L'/')
            selfClosing = true;
        else
            elementName.push_back(tag[k]);
    }
    heldBlank.clear();
    XMLNode* element = nullptr;
    if (k < tag.size())
    {
        if (elementName == L"!--")
            return;
        element = CreateElement(elementName, parent);
    }
    enum
    {
        ExpectName,
        ExpectQuote,
        InValue,
    } state = ExpectName;
    // The attribute name is the stretch [nameStart, nameEnd) of the tag while
    // it has no blank inside; blanks between its characters are dropped, and
    // only then are its characters copied to attributeName.
    std::size_t nameStart = 0;
    std::size_t nameEnd = 0;
    attributeName.clear();
    const auto nameEmpty = [&] { return nameStart == nameEnd && attributeName.empty(); };
    bool equalsSeen = false;
    wchar_t valueQuote = 0;
    for (; k < tag.size(); ++k)
    {
        const wchar_t c = tag[k];
        if (state == InValue)
        {
            const std::size_t close = tag.find(valueQuote, k);
            if (close == std::wstring_view::npos)
                break;
            std::string narrowName = attributeName.empty()
                                         ? ToNarrowName(tag.substr(nameStart, nameEnd - nameStart))
                                         : ToNarrowName(attributeName);
            if (element->GetAttribute(narrowName, GameTools::XMLSilent) != nullptr)
                throw FormatCode{7};
            element->SetAttribute(narrowName, std::wstring());
            element->GetAttribute(narrowName, GameTools::XMLSilent)->SetRead(tag.substr(k, close - k));
            attributeName.clear();
            nameStart = nameEnd = 0;
            equalsSeen = false;
            state = ExpectName;
            k = close;
            continue;
        }
        if (!IsGraphic(c))
            continue;
        if (state == ExpectQuote)
        {
            if (c != L'"' && c != L'\'')
                throw FormatCode{8};
            valueQuote = c;
            state = InValue;
        }
        else if (c == L'=')
        {
            if (nameEmpty())
                throw FormatCode{4};
            equalsSeen = true;
            state = ExpectQuote;
        }
        else if (c == L'/')
        {
            if (!nameEmpty())
                throw FormatCode{6};
            if (k + 1 != tag.size())
                throw FormatCode{5};
            selfClosing = true;
        }
        else if (nameEmpty())
        {
            nameStart = k;
            nameEnd = k + 1;
        }
        else if (attributeName.empty() && k == nameEnd)
        {
            ++nameEnd;
        }
        else
        {
            if (attributeName.empty())
                attributeName.assign(tag.substr(nameStart, nameEnd - nameStart));
            attributeName.push_back(c);
        }
    }
    if (elementName.empty())
        throw FormatCode{9};
    if (state == ExpectName && !nameEmpty())
        throw FormatCode{10};
    if (equalsSeen)
        throw FormatCode{11};
    if (element == nullptr)
        element = CreateElement(elementName, parent);
    current = selfClosing ? parent : element;
}

} // namespace

void ReferenceParseText(XMLNode*& root, std::wstring_view text)
{
    const bool rootCreatedHere = root == nullptr;
    ReferenceScanner scanner(root, text);
    try
    {
        scanner.Run();
    }
    catch (const FormatCode& error)
    {
        if (rootCreatedHere)
        {
            delete root;
            root = nullptr;
        }
        throw Nerovane::FileError("XML format error at line " + std::to_string(scanner.Line()) + ": code " +
                                  std::to_string(error.code));
    }
}

void ReferenceParse(XMLNode*& root, Nerovane::FileTextual& file)
{
    std::wstring text;
    file.ReadAll(text);
    ReferenceParseText(root, text);
}

} // namespace TestSupport

namespace TestSupport
{

namespace
{

// Bytes beyond printable ASCII as \xNN, wide units beyond it as \uNNNN, so a
// difference in either form shows in a failure message.
template <typename Text> std::string Escape(const Text& text)
{
    std::string out;
    char code[16];
    for (const auto unit : text)
    {
        const auto value = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<decltype(unit)>>(unit));
        if (value >= 0x20 && value < 0x7F && value != '\\')
            out.push_back(static_cast<char>(value));
        else
        {
            std::snprintf(code, sizeof code, sizeof(unit) == 1 ? "\\x%02X" : "\\u%04X", value);
            out += code;
        }
    }
    return out;
}

std::string DescribeValue(const GameTools::XMLValue& value)
{
    return Escape(value.GetString()) + "|" + Escape(value.GetWString());
}

} // namespace

std::string DescribeXML(const XMLNode& node)
{
    std::string out;
    std::vector<std::pair<const XMLNode*, int>> pending{{&node, 0}};
    while (!pending.empty())
    {
        const auto [each, depth] = pending.back();
        pending.pop_back();
        out += std::string(static_cast<std::size_t>(depth), ' ') + Escape(each->GetName());
        for (const auto& attribute : each->GetAttributes())
            out += " " + Escape(attribute->name) + "=" + DescribeValue(attribute->value);
        out += " #" + DescribeValue(each->GetValue()) + "\n";
        const auto& children = each->GetAllChildren();
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending.emplace_back(child->get(), depth + 1);
    }
    return out;
}

} // namespace TestSupport
