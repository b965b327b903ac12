/// @file
/// Owns every sound the game and the GUI create, and runs the play, pause
/// and stop commands they queue in the next refresh pass. Music is started
/// at once with Play.
#pragma once

#include "core/GlobalPointerHolder.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Nerovane
{

class Sound;
class SoundBufferManager;

enum class SoundCommandKind : int
{
    Play = 0,
    Pause = 1,
    Stop = 2,
};

struct SoundCommand
{
    SoundCommandKind kind = SoundCommandKind::Play;
    Sound* sound = nullptr;
};

class SoundManager : public GlobalPointerHolder<SoundManager>
{
public:
    /// Hands its buffer manager to the sound system, which must exist.
    SoundManager();
    /// Drops queued commands without running them, then deletes every sound and the buffer manager.
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    /// Errors of the sound's creation (a missing or bad file) pass to the caller; nothing is recorded then.
    Sound* CreateSound(const std::string& name, bool resident);
    /// Deletes the sound and every command queued for it; null or unknown sounds are ignored.
    void DestroySound(Sound* sound);
    /// Immediately: plays now; when the device refuses, stops the first other sound that is playing or
    /// paused and not looping, and tries once more. Otherwise queues the play and returns true.
    bool Play(Sound* sound, bool immediately);
    /// Runs the command in the next Update.
    void QueueCommand(SoundCommandKind kind, Sound* sound);
    /// Queued commands in order, then every sound's update, then every buffer's (stream refill).
    void Update();

    const std::vector<std::uint32_t>& GetActiveIndices() const { return activeIndices; }
    Sound* GetSoundAt(std::uint32_t index) const { return slots[index].get(); }
    const std::vector<SoundCommand>& GetCommands() const { return commands; }
    SoundBufferManager& GetBufferManager() const { return *bufferManager; }

private:
    void RunCommand(const SoundCommand& command);

    std::unique_ptr<SoundBufferManager> bufferManager;
    std::uint32_t nextIndex = 0;
    /// The most recently freed index is reused first.
    std::deque<std::uint32_t> freeIndices;
    /// In order of creation.
    std::vector<std::uint32_t> activeIndices;
    /// Null where a sound was destroyed. Never shrinks.
    std::vector<std::unique_ptr<Sound>> slots;
    std::vector<SoundCommand> commands;
};

} // namespace Nerovane
