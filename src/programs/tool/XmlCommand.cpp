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
/// column 0. The file is read as the engine reads XML (its byte-order mark
/// chooses UTF-8 or UTF-16 in either order, else text of the current code
/// page; lines joined with CR LF). A malformed file prints the reader's error
/// and exits with 1.
#include "ToolCommand.h"

#include "core/Error.h"
#include "core/FileManager.h"
#include "core/XMLParser.h"
#include "platform/PathTranslation.h"

#include <cstdio>
#include <filesystem>
#include <utility>

namespace
{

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

int RunXml(const std::vector<std::string>& arguments)
{
    if (arguments.empty() || arguments.size() > 2)
        return Tool::ToolFailure("xml", "expects a file and an optional path");
    // The engine's file layer takes Windows paths; a drive path stays out of the data folder.
    const std::string path = Tool::DrivePath(arguments[0]);
    Nerovane::FileManager files("data", 0, Platform::ToDrivePath(std::filesystem::current_path().string()), false);
    Nerovane::FileManager::Publish(&files);
    GameTools::XMLNode container;
    try
    {
        GameTools::XMLNode* root = nullptr;
        GameTools::XMLParser().ParseFile(path, root);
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
