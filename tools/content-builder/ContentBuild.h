/// @file
/// The state of one content build: the files the recipes made so far, kept
/// in memory until every recipe has succeeded, then written into the data
/// folder (loose, or inside the pack a recipe names with "into").
#pragma once

#include "Palette.h"
#include "Recipe.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Content
{

using Bytes = std::vector<std::uint8_t>;

struct ContentFile
{
    /// Data-relative, "/"-separated.
    std::string path;
    Bytes bytes;
    /// The pack that holds the file; empty for a loose file.
    std::string pack;
    /// Written beside the data folder (packs) rather than inside it.
    bool besideData = false;
};

/// The programs and files the music recipe uses.
struct MusicTools
{
    /// The General MIDI sound font scores are rendered with.
    std::filesystem::path soundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    /// The ABC to MIDI converter (a name is looked up in PATH).
    std::filesystem::path abc2midi = "abc2midi";
    /// Scratch files (each score's MIDI) go here; the build puts them in its tree.
    std::filesystem::path workFolder = std::filesystem::temp_directory_path();
};

class ContentBuild
{
public:
    /// `sourceFolder` holds the hand-written files recipes name (the manifest's folder) and the palette,
    /// style/palette.xml, when drawings are used. Throws RecipeError naming the palette when it is malformed.
    ContentBuild(std::filesystem::path fontFolder, std::filesystem::path sourceFolder);

    /// Records a file the recipe made; it goes into the recipe's "into" pack when it names one.
    /// Throws RecipeError for a path that is not a plain relative name or that was made before.
    void Emit(const Recipe& recipe, const std::string& path, Bytes bytes);
    /// Records a pack, written beside the data folder: there the engine's file service finds "*.pak" files
    /// under its default (empty) pack root, and looks their entries up by the full name ("data\...").
    void EmitPack(const Recipe& recipe, const std::string& path, Bytes bytes);
    /// The files recorded for the pack, in the order they were made; they are then claimed by it.
    std::vector<ContentFile> ClaimPackEntries(const std::string& pack);
    /// The bytes of a file made earlier (loose or packed); throws RecipeError when there is none.
    const Bytes& Find(const std::string& path) const;
    /// Throws RecipeError naming a file whose pack no recipe built.
    void CheckEveryPackBuilt() const;
    /// Replaces the data folder with the loose files. A folder that exists must be empty or carry the
    /// builder's marker, so the builder never empties a folder it did not make.
    void WriteDataFolder(const std::filesystem::path& given) const;

    void SetMusicTools(MusicTools tools) { music = std::move(tools); }
    const MusicTools& Music() const { return music; }

    const std::filesystem::path& FontFolder() const { return fontFolder; }
    /// The palette of the drawings; throws RecipeError when the content folder has none.
    const Palette& DrawingPalette() const;
    const std::filesystem::path& SourceFolder() const { return sourceFolder; }
    /// A hand-written file a recipe names ("/"-separated, relative): its path in the content folder. Throws
    /// RecipeError for any other name.
    std::filesystem::path SourceFile(const std::string& source) const;

private:
    std::filesystem::path fontFolder;
    std::filesystem::path sourceFolder;
    std::optional<Palette> palette;
    MusicTools music;
    std::vector<ContentFile> files;
    /// Lower-cased path to its index in files: the engine finds files without regard to case.
    std::map<std::string, std::size_t> index;
    std::vector<std::string> builtPacks;
};

/// A file of the content folder named by a manifest ("/"-separated, relative, no ".."): its path. Throws
/// RecipeError for any other name.
std::filesystem::path ContentFolderPath(const std::filesystem::path& contentFolder, const std::string& name);

} // namespace Content
