/// @file
/// The files of one content build, kept in memory in manifest order: each
/// recipe's files are merged once every earlier recipe's are, later recipes
/// look them up, and when every recipe has succeeded they are written as the
/// data folder (loose, or inside the pack a recipe names with "into").
#pragma once

#include "Palette.h"
#include "Recipe.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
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

/// Thrown to a recipe that waits for earlier ones when the build has stopped at a failure.
class BuildStopped : public std::runtime_error
{
public:
    BuildStopped() : std::runtime_error("the build stopped at an earlier recipe") {}
};

class ContentStore
{
public:
    static constexpr const char* kPaletteFile = "style/palette.xml";

    /// `sourceFolder` holds the hand-written files recipes name (the content folder) and the palette, when
    /// drawings are used. Throws RecipeError naming the palette when it is malformed.
    ContentStore(std::filesystem::path fontFolder, std::filesystem::path sourceFolder);

    const std::filesystem::path& FontFolder() const { return fontFolder; }
    const std::filesystem::path& SourceFolder() const { return sourceFolder; }
    void SetMusicTools(MusicTools tools) { music = std::move(tools); }
    const MusicTools& Music() const { return music; }
    /// Null when the content folder has no palette.
    const Palette* DrawingPalette() const { return palette ? &*palette : nullptr; }

    /// Blocks until the files of every recipe before `position` are merged. Throws BuildStopped.
    void WaitForEarlier(std::size_t position) const;
    /// Merges the files of the recipe at `position`, the next in manifest order. Throws RecipeError for a
    /// path an earlier recipe made.
    void Merge(std::size_t position, std::vector<ContentFile> made);
    /// Wakes every waiting recipe with BuildStopped.
    void Stop();

    /// A file of the merged recipes (loose or packed), or null.
    const Bytes* Find(const std::string& path) const;
    /// The merged files for the pack, in the order they were made; they are then claimed by it.
    std::vector<ContentFile> ClaimPackEntries(const std::string& pack);
    /// Throws RecipeError naming a file whose pack no recipe built.
    void CheckEveryPackBuilt() const;

    /// Replaces the data folder with the loose files, and the packs beside it. Everything is written beside
    /// the folder first and then renamed into place, so a failing write never leaves a half-written folder. A
    /// folder that exists must be empty or carry the builder's marker, so the builder never replaces a folder
    /// it did not make.
    void WriteDataFolder(const std::filesystem::path& given) const;

private:
    std::filesystem::path fontFolder;
    std::filesystem::path sourceFolder;
    std::optional<Palette> palette;
    MusicTools music;

    mutable std::mutex mutex;
    mutable std::condition_variable mergedChanged;
    std::size_t merged = 0;
    bool stopped = false;
    /// A deque, so that a file found stays where it is while later recipes merge theirs.
    std::deque<ContentFile> files;
    /// Lower-cased path to its index in files: the engine finds files without regard to case.
    std::map<std::string, std::size_t> index;
    std::vector<std::string> builtPacks;
};

/// A file of the content folder named by a manifest ("/"-separated, relative, no ".."): its path. Throws
/// RecipeError for any other name.
std::filesystem::path ContentFolderPath(const std::filesystem::path& contentFolder, const std::string& name);
/// The engine's name of a data path: lower case with "\" separators.
std::string DataKey(std::string path);

} // namespace Content
