/// @file
/// A recording sound system: sounds and buffers that write every call into
/// one journal, with scriptable refusals of Play.
#pragma once

#include "audio/Sound.h"
#include "audio/SoundBuffer.h"
#include "audio/SoundSystem.h"

#include <deque>
#include <string>
#include <vector>

namespace AudioTest
{

using Journal = std::vector<std::string>;

// Stands in for a sound buffer without any device memory: it records releases and block traffic
// and keeps the source it was given. The journal is held by reference, so it must outlive the
// buffer.
class BufferDouble : public Nerovane::SoundBuffer
{
public:
    BufferDouble(const std::string& fileName, std::uint8_t* scratchArea, bool isResident, Journal& calls)
        : SoundBuffer(fileName, scratchArea, isResident), journal(calls)
    {
    }
    ~BufferDouble() override { journal.push_back("release " + name); }

    // Keeps only the pointer: null for a buffer made from its file, the original buffer for a
    // duplicate. Tests compare it to tell sharing from separate loading.
    void CreateBuffer(SoundBuffer* from) override { source = from; }
    void ReleaseBuffer() override {}
    bool WriteBlock(std::uint32_t, std::uint32_t) override { return true; }
    void QueueBlock(std::uint32_t block) override { journal.push_back("queue " + std::to_string(block)); }
    // Replaces the caller's list with block 3, so a streaming refresh has exactly one block to
    // hand back and the journal shows "queue 3".
    void UnqueueProcessedBuffers(std::vector<std::uint32_t>* blocks) override
    {
        journal.push_back("unqueue " + name);
        blocks->assign({3});
    }

    SoundBuffer* source = nullptr;

private:
    Journal& journal;
};

class SoundDouble : public Nerovane::Sound
{
public:
    SoundDouble(Nerovane::SoundBufferManager& manager, const std::string& fileName, bool resident,
                Journal& calls)
        : Sound(manager, fileName, resident), journal(calls)
    {
    }
    ~SoundDouble() override { journal.push_back("destroy " + name); }

    void Update() override { journal.push_back("update " + name); }
    // The call is journaled before the refusal check, so refused attempts show up too. With
    // refusals at 1, the first call returns false and leaves the state as it was; the second sets
    // Playing.
    bool Play() override
    {
        journal.push_back("play " + name);
        if (refusals > 0)
        {
            --refusals;
            return false;
        }
        state = Nerovane::SoundState::Playing;
        return true;
    }
    void Pause() override
    {
        journal.push_back("pause " + name);
        state = Nerovane::SoundState::Paused;
    }
    void Stop() override
    {
        journal.push_back("stop " + name);
        state = Nerovane::SoundState::Stopped;
    }
    Nerovane::SoundState GetState() override { return state; }

    /// Plays to refuse before the next one succeeds.
    int refusals = 0;
    Nerovane::SoundState state = Nerovane::SoundState::Stopped;

private:
    Journal& journal;
};

class SystemDouble : public Nerovane::SoundSystem
{
public:
    // Publishing here means the system has to exist before a sound manager that looks it up.
    SystemDouble() { Publish(this); }

    Nerovane::Sound* CreateSound(const std::string& name, bool resident) override
    {
        // Dereferences bufferManager, so a sound can be created only while a sound manager is
        // attached to this system.
        return new SoundDouble(*bufferManager, name, resident, journal);
    }
    Nerovane::Sound* CloneSound(const Nerovane::Sound&) override { return nullptr; }
    Nerovane::SoundBuffer* CreateSoundBuffer(const std::string& name, std::uint8_t* scratch,
                                             bool resident) override
    {
        journal.push_back("create " + name);
        auto* buffer = new BufferDouble(name, scratch, resident, journal);
        LoadOrDelete(*buffer, nullptr);
        return buffer;
    }
    Nerovane::SoundBuffer* DuplicateSoundBuffer(Nerovane::SoundBuffer& source, std::uint8_t* scratch) override
    {
        journal.push_back("duplicate " + source.name);
        auto* buffer = new BufferDouble(source.name, scratch, source.resident, journal);
        LoadOrDelete(*buffer, &source);
        return buffer;
    }

    // Sounds and buffers write here from their destructors, so they must be gone before the system
    // is.
    Journal journal;

private:
    // The caller gets a raw pointer only after a successful load. When Load throws, nobody else
    // owns the buffer yet, so it is deleted here, which also journals its release, and the error
    // travels on.
    static void LoadOrDelete(BufferDouble& buffer, Nerovane::SoundBuffer* source)
    {
        try
        {
            buffer.Load(source);
        }
        catch (...)
        {
            delete &buffer;
            throw;
        }
    }
};

} // namespace AudioTest
