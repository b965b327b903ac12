/// @file
/// A recipe's view of the build.
#include "ContentBuild.h"

#include "ContentHash.h"

#include "core/PackFile.h"

#include <algorithm>

namespace Content
{

// Collects the files one recipe makes and serves it the results of earlier recipes, noting what it
// reads on the way. Emit checks a path and keeps the bytes here. Find tries these files first and
// the shared store second, after waiting for the recipes before this position. The readers append
// a name and a hash to inputs, while claiming pack entries switches caching off.
void ContentBuild::Emit(const Recipe& recipe, const std::string& path, Bytes bytes)
{
    if (path.find('\\') != std::string::npos || !Nerovane::IsSafePackEntryName(DataKey(path)) ||
        path.size() > 255)
        throw RecipeError("\"" + path + "\" is not a relative data path with \"/\" separators");
    const std::string key = DataKey(path);
    // Keys are compared, not spellings, so "Art/Tree.png" and "art/tree.png" count as the same
    // file.
    if (std::any_of(files.begin(), files.end(),
                    [&](const ContentFile& file) { return DataKey(file.path) == key; }))
        throw RecipeError("\"" + path + "\" is made twice by the recipe");
    files.push_back({path, std::move(bytes), recipe.Text("into", "")});
}

void ContentBuild::EmitPack(const Recipe& recipe, const std::string& path, Bytes bytes)
{
    if (path.find('/') != std::string::npos || !path.ends_with(".pak"))
        throw RecipeError("a pack is a \".pak\" file name without folders, as the engine looks for packs");
    Emit(recipe, path, std::move(bytes));
    // Emit has just appended the pack, so the last entry is the one to mark.
    files.back().besideData = true;
}

std::vector<ContentFile> ContentBuild::ClaimPackEntries(const std::string& pack)
{
    cacheable = false;
    // Without the wait, files of earlier recipes still running would be absent from the pack.
    store.WaitForEarlier(position);
    return store.ClaimPackEntries(pack);
}

const Bytes& ContentBuild::Find(const std::string& path) const
{
    // The recipe's own files are not in the store yet, and they are no inputs. A reference
    // returned from here points into a vector, so it must not be kept across a later Emit.
    const std::string key = DataKey(path);
    for (const ContentFile& file : files)
        if (DataKey(file.path) == key)
            return file.bytes;
    store.WaitForEarlier(position);
    const Bytes* found = store.Find(path);
    if (found == nullptr)
        throw RecipeError("\"" + path + "\" is not made by an earlier recipe");
    inputs.push_back(
        {"made", path,
         ContentHash().Add({reinterpret_cast<const char*>(found->data()), found->size()}).Hex()});
    return *found;
}

void ContentBuild::Record(const std::string& kind, const std::string& name,
                          const std::filesystem::path& file) const
{
    // An unreadable file is recorded with an empty hash; nothing is thrown here.
    inputs.push_back({kind, name, ContentHash::OfFile(file.string())});
}

std::filesystem::path ContentBuild::SourceFile(const std::string& source) const
{
    std::filesystem::path file = ContentFolderPath(store.SourceFolder(), source);
    Record("source", source, file);
    return file;
}

std::filesystem::path ContentBuild::FontFile(const std::string& face) const
{
    std::filesystem::path file = store.FontFolder() / face;
    Record("font", face, file);
    return file;
}

const MusicTools& ContentBuild::Music() const
{
    Record("file", store.Music().soundFont.string(), store.Music().soundFont);
    return store.Music();
}

const Palette& ContentBuild::DrawingPalette() const
{
    if (store.DrawingPalette() == nullptr)
        throw RecipeError(std::string("the content folder has no palette (") + ContentStore::kPaletteFile +
                          "), which drawings take their colours from");
    Record("palette", ContentStore::kPaletteFile, store.SourceFolder() / ContentStore::kPaletteFile);
    return *store.DrawingPalette();
}

} // namespace Content
