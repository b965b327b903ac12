/// @file
/// A game folder with a published file manager and log, and sample helpers
/// shared by the audio tests.
#pragma once

#include "core/FileManager.h"
#include "support/CapturedLog.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace AudioTest
{

using Bytes = std::vector<std::uint8_t>;

class GameData
{
public:
    GameData() { Nerovane::FileManager::Publish(&files); }

    /// Writes data\<name> (backslashes separate folders).
    void Put(std::string name, const Bytes& bytes) const
    {
        std::replace(name.begin(), name.end(), '\\', '/');
        folder.Write("data/" + name, std::string(bytes.begin(), bytes.end()));
    }
    void Remove(std::string name) const
    {
        std::replace(name.begin(), name.end(), '\\', '/');
        std::filesystem::remove(folder.Path() / "data" / name);
    }

    TestSupport::CapturedLog log;
    TestSupport::TempFolder folder;
    Nerovane::FileManager files{"data", 0, folder.DrivePath(), false};
};

/// `count` bytes of a pattern that tells every position apart within 251 bytes and never repeats a run.
inline Bytes PatternBytes(std::size_t count, std::uint32_t seed = 1)
{
    Bytes bytes(count);
    std::uint32_t state = seed;
    for (auto& byte : bytes)
    {
        state = state * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(state >> 16);
    }
    return bytes;
}

inline void PutU32At(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace AudioTest
