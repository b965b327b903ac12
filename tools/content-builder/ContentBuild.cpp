/// @file
/// Keeping and writing the files of a build.
#include "ContentBuild.h"

#include "core/Error.h"
#include "core/PackFile.h"
#include "core/StringUtils.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace Content
{

namespace
{

constexpr const char* kMarker = ".nerovane-content";
constexpr const char* kPaletteFile = "style/palette.xml";

std::string Key(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return Nerovane::ToLower(path);
}

void WriteBytes(const std::filesystem::path& file, const Bytes& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        throw RecipeError("cannot write " + file.string());
}

} // namespace

ContentBuild::ContentBuild(std::filesystem::path fontFolder, std::filesystem::path sourceFolder)
    : fontFolder(std::move(fontFolder)), sourceFolder(std::move(sourceFolder))
{
    const std::filesystem::path file = this->sourceFolder / kPaletteFile;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return;
    try
    {
        palette = Palette::Read({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    }
    catch (const std::exception& error)
    {
        throw RecipeError(file.string() + ": " + error.what());
    }
    catch (const Nerovane::Error& error)
    {
        throw RecipeError(file.string() + ": " + error.message);
    }
}

const Palette& ContentBuild::DrawingPalette() const
{
    if (!palette)
        throw RecipeError(std::string("the content folder has no palette (") + kPaletteFile +
                          "), which drawings take their colours from");
    return *palette;
}

void ContentBuild::Emit(const Recipe& recipe, const std::string& path, Bytes bytes)
{
    if (path.find('\\') != std::string::npos || !Nerovane::IsSafePackEntryName(Key(path)) ||
        path.size() > 255)
        throw RecipeError("\"" + path + "\" is not a relative data path with \"/\" separators");
    const std::string key = Key(path);
    if (index.contains(key))
        throw RecipeError("\"" + path + "\" is made by an earlier recipe");
    index[key] = files.size();
    files.push_back({path, std::move(bytes), recipe.Text("into", "")});
}

void ContentBuild::EmitPack(const Recipe& recipe, const std::string& path, Bytes bytes)
{
    if (path.find('/') != std::string::npos || !path.ends_with(".pak"))
        throw RecipeError("a pack is a \".pak\" file name without folders, as the engine looks for packs");
    Emit(recipe, path, std::move(bytes));
    files.back().besideData = true;
}

std::vector<ContentFile> ContentBuild::ClaimPackEntries(const std::string& pack)
{
    builtPacks.push_back(pack);
    std::vector<ContentFile> entries;
    for (const ContentFile& file : files)
        if (file.pack == pack)
            entries.push_back(file);
    return entries;
}

const Bytes& ContentBuild::Find(const std::string& path) const
{
    const auto found = index.find(Key(path));
    if (found == index.end())
        throw RecipeError("\"" + path + "\" is not made by an earlier recipe");
    return files[found->second].bytes;
}

void ContentBuild::CheckEveryPackBuilt() const
{
    for (const ContentFile& file : files)
        if (!file.pack.empty() &&
            std::find(builtPacks.begin(), builtPacks.end(), file.pack) == builtPacks.end())
            throw RecipeError("\"" + file.path + "\" goes into the pack \"" + file.pack +
                              "\", which no later <pack> recipe builds");
}

void ContentBuild::WriteDataFolder(const std::filesystem::path& given) const
{
    std::filesystem::path folder = std::filesystem::absolute(given).lexically_normal();
    if (!folder.has_filename())
        folder = folder.parent_path();
    if (std::filesystem::exists(folder))
    {
        if (!std::filesystem::is_empty(folder) && !std::filesystem::exists(folder / kMarker))
            throw RecipeError(folder.string() +
                              " exists and was not made by the content builder; not replaced");
        std::filesystem::remove_all(folder);
    }
    std::filesystem::create_directories(folder);
    WriteBytes(folder / kMarker, {});
    for (const ContentFile& file : files)
        if (file.pack.empty())
            WriteBytes((file.besideData ? folder.parent_path() : folder) / file.path, file.bytes);
}

std::filesystem::path ContentBuild::SourceFile(const std::string& source) const
{
    return ContentFolderPath(sourceFolder, source);
}

std::filesystem::path ContentFolderPath(const std::filesystem::path& contentFolder, const std::string& name)
{
    std::string entry = name;
    std::replace(entry.begin(), entry.end(), '/', '\\');
    if (name.find('\\') != std::string::npos || !Nerovane::IsSafePackEntryName(entry))
        throw RecipeError("\"" + name + "\" is not a relative path in the content folder");
    return contentFolder / name;
}

} // namespace Content
