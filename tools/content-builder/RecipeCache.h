/// @file
/// The build cache: one file per recipe in a folder of the build tree, named
/// by the hash of the builder (its program and its libraries' versions) and
/// the recipe's text, holding the inputs the recipe read with their hashes and
/// the files it made. An entry serves while every input still has its hash;
/// an entry whose bytes do not match its own check is damaged and rebuilt.
#pragma once

#include "ContentBuild.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Content
{

class RecipeCache
{
public:
    /// An empty folder turns the cache off.
    explicit RecipeCache(std::filesystem::path folder);

    bool Enabled() const { return !folder.empty(); }
    /// The entry name of a recipe.
    std::string Key(const std::string& recipeText) const;
    std::filesystem::path EntryFile(const std::string& key) const { return folder / key; }

    enum class Lookup
    {
        Missing,
        Stale,
        Damaged,
        Hit,
    };
    /// Reads the entry; on a hit `files` holds the recipe's files. `current` gives an input's hash now (empty
    /// when it is gone).
    Lookup Find(const std::string& key, const std::function<std::string(const RecipeInput&)>& current,
                std::vector<ContentFile>& files) const;
    /// Writes the entry beside its place and renames it there, so that a reader never sees half of it.
    void Store(const std::string& key, const std::vector<RecipeInput>& inputs,
               const std::vector<ContentFile>& files) const;

private:
    std::filesystem::path folder;
    /// The hash of the builder program's bytes and of the libraries' versions.
    std::string builder;
};

} // namespace Content
