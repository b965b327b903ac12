// A headless engine over a temporary base folder, for the targets whose
// readers need the engine's services (materials, models, the GUI): each input
// is written as a file below the folder's "data". The folder is removed at exit.
#pragma once

#include "engine/Engine.h"
#include "platform/PathTranslation.h"
#include "support/HeadlessSession.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

class FuzzEngineFolder
{
public:
    /// `target` names the temporary folder.
    explicit FuzzEngineFolder(const std::string& target)
        : root("/tmp/nerovane-fuzz-" + target + "-" + std::to_string(getpid()))
    {
        std::filesystem::create_directories(root / "data");
        Nerovane::EngineParameters parameters;
        parameters.baseFolder = Platform::ToDrivePath(root.string());
        parameters.configFolder = parameters.baseFolder;
        parameters.packRoot = "data";
        parameters.usePacks = false;
        engine = std::make_unique<Nerovane::Engine>(parameters);
    }
    ~FuzzEngineFolder()
    {
        engine.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    FuzzEngineFolder(const FuzzEngineFolder&) = delete;
    FuzzEngineFolder& operator=(const FuzzEngineFolder&) = delete;

    /// The host path of the "data" folder.
    std::filesystem::path DataFolder() const { return root / "data"; }

    /// Writes the input as `relative` ("/" separated) below "data", making its folders.
    void Write(const std::string& relative, const std::uint8_t* data, std::size_t size) const
    {
        const std::filesystem::path file = root / "data" / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

private:
    const std::filesystem::path root;
    Testing::HeadlessSession session;
    std::unique_ptr<Nerovane::Engine> engine;
};
