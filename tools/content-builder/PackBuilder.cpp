/// @file
/// Packs of files made by earlier recipes.
#include "Builders.h"

#include "formats/PackWriter.h"

namespace Content
{

// Claims the files that earlier recipes made for this pack, adds them under "data/" and emits the
// finished pack. A claim that comes back empty is an error.
void BuildPack(const Recipe& recipe, ContentBuild& build)
{
    const std::string path = recipe.Text("out");
    const std::vector<ContentFile> entries = build.ClaimPackEntries(path);
    if (entries.empty())
        throw RecipeError("no earlier recipe goes into the pack \"" + path + "\"");
    Formats::PackWriter pack;
    for (const ContentFile& entry : entries)
        pack.Add("data/" + entry.path, entry.bytes);
    build.EmitPack(recipe, path, pack.Build());
}

} // namespace Content
