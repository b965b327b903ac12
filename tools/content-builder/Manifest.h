/// @file
/// The content manifest: a root manifest whose recipes, and the recipes of
/// the area manifests it includes (`<include file="ui/manifest.xml"/>`), are
/// built in that order into one data folder. Include and source paths are
/// relative to the content folder, the root manifest's folder.
#pragma once

#include "core/XMLNode.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Content
{

/// One recipe as its author finds it: the manifest file that holds it and its place there.
struct ManifestRecipe
{
    const GameTools::XMLNode* node = nullptr;
    /// The manifest file holding the recipe, as the builder was given it (root) or as the include named it
    /// below the content folder.
    std::string manifest;
    /// The include's folder ("ui" for "ui/manifest.xml"); "content" for recipes of the root manifest.
    std::string area;
    /// 1-based among the recipes of its manifest.
    std::size_t number = 0;
    /// The recipe element written out again (attributes in order, no comments): what each build thread parses
    /// for itself, since a parsed tree fills parts of itself in as it is read, and the cache key.
    std::string text;
};

class Manifest
{
public:
    /// Reads the root manifest and every manifest it includes. Throws RecipeError naming the manifest file.
    explicit Manifest(const std::filesystem::path& root);

    const std::filesystem::path& ContentFolder() const { return contentFolder; }
    /// Every recipe in build order.
    const std::vector<ManifestRecipe>& Recipes() const { return recipes; }
    /// The areas in the order they first appear.
    std::vector<std::string> Areas() const;

private:
    void Read(const std::filesystem::path& file, const std::string& shown, const std::string& area);
    void Include(const GameTools::XMLNode& include, const std::string& shown);

    std::filesystem::path contentFolder;
    std::vector<std::unique_ptr<GameTools::XMLNode>> documents;
    std::vector<std::string> included;
    std::vector<ManifestRecipe> recipes;
};

} // namespace Content
