/// @file
/// The content manifest as the tests see it: every file each recipe makes,
/// and the pack that holds it, read with the engine's own XML reader.
#pragma once

#include "core/XMLParser.h"
#include "support/RunProgram.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace ContentTest
{

struct ListedFile
{
    /// The recipe kind that makes the file.
    std::string kind;
    /// Data-relative, "/"-separated.
    std::string path;
    /// The pack holding it, or empty for a loose file.
    std::string pack;
    /// The picture recipe's size (0 for other recipes).
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    /// The model recipe's kind and frame count (empty, 0 for other recipes).
    std::string shape;
    std::uint32_t frames = 0;
    /// The font recipe's pixel size, character ranges and opacity picture (0, empty for other recipes).
    std::uint32_t size = 0;
    std::string characters;
    std::string opacity;
    /// The particle system recipe's particle count (0 for other recipes).
    std::uint32_t particles = 0;
};

inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Every file of the manifest and of the area manifests it includes (their paths relative to its folder).
inline std::vector<ListedFile> ListManifest(const std::string& manifestPath)
{
    const std::string bytes = ReadText(manifestPath);
    GameTools::XMLNode* parsed = nullptr;
    GameTools::XMLParser().ParseText(parsed, std::wstring(bytes.begin(), bytes.end()));
    const std::unique_ptr<GameTools::XMLNode> root(parsed);
    std::vector<ListedFile> files;
    for (const auto& recipe : root->GetAllChildren())
    {
        if (recipe->GetName() == "include")
        {
            const std::string folder = manifestPath.substr(0, manifestPath.rfind('/') + 1);
            const std::vector<ListedFile> area =
                ListManifest(folder + recipe->GetAttribute("file", GameTools::XMLError)->GetString());
            files.insert(files.end(), area.begin(), area.end());
            continue;
        }
        const auto text = [&](const char* name)
        {
            const GameTools::XMLValue* value = recipe->GetAttribute(name, GameTools::XMLSilent);
            return value != nullptr ? value->GetString() : std::string();
        };
        const auto number = [&](const char* name)
        {
            const GameTools::XMLValue* value = recipe->GetAttribute(name, GameTools::XMLSilent);
            return value != nullptr ? static_cast<std::uint32_t>(value->GetInt()) : 0u;
        };
        const bool picture = recipe->GetName() == "picture";
        const bool model = recipe->GetName() == "model";
        const bool font = recipe->GetName() == "font";
        for (const char* attribute : {"out", "colour", "opacity"})
            if (!text(attribute).empty())
                files.push_back({recipe->GetName(), text(attribute), text("into"),
                                 picture ? number("width") : 0, picture ? number("height") : 0,
                                 model ? text("kind") : std::string(), model ? number("frames") : 0,
                                 font ? number("size") : 0, font ? text("characters") : std::string(),
                                 font ? text("opacity") : std::string(), number("particles")});
    }
    return files;
}

/// Runs the content builder (with more `options` when given); returns its exit status and what it printed.
inline std::pair<int, std::string> RunBuilder(const std::string& manifest, const std::string& out,
                                              const std::string& options = "")
{
    return TestSupport::RunCommand(std::string(NEROVANE_CONTENT_PROGRAM) + " --manifest '" + manifest +
                                   "' --out '" + out + "' --fonts '" + NEROVANE_FONT_FOLDER + "' " + options);
}

} // namespace ContentTest
