/// @file
/// One instance of a registered sound effect: its engine sound and the time
/// it was last started, which the player's restart guard and its choice of
/// the oldest instance read.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

namespace Nerovane
{
class Sound;
}

namespace GameFramework
{

class SoundInstance
{
public:
    /// Older than any clock time: an instance that never started is never held back by the restart guard.
    static constexpr float kNeverStarted = -std::numeric_limits<float>::infinity();

    /// Creates the sound through the sound manager, which must exist; the reader's errors pass to the caller.
    SoundInstance(std::int32_t id, const std::string& file, bool looping, bool resident, float volume);
    /// Destroys the sound through the sound manager when it still exists.
    ~SoundInstance();
    SoundInstance(const SoundInstance&) = delete;
    SoundInstance& operator=(const SoundInstance&) = delete;

    std::int32_t id = 0;
    std::string file;
    Nerovane::Sound* sound = nullptr;
    bool looping = false;
    /// Clock time in seconds.
    float lastStart = kNeverStarted;
};

} // namespace GameFramework
