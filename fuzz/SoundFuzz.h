// Shared by the sound file targets: each input is written as a file of the
// game's data folder and read through the engine's reader for its extension,
// from the first sample to the end and once more after a rewind.
#pragma once

#include "audio/SoundFileReader.h"
#include "core/Error.h"
#include "core/FileManager.h"
#include "platform/PathTranslation.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace SoundFuzz
{

inline void ReadThrough(Nerovane::SoundFileReader& reader)
{
    std::vector<std::uint8_t> piece(0x6000);
    // Bounded by the stated data size; a reader that never ends would hang here.
    for (bool end = false; !end;)
    {
        std::uint32_t got = 0;
        reader.Read(piece.data(), static_cast<std::uint32_t>(piece.size()), got, end);
        if (got == 0)
            break;
    }
}

inline void Run(const std::string& extension, const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path root =
        "/tmp/nerovane-fuzz-sound-" + extension + "-" + std::to_string(getpid());
    static const struct Folder
    {
        Folder() { std::filesystem::create_directories(root / "data"); }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
        }
    } folder;
    static Nerovane::FileManager files("data", 0, Platform::ToDrivePath(root.string()), false);
    Nerovane::FileManager::Publish(&files);
    std::ofstream(root / "data" / ("s." + extension), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try
    {
        const auto reader = Nerovane::CreateSoundFileReader("s." + extension);
        reader->Open();
        ReadThrough(*reader);
        reader->Rewind();
        ReadThrough(*reader);
        reader->Close();
        reader->Open();
        ReadThrough(*reader);
    }
    catch (const Nerovane::Error&)
    {
        // The reader's answer to bad data.
    }
}

} // namespace SoundFuzz
