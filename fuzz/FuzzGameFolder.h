// A game folder for the targets whose readers open files by name through the
// file manager: each input is written as one file under its "data" folder,
// and a file manager over the folder is published. The folder is removed at exit.
#pragma once

#include "core/FileManager.h"
#include "platform/PathTranslation.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

class FuzzGameFolder
{
public:
    /// `target` names the temporary folder; readers find the input as `fileName` below "data" (which may
    /// name sub-folders, made here).
    FuzzGameFolder(const std::string& target, const std::string& fileName)
        : root("/tmp/nerovane-fuzz-" + target + "-" + std::to_string(getpid())),
          file(root / "data" / fileName)
    {
        std::filesystem::create_directories(file.parent_path());
    }
    ~FuzzGameFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    FuzzGameFolder(const FuzzGameFolder&) = delete;
    FuzzGameFolder& operator=(const FuzzGameFolder&) = delete;

    /// Writes the input as the folder's file and publishes the folder's file manager.
    void Write(const std::uint8_t* data, std::size_t size)
    {
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        Nerovane::FileManager::Publish(&files);
    }

    /// The host path of the "data" folder.
    std::filesystem::path DataFolder() const { return root / "data"; }
    /// The folder that holds "data", in drive form.
    std::string BaseFolder() const { return Platform::ToDrivePath(root.string()); }

private:
    const std::filesystem::path root;
    const std::filesystem::path file;
    Nerovane::FileManager files{"data", 0, Platform::ToDrivePath(root.string()), false};
};
