/*
 * Runs the part of a sound's buffer that does not depend on the device. Load opens the reader,
 * whose data size decides between static and streaming, and then has the derived class provide
 * device memory. While a stream plays, Update asks the derived class which blocks are used up, and
 * FillBlock decodes new data for each and passes it on through WriteBlock.
 */
#include "audio/SoundBuffer.h"

#include "audio/SoundFileReader.h"
#include "core/StringUtils.h"

#include <cstring>

namespace Nerovane
{

SoundBuffer::SoundBuffer(const std::string& fileName, std::uint8_t* scratchArea, bool isResident)
    : name(ToLower(fileName)), resident(isResident), scratch(scratchArea)
{
}

SoundBuffer::~SoundBuffer() = default;

void SoundBuffer::Update()
{
    if (!streaming || streamState != StreamState::Playing)
        return;
    std::vector<std::uint32_t> blocks;
    UnqueueProcessedBuffers(&blocks);
    for (const std::uint32_t block : blocks)
        if (FillBlock(kSoundBlockSize, block))
            QueueBlock(block);
}

void SoundBuffer::Unload()
{
    reader.reset();
}

void SoundBuffer::Load(SoundBuffer* source)
{
    OpenReader();
    // Cleared before CreateBuffer, which may read the flag to decide whether device memory is made
    // at load.
    if (streaming)
        resident = false;
    CreateBuffer(source);
    if (source == nullptr && streaming)
    {
        loop = false;
        streamState = StreamState::Stopped;
    }
}

void SoundBuffer::OpenReader()
{
    if (reader != nullptr)
        return;
    reader = CreateSoundFileReader(name);
    dataSize = reader->GetDataSize();
    sampleRate = reader->GetSampleRate();
    bitsPerSample = reader->GetBitsPerSample();
    channels = reader->GetChannels();
    // Data of exactly 0x90000 bytes is still static, and just fits the scratch area in one piece.
    streaming = dataSize > kSoundRingSize;
}

void SoundBuffer::RewindStream()
{
    reader->Rewind();
    streamedBytes = 0;
    streamEnd = UINT64_MAX;
}

bool SoundBuffer::FillBlock(std::uint32_t count, std::uint32_t block)
{
    std::uint32_t got = 0;
    bool end = false;
    reader->Read(scratch, count, got, end);
    if (streaming && loop)
        while (got != count)
        {
            reader->Rewind();
            std::uint32_t more = 0;
            bool ignored = false;
            reader->Read(scratch + got, count - got, more, ignored);
            // A file that yields nothing even after a rewind would otherwise keep this loop
            // running for ever.
            if (more == 0)
                break;
            got += more;
        }
    if (streaming && !loop)
    {
        // A file shorter than its header says ends the stream where its data ends, not hours later.
        streamedBytes += got;
        if (end)
            streamEnd = std::min(streamEnd, streamedBytes);
    }
    // Eight-bit samples are unsigned, so their silence is the middle value 0x80, not 0.
    if (got < count)
        std::memset(scratch + got, bitsPerSample == 8 ? 0x80 : 0, count - got);
    if (!WriteBlock(block, count))
        return false;
    if (!streaming)
        return got >= count;
    return loop || got > 0 || !end;
}

} // namespace Nerovane
