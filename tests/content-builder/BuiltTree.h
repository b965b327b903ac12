/// @file
/// A built data tree as the game reads it: the content builder run on a
/// manifest, and a headless engine whose base folder holds the tree.
#pragma once

#include "core/MessageManager.h"
#include "engine/Engine.h"
#include "gui/GUIFontManager.h"
#include "gui/GUIManager.h"
#include "platform/PathTranslation.h"
#include "support/HeadlessSession.h"
#include "support/TempFolder.h"
#include "tools/GUIFontTool.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace ContentTest
{

/// A headless engine whose base folder holds a built tree (its data folder and packs).
class BuiltTree
{
public:
    explicit BuiltTree(const std::filesystem::path& tree)
    {
        config.Write("Nerovane.ini", "v_mode 800x600x32\r\nv_fullscreen 0\r\n");
        Nerovane::EngineParameters parameters;
        parameters.configFolder = config.DrivePath();
        parameters.baseFolder = Platform::ToDrivePath(tree.string());
        engine = std::make_unique<Nerovane::Engine>(parameters);
    }

    static const Nerovane::GUIFont* Font(const GUITools::GUIFontTool& tool, const std::string& name)
    {
        return Nerovane::GUIManager::Get()->GetFontManager().GetLoadedFont(tool.FindFont(name));
    }
    static std::string Errors()
    {
        std::string errors;
        for (const auto& entry : Nerovane::MessageManager::Get()->messages)
            if (entry->level >= Nerovane::LevelError)
                errors += entry->text;
        return errors;
    }

    Testing::HeadlessSession headless;
    TestSupport::TempFolder config;
    std::unique_ptr<Nerovane::Engine> engine;
};

/// Runs the content builder; true when it succeeded.
inline bool Build(const std::filesystem::path& manifest, const std::filesystem::path& out, std::string& output)
{
    const std::string command = std::string(NEROVANE_CONTENT_PROGRAM) + " --manifest '" + manifest.string() +
                                "' --out '" + out.string() + "' --fonts '" + NEROVANE_FONT_FOLDER + "' 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr)
        output += buffer.data();
    return pclose(pipe) == 0;
}

} // namespace ContentTest
