/// @file
/// What a recipe's builder sees of the build: the files it makes, kept until
/// they are merged in manifest order into the build's store, the files of
/// earlier recipes, and the sources it reads. Every input is recorded with
/// the hash of its bytes, so that the cache can tell when the recipe must run
/// again.
#pragma once

#include "ContentStore.h"
#include "Palette.h"
#include "Recipe.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Content
{

/// One input a recipe read: "source" (a file of the content folder), "font" (a face of the font folder),
/// "palette", "file" (a file by its full path, as the sound font) or "made" (a file of an earlier recipe), with
/// the hash of its bytes.
struct RecipeInput
{
    std::string kind;
    std::string name;
    std::string hash;
};

class ContentBuild
{
public:
    /// The view of the recipe at `position` in manifest order.
    ContentBuild(ContentStore& store, std::size_t position) : store(store), position(position) {}

    /// Records a file the recipe made; it goes into the recipe's "into" pack when it names one.
    /// Throws RecipeError for a path that is not a plain relative name or that the recipe made before.
    void Emit(const Recipe& recipe, const std::string& path, Bytes bytes);
    /// Records a pack, written beside the data folder: there the engine's file service finds "*.pak" files
    /// under its default (empty) pack root, and looks their entries up by the full name ("data\...").
    void EmitPack(const Recipe& recipe, const std::string& path, Bytes bytes);
    /// The files of earlier recipes for the pack, in the order they were made; they are then claimed by it.
    std::vector<ContentFile> ClaimPackEntries(const std::string& pack);
    /// The bytes of a file made before (by this recipe or an earlier one, loose or packed); throws
    /// RecipeError when there is none.
    const Bytes& Find(const std::string& path) const;

    /// The tools of the music recipe; the sound font is recorded as an input.
    const MusicTools& Music() const;
    /// A hand-written file a recipe names ("/"-separated, relative): its path in the content folder. Throws
    /// RecipeError for any other name.
    std::filesystem::path SourceFile(const std::string& source) const;
    /// A TrueType face of the font folder.
    std::filesystem::path FontFile(const std::string& face) const;
    /// The palette of the drawings; throws RecipeError when the content folder has none.
    const Palette& DrawingPalette() const;

    std::vector<ContentFile>& Files() { return files; }
    const std::vector<RecipeInput>& Inputs() const { return inputs; }
    /// False once the recipe claimed pack entries, which it takes whole rather than as recorded inputs.
    bool Cacheable() const { return cacheable; }

private:
    void Record(const std::string& kind, const std::string& name, const std::filesystem::path& file) const;

    ContentStore& store;
    std::size_t position;
    std::vector<ContentFile> files;
    /// Recorded by the readers, which builders call on a const view.
    mutable std::vector<RecipeInput> inputs;
    bool cacheable = true;
};

} // namespace Content
