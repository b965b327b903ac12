/// @file
/// The samples of one file for one voice. Short data is decoded once into
/// device memory; data above the ring size is streamed through a ring of
/// blocks refilled as they are played. Every buffer decodes into the buffer
/// manager's one scratch area before copying to the device.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Nerovane
{

class SoundFileReader;

enum class StreamState : int
{
    Stopped = 0,
    Paused = 1,
    Playing = 2,
};

/// A stream's device ring, seen as blocks; also the size of the scratch area and the streaming threshold.
constexpr std::uint32_t kSoundRingSize = 0x90000;
constexpr std::uint32_t kSoundBlockSize = 0x6000;
constexpr std::uint32_t kSoundBlockCount = kSoundRingSize / kSoundBlockSize;

class SoundBuffer
{
public:
    virtual ~SoundBuffer();
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    /// A playing stream refills the blocks played since the last update.
    virtual void Update();
    /// Deletes the reader.
    virtual void Unload();
    /// Opens the reader and gets the device memory, shared with `source` when given.
    virtual void Load(SoundBuffer* source);
    virtual void CreateBuffer(SoundBuffer* source) = 0;
    virtual void ReleaseBuffer() = 0;
    /// Copies `count` bytes of the scratch area into ring block `block` (a static buffer: block 0, all data).
    virtual bool WriteBlock(std::uint32_t block, std::uint32_t count) = 0;
    virtual void QueueBlock(std::uint32_t block) = 0;
    /// The ring blocks played since the previous call.
    virtual void UnqueueProcessedBuffers(std::vector<std::uint32_t>* blocks) = 0;

    /// Picks the reader by extension (does nothing when one exists) and takes its format.
    void OpenReader();
    /// Decodes `count` bytes into the scratch area, padded with silence, and writes them to `block`. A
    /// looping stream wraps to the file's start inside the block. False: a static buffer got less than asked,
    /// a stream got nothing and is at its end, or the write failed.
    bool FillBlock(std::uint32_t count, std::uint32_t block);
    /// A stream starts again from its first sample.
    void RewindStream();
    /// Bytes a stream really holds: the data size, or less when the file ran out before it.
    std::uint64_t StreamLength() const { return std::min<std::uint64_t>(dataSize, streamEnd); }

    SoundFileReader* GetReader() const { return reader.get(); }

    /// Lower-cased file name: the key under which sounds of one file share device memory.
    std::string name;
    std::uint32_t dataSize = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t bitsPerSample = 0;
    std::uint32_t channels = 0;
    bool streaming = false;
    /// Meaningful for streams only.
    bool loop = false;
    StreamState streamState = StreamState::Stopped;
    bool resident = false;

protected:
    SoundBuffer(const std::string& name, std::uint8_t* scratch, bool resident);

    std::unique_ptr<SoundFileReader> reader;
    /// The buffer manager's decode area (not owned).
    std::uint8_t* scratch = nullptr;
    /// Bytes a stream has decoded since its rewind, and where its reader reported the end.
    std::uint64_t streamedBytes = 0;
    std::uint64_t streamEnd = UINT64_MAX;
};

} // namespace Nerovane
