/// @file
/// Reading the root manifest and the area manifests it includes.
#include "Manifest.h"

#include "Builders.h"
#include "ContentStore.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace Content
{

namespace
{

// Flattens the root manifest and the manifests it includes into one recipe list. Read parses a
// file and walks its children: a recipe is appended at once, while an include goes through
// Include, which checks the name and calls Read again, so the included recipes land exactly where
// the include stands. Recipes hold bare pointers into the parsed trees, which documents owns, so
// neither list may outlive the other.
constexpr const char* kRootArea = "content";

/// The element as XML the engine's reader takes back: no entities, so a value holding a double quote is
/// written in single quotes.
void Write(const GameTools::XMLNode& node, std::string& out)
{
    out += "<" + node.GetName();
    for (const auto& attribute : node.GetAttributes())
    {
        const std::string& value = attribute->value.GetString();
        const char quote = value.find('"') == std::string::npos ? '"' : '\'';
        out += " " + attribute->name + "=" + quote + value + quote;
    }
    out += ">" + node.GetValue().GetString();
    for (const auto& child : node.GetAllChildren())
        if (!child->GetName().empty())
            Write(*child, out);
    out += "</" + node.GetName() + ">";
}

} // namespace

Manifest::Manifest(const std::filesystem::path& root) : contentFolder(root.parent_path())
{
    Read(root, root.string(), kRootArea);
}

// An area whose manifest holds no recipe does not appear, since the names come from the recipes
// and not from the includes.
std::vector<std::string> Manifest::Areas() const
{
    std::vector<std::string> areas;
    for (const ManifestRecipe& recipe : recipes)
        if (std::find(areas.begin(), areas.end(), recipe.area) == areas.end())
            areas.push_back(recipe.area);
    return areas;
}

void Manifest::Read(const std::filesystem::path& file, const std::string& shown, const std::string& area)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw RecipeError(shown + ": cannot read the manifest");
    documents.push_back(
        ParseNamedXml(shown, {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}));
    // This refers to the node and not to its slot in documents: a nested Read grows that vector
    // while the loop below still runs, and the node stays where it is.
    const GameTools::XMLNode& document = *documents.back();
    if (document.GetName() != "content")
        throw RecipeError(shown + ": the root element is <" + document.GetName() + ">, not <content>");
    std::size_t number = 0;
    for (const auto& child : document.GetAllChildren())
    {
        // Nameless nodes take no number, and neither do includes: recipe, include, recipe gives 1
        // and 2.
        if (child->GetName().empty())
            continue;
        if (child->GetName() != "include")
        {
            std::string text;
            Write(*child, text);
            recipes.push_back({child.get(), shown, area, ++number, std::move(text)});
            continue;
        }
        if (area != kRootArea)
            throw RecipeError(shown + ": an area manifest includes no other manifest");
        Include(*child, shown);
    }
}

void Manifest::Include(const GameTools::XMLNode& include, const std::string& shown)
{
    const GameTools::XMLValue* value = include.GetAttribute("file", GameTools::XMLSilent);
    if (value == nullptr)
        throw RecipeError(shown + ": <include> needs the attribute \"file\"");
    const std::string name = value->GetString();
    const std::size_t slash = name.find('/');
    // Exactly one slash passes: "ui/manifest.xml" does, "manifest.xml" and "ui/icons/manifest.xml"
    // do not.
    if (slash == std::string::npos || name.find('/', slash + 1) != std::string::npos)
        throw RecipeError(shown + ": <include file=\"" + name +
                          "\"> names no manifest of an area folder (\"<area>/manifest.xml\")");
    if (std::find(included.begin(), included.end(), name) != included.end())
        throw RecipeError(shown + ": \"" + name + "\" is included twice");
    // Noted before the file is read, so the same name met during that read already counts as a
    // duplicate.
    included.push_back(name);
    std::filesystem::path file;
    try
    {
        file = ContentFolderPath(contentFolder, name);
    }
    catch (const RecipeError& error)
    {
        throw RecipeError(shown + ": " + error.what());
    }
    // Kept outside the try, so an error from the included manifest, which already names its file,
    // gets no second prefix.
    Read(file, (contentFolder / name).string(), name.substr(0, slash));
}

} // namespace Content
