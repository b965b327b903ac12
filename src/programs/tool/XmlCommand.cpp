/// @file
/// nerovane-tool xml: parses a file with the engine's XML reader and prints
/// the tree, or the elements a path query selects, one item per line:
///
///     gui                      an element: its name, indented two spaces per level
///       @skin "default"        an attribute: "@", name, blank, quoted value
///       #text "Back Quit"      the element's text, when it has one
///       window                 children follow their parent's attributes and text
///
/// Below level 50 the indent gives way to the level in parentheses, "(51) name",
/// so that the output of deeply nested files stays proportional to their size.
/// Quoted values are UTF-8 with \\, \", \r, \n, \t, \xHH (other control
/// characters) and \uXXXX (unpaired surrogates) escaped, so every value stays
/// on one line. The path's first step names the document's root element, as in
/// "gui/window[id='win0']/title"; each selected element is printed from
/// column 0. A malformed file prints the reader's error and exits with 1.
#include "ToolCommand.h"

#include "core/Error.h"
#include "core/FileBinary.h"
#include "core/StringUtils.h"
#include "core/XMLParser.h"
#include "platform/PathTranslation.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <utility>

namespace
{

/// The file's bytes as UTF-16 units: the byte-order mark chooses UTF-16 (either
/// order) or UTF-8; without one the bytes are text of the current code page.
std::wstring DecodeUnits(const std::string& bytes)
{
    const auto byte = [&](std::size_t i)
    { return static_cast<unsigned>(static_cast<unsigned char>(bytes[i])); };
    std::wstring text;
    if (bytes.size() >= 2 && (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")))
    {
        const bool little = byte(0) == 0xFF;
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            text.push_back(
                static_cast<wchar_t>(little ? byte(i) | byte(i + 1) << 8 : byte(i) << 8 | byte(i + 1)));
        return text;
    }
    if (!bytes.starts_with("\xEF\xBB\xBF"))
    {
        Nerovane::NarrowToWide(bytes, text);
        return text;
    }
    // UTF-8 of the basic plane; a lead byte that starts no such sequence stands for U+FFFD.
    for (std::size_t i = 3; i < bytes.size();)
    {
        const unsigned lead = byte(i++);
        const auto next = [&] { return i < bytes.size() ? byte(i++) & 0x3F : 0u; };
        if (lead < 0x80)
            text.push_back(static_cast<wchar_t>(lead));
        else if ((lead & 0xE0) == 0xC0)
            text.push_back(static_cast<wchar_t>((lead & 0x1F) << 6 | next()));
        else if ((lead & 0xF0) == 0xE0)
        {
            const unsigned middle = next();
            text.push_back(static_cast<wchar_t>((lead & 0x0F) << 12 | middle << 6 | next()));
        }
        else
            text.push_back(L'\xFFFD');
    }
    return text;
}

/// The text as the engine's readers see it: lines (ended by CR LF, LF or CR) joined with CR LF.
std::wstring Decode(const std::string& bytes)
{
    const std::wstring units = DecodeUnits(bytes);
    std::wstring text;
    text.reserve(units.size() + units.size() / 16);
    for (std::size_t i = 0; i < units.size(); ++i)
    {
        if (units[i] != L'\r' && units[i] != L'\n')
        {
            text.push_back(units[i]);
            continue;
        }
        if (units[i] == L'\r' && i + 1 < units.size() && units[i + 1] == L'\n')
            ++i;
        text += L"\r\n";
    }
    return text;
}

void AppendUtf8(std::string& out, unsigned code)
{
    if (code < 0x80)
        out += static_cast<char>(code);
    else if (code < 0x800)
    {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string Quoted(const std::wstring& text)
{
    std::string out = "\"";
    char escape[8];
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const auto unit = static_cast<unsigned>(text[i]) & 0xFFFF;
        const unsigned following = i + 1 < text.size() ? static_cast<unsigned>(text[i + 1]) & 0xFFFF : 0;
        if (unit == '\\' || unit == '"')
        {
            out += '\\';
            out += static_cast<char>(unit);
        }
        else if (unit == '\r' || unit == '\n' || unit == '\t')
            out += unit == '\r' ? "\\r" : unit == '\n' ? "\\n" : "\\t";
        else if (unit < 0x20 || unit == 0x7F)
        {
            std::snprintf(escape, sizeof escape, "\\x%02X", unit);
            out += escape;
        }
        else if (unit >= 0xD800 && unit < 0xDC00 && following >= 0xDC00 && following < 0xE000)
        {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (following - 0xDC00));
            ++i;
        }
        else if (unit >= 0xD800 && unit < 0xE000)
        {
            std::snprintf(escape, sizeof escape, "\\u%04X", unit);
            out += escape;
        }
        else
            AppendUtf8(out, unit);
    }
    return out + "\"";
}

constexpr std::size_t kDeepestIndent = 50;

std::string Indent(std::size_t depth)
{
    return depth <= kDeepestIndent ? std::string(2 * depth, ' ') : "(" + std::to_string(depth) + ") ";
}

/// Prints a subtree without recursion: a hostile file may nest without limit.
void Print(const GameTools::XMLNode& top)
{
    std::vector<std::pair<const GameTools::XMLNode*, std::size_t>> pending{{&top, 0}};
    while (!pending.empty())
    {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        const std::string indent = Indent(depth);
        std::printf("%s%s\n", indent.c_str(), node->GetName().c_str());
        for (const auto& attribute : node->GetAttributes())
            std::printf("%s  @%s %s\n", indent.c_str(), attribute->name.c_str(),
                        Quoted(attribute->value.GetWString()).c_str());
        if (const std::wstring& text = node->GetValue().GetWString(); !text.empty())
            std::printf("%s  #text %s\n", indent.c_str(), Quoted(text).c_str());
        const auto& children = node->GetAllChildren();
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending.emplace_back(child->get(), depth + 1);
    }
}

std::string ReadFile(const std::string& nativePath)
{
    Nerovane::FileBinary file(Platform::ToDrivePath(std::filesystem::absolute(nativePath).string()), false);
    std::string bytes(static_cast<std::size_t>(file.GetSize()), '\0');
    file.Read(static_cast<std::uint32_t>(bytes.size()), bytes.data());
    return bytes;
}

int RunXml(const std::vector<std::string>& arguments)
{
    if (arguments.empty() || arguments.size() > 2)
        return Tool::ToolFailure("xml", "expects a file and an optional path");
    GameTools::XMLNode container;
    try
    {
        GameTools::XMLNode* root = nullptr;
        GameTools::XMLParser().ParseText(root, Decode(ReadFile(arguments[0])));
        container.AddChild(root);
    }
    catch (const Nerovane::Error& error)
    {
        return Tool::ToolFailure("xml", error.message);
    }
    if (arguments.size() == 1)
    {
        Print(*container.GetAllChildren().front());
        return 0;
    }
    std::vector<GameTools::XMLNode*> selected;
    GameTools::XMLNode::SelectNodes(&container, arguments[1], selected);
    if (selected.empty())
        return Tool::ToolFailure("xml", "nothing matches \"" + arguments[1] + "\"");
    for (const GameTools::XMLNode* node : selected)
        Print(*node);
    return 0;
}

const Tool::ToolCommandRegistration registration{
    {"xml",
     "  xml <file> [path]                                the file's element tree, or what the path selects",
     &RunXml}};

} // namespace
