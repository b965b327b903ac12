/// @file
/// Sound names for the GUI objects: each object holds only a name and asks
/// this map to play it. Several files may share a name; the plays are then
/// spread over them. Without a sound manager everything is silently skipped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Nerovane
{

class Sound;

struct GUISoundEntry
{
    std::string name;
    std::int32_t playCount = 0;
    Sound* sound = nullptr;
};

class GUISoundManager
{
public:
    GUISoundManager() = default;
    /// Destroys every registered sound through the sound manager.
    virtual ~GUISoundManager();
    GUISoundManager(const GUISoundManager&) = delete;
    GUISoundManager& operator=(const GUISoundManager&) = delete;

    /// Registers one file under a name; null without a sound manager. An error creating the sound passes
    /// to the caller and registers nothing.
    Sound* AddSound(const std::string& name, const std::string& fileName, bool resident);
    /// Queues a deferred play of the least-played sound under exactly this name (the earliest registered on
    /// a tie); false when nothing was queued.
    bool Play(const std::string& name);

    const std::vector<std::unique_ptr<GUISoundEntry>>& GetEntries() const { return entries; }

private:
    std::vector<std::unique_ptr<GUISoundEntry>> entries;
};

} // namespace Nerovane
