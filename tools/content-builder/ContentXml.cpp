/// @file
/// Reading the content folder's hand-written XML with the engine's reader.
#include "ContentXml.h"

#include "Recipe.h"

#include "core/Error.h"
#include "core/XMLParser.h"

#include <algorithm>

namespace Content
{

// Turns the bytes of a document into the engine reader's node tree, which the caller then owns.
// Comments are searched for quotes before the reader runs, then each byte is widened to one
// character and parsed. ParseNamedXml wraps this and puts the document's name before the message
// of either kind of error.
std::unique_ptr<GameTools::XMLNode> ParseXmlBytes(const std::string& bytes)
{
    for (std::size_t open = bytes.find("<!--"); open != std::string::npos;
         open = bytes.find("<!--", open + 4))
    {
        const std::size_t close = bytes.find("-->", open);
        const std::size_t quote = bytes.find_first_of("'\"", open);
        // A comment without an end has the largest possible close, so any later quote is refused
        // as well.
        if (quote == std::string::npos || quote > close)
            continue;
        const auto line =
            1 + std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(quote), '\n');
        throw RecipeError("line " + std::to_string(line) +
                          ": a comment holds a quote, which the XML reader takes for a value");
    }
    std::wstring text;
    // Going through unsigned char keeps a byte such as 0xE9 at 233 instead of a negative value.
    for (const char c : bytes)
        text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    GameTools::XMLNode* root = nullptr;
    GameTools::XMLParser().ParseText(root, text);
    if (root == nullptr)
        throw RecipeError("the document holds no element");
    return std::unique_ptr<GameTools::XMLNode>(root);
}

std::unique_ptr<GameTools::XMLNode> ParseNamedXml(const std::string& name, const std::string& bytes)
{
    try
    {
        return ParseXmlBytes(bytes);
    }
    catch (const Nerovane::Error& error)
    {
        throw RecipeError(name + ": " + error.message);
    }
    catch (const RecipeError& error)
    {
        throw RecipeError(name + ": " + error.what());
    }
}

} // namespace Content
