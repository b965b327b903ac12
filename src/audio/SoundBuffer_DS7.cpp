/*
 * Keeps a sound's samples in a DirectSound secondary buffer, whole for short data and as a looping
 * ring for a stream. A resident buffer gets device memory at load, others at Play, and those give
 * it up again on Stop. A stream's progress is measured by a timer that is paused and resumed with
 * the device; UnqueueProcessedBuffers turns its time into bytes played and lists the ring blocks
 * the base class should refill. Volume, tempo and position are stored as well, so they can be set
 * before CreateDeviceBuffer applies them.
 */
#include "audio/SoundBuffer_DS7.h"

#include "audio/SoundFileReader.h"
#include "audio/SoundSystem_DS7.h"
#include "core/MessageManager.h"
#include "core/Timer.h"
#include "core/TimerManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Nerovane
{

namespace
{

// This is 49,152 bytes, about 0.28 seconds of 16-bit stereo at 44,100 Hz.
constexpr std::uint32_t kRefillMargin = 2 * kSoundBlockSize;

void LogError(const std::string& text)
{
    if (MessageManager* log = MessageManager::Get())
        log->LogError(text);
}

void LogOverflow()
{
    LogError("Sound System: DirectSound buffers overflow");
}

} // namespace

SoundBuffer_DS7::SoundBuffer_DS7(SoundSystem_DS7& owner, const std::string& fileName,
                                 std::uint8_t* scratchArea, bool isResident)
    : SoundBuffer(fileName, scratchArea, isResident), system(owner)
{
}

SoundBuffer_DS7::~SoundBuffer_DS7()
{
    // The base destructor knows nothing of the timer, which belongs to the timer manager and has
    // to be deleted through it.
    Unload();
}

void SoundBuffer_DS7::Unload()
{
    reader.reset();
    ReleaseBuffer();
    if (streamTimer != nullptr)
        TimerManager::Get()->DeleteTimer(streamTimer);
    streamTimer = nullptr;
}

void SoundBuffer_DS7::Load(SoundBuffer* source)
{
    // The base class comes first because opening the reader settles whether this is a stream. A
    // second Load keeps the timer it finds.
    SoundBuffer::Load(source);
    if (!streaming || streamTimer != nullptr)
        return;
    streamTimer = TimerManager::Get()->AddTimer(std::make_unique<Timer>(true));
    // SetTime resumes a timer, so the pause comes second.
    streamTimer->SetTime(0.0f);
    streamTimer->SetPaused(true);
}

void SoundBuffer_DS7::CreateBuffer(SoundBuffer* source)
{
    if (!resident)
        return;
    if (source == nullptr)
    {
        CreateDeviceBuffer();
        return;
    }
    // A source without device memory has nothing to share: this buffer makes its own when it plays.
    IDirectSoundBuffer* const original = static_cast<SoundBuffer_DS7*>(source)->GetDeviceBuffer();
    IDirectSoundBuffer* duplicate = nullptr;
    if (original == nullptr || FAILED(system.GetDevice()->DuplicateSoundBuffer(original, &duplicate)))
    {
        // The device buffer stays null after this, and Play then tries to create one.
        LogOverflow();
        return;
    }
    deviceBuffer.reset(duplicate);
}

void SoundBuffer_DS7::ReleaseBuffer()
{
    // The 3D interface holds a reference of its own to the same device buffer, so both must go
    // before the memory is freed.
    buffer3D.reset();
    deviceBuffer.reset();
}

void SoundBuffer_DS7::CreateDeviceBuffer()
{
    // Only single-channel sounds get 3D control. For others buffer3D stays null and ApplyPosition
    // does nothing.
    const bool with3D = system.Is3D() && channels == 1;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(channels);
    format.nSamplesPerSec = sampleRate;
    // Bytes for one sample of all channels: 16-bit stereo gives 2 * 16 / 8 = 4, and at 44,100 Hz
    // 176,400 bytes a second.
    format.nBlockAlign = static_cast<WORD>(channels * bitsPerSample / 8);
    format.nAvgBytesPerSec = sampleRate * format.nBlockAlign;
    format.wBitsPerSample = static_cast<WORD>(bitsPerSample);
    format.cbSize = 18;
    DSBUFFERDESC description{};
    description.dwSize = sizeof description;
    description.dwFlags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLVOLUME | (with3D ? DSBCAPS_CTRL3D : 0u) |
                          (streaming ? 0u : DSBCAPS_STATIC);
    description.dwBufferBytes = streaming ? kSoundRingSize : dataSize;
    description.lpwfxFormat = &format;
    description.guid3DAlgorithm = GUID_NULL;
    IDirectSoundBuffer* created = nullptr;
    if (FAILED(system.GetDevice()->CreateSoundBuffer(&description, &created, nullptr)))
    {
        LogOverflow();
        return;
    }
    deviceBuffer.reset(created);
    if (with3D)
    {
        void* found = nullptr;
        if (FAILED(deviceBuffer->QueryInterface(IID_IDirectSound3DBuffer, &found)))
            LogError("Sound System: Failed to get the 3D buffer from the secondary buffer");
        // If the query failed this stores null, and the sound still plays, without a position.
        buffer3D.reset(static_cast<IDirectSound3DBuffer*>(found));
    }
    ApplyVolume();
    ApplyTempo();
    ApplyPosition();
    // Static data is decoded once, here. A stream's ring is filled by Play, which first rewinds
    // the reader.
    if (!streaming)
        Refill();
}

// Needs the reader, so it cannot follow Unload without a new Load. Data shorter than stated is
// logged as an error, but FillBlock has by then written what there was, padded with silence.
void SoundBuffer_DS7::Refill()
{
    reader->Open();
    if (dataSize == 0 || !FillBlock(dataSize, 0))
        LogError("\"" + name + "\" sound file - incorrect format");
    reader->Close();
}

bool SoundBuffer_DS7::WriteBlock(std::uint32_t block, std::uint32_t count)
{
    // With no device memory there is nothing to copy, and this counts as success.
    if (!deviceBuffer)
        return true;
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBytes = 0;
    DWORD secondBytes = 0;
    // DirectSound returns a second part when the locked range runs past the end of the buffer, and
    // null otherwise. The scratch bytes are split between the parts in order.
    if (FAILED(deviceBuffer->Lock(block * kSoundBlockSize, count, &first, &firstBytes, &second, &secondBytes,
                                  0)))
        return false;
    const std::uint32_t head = std::min<std::uint32_t>(firstBytes, count);
    std::memcpy(first, scratch, head);
    if (second != nullptr)
        std::memcpy(second, scratch + head, std::min<std::uint32_t>(secondBytes, count - head));
    return deviceBuffer->Unlock(first, firstBytes, second, secondBytes) == DS_OK;
}

bool SoundBuffer_DS7::IsPlaying() const
{
    if (!deviceBuffer)
        return false;
    DWORD status = 0;
    SoundSystem_DS7::CheckResult("SoundBuffer_DS7::IsPlaying", deviceBuffer->GetStatus(&status));
    return (status & DSBSTATUS_PLAYING) != 0;
}

bool SoundBuffer_DS7::IsLost() const
{
    if (!deviceBuffer)
        return false;
    DWORD status = 0;
    SoundSystem_DS7::CheckResult("SoundBuffer_DS7::IsLost", deviceBuffer->GetStatus(&status));
    return (status & DSBSTATUS_BUFFERLOST) != 0;
}

void SoundBuffer_DS7::Play(bool looping)
{
    if (!deviceBuffer)
        CreateDeviceBuffer();
    // The failure has been logged by CreateDeviceBuffer; the sound just stays silent.
    if (!deviceBuffer)
        return;
    if (streaming && streamState != StreamState::Playing)
    {
        // Only a stopped stream is rewound and has all 24 blocks filled. A paused one goes on with
        // what the ring holds.
        if (streamState == StreamState::Stopped)
        {
            RewindStream();
            for (std::uint32_t block = 0; block < kSoundBlockCount; ++block)
                if (FillBlock(kSoundBlockSize, block))
                    QueueBlock(block);
        }
        streamState = StreamState::Playing;
    }
    // A stream's device buffer loops whatever the caller asked for, because it is a ring.
    // UnqueueProcessedBuffers stops it when the data has run out.
    SoundSystem_DS7::CheckResult("SoundBuffer_DS7::Play",
                                 deviceBuffer->Play(0, 0, streaming || looping ? DSBPLAY_LOOPING : 0u));
    ended = false;
    if (streaming && streamTimer->paused)
        streamTimer->SetPaused(false);
}

void SoundBuffer_DS7::Pause()
{
    if (!deviceBuffer)
        return;
    // DirectSound's Stop keeps the play position, so a later Play continues from here. The timer
    // is paused with it to stay in step.
    SoundSystem_DS7::CheckResult("SoundBuffer_DS7::Pause", deviceBuffer->Stop());
    if (streaming)
        streamTimer->SetPaused(true);
}

void SoundBuffer_DS7::Stop()
{
    if (!deviceBuffer)
        return;
    SoundSystem_DS7::CheckResult("SoundBuffer_DS7::Stop", deviceBuffer->Stop());
    // The position has to be reset separately, and the byte counters and the timer go back to zero
    // with it; a stale lastOffset would make the next small offset look like a lap of the ring.
    SoundSystem_DS7::CheckResult("SoundBuffer_DS7::Stop", deviceBuffer->SetCurrentPosition(0));
    lastOffset = 0;
    playedBytes = 0;
    if (streaming)
    {
        streamTimer->SetTime(0.0f);
        streamTimer->SetPaused(true);
    }
    if (!resident)
        ReleaseBuffer();
}

// DirectSound takes hundredths of a decibel, from 0 for full volume downwards, and cannot amplify,
// so values above 1 count as 1. For 0.5 the result is 1000 * ln 0.5, cut to -693.
LONG SoundBuffer_DS7::VolumeToAttenuation(float value)
{
    // NaN fails every comparison and so counts as silence, like any value below the floor.
    if (!(value >= 0.0001f))
        return DSBVOLUME_MIN;
    const double attenuation = std::trunc(1000.0 * std::log(std::min(value, 1.0f)));
    return static_cast<LONG>(std::max(attenuation, static_cast<double>(DSBVOLUME_MIN)));
}

void SoundBuffer_DS7::SetVolume(float value)
{
    volume = value;
    ApplyVolume();
}

void SoundBuffer_DS7::SetTempo(float value)
{
    tempo = value;
    ApplyTempo();
}

void SoundBuffer_DS7::SetPosition(const Vector3& value)
{
    position = value;
    ApplyPosition();
}

void SoundBuffer_DS7::ApplyVolume()
{
    if (deviceBuffer)
        SoundSystem_DS7::CheckResult("SoundBuffer_DS7::SetVolume",
                                     deviceBuffer->SetVolume(VolumeToAttenuation(volume)));
}

void SoundBuffer_DS7::ApplyTempo()
{
    const double frequency = static_cast<double>(tempo) * sampleRate;
    // A rate that is not a number leaves the device's frequency as it is.
    if (!deviceBuffer || std::isnan(frequency))
        return;
    // Clamped before the cast, as converting a negative or too large number to DWORD is undefined.
    // A tempo of 0 becomes the lowest rate, not 0, which DirectSound would take as the original
    // rate.
    const double clamped = std::clamp(frequency, double{DSBFREQUENCY_MIN}, double{DSBFREQUENCY_MAX});
    SoundSystem_DS7::CheckResult("SoundBuffer_DS7::SetTempo",
                                 deviceBuffer->SetFrequency(static_cast<DWORD>(clamped)));
}

void SoundBuffer_DS7::ApplyPosition()
{
    if (buffer3D)
        SoundSystem_DS7::CheckResult(
            "SoundBuffer_DS7::SetPosition",
            buffer3D->SetPosition(position.x, position.y, position.z, DS3D_DEFERRED));
}

// Converts the timer's seconds to a byte offset in the ring. At 176,400 bytes a second, 4 seconds
// are 705,600 bytes: one lap of 589,824 is taken off, the timer is set back to about 0.656 seconds
// and the result is 115,776.
std::uint32_t SoundBuffer_DS7::StreamOffset()
{
    const std::uint64_t rate = std::uint64_t{channels} * bitsPerSample * sampleRate / 8;
    if (rate == 0)
        return 0;
    const double seconds = std::max(0.0, static_cast<double>(streamTimer->GetTime()));
    const auto offset = static_cast<std::uint64_t>(seconds * static_cast<double>(rate));
    if (offset < kSoundRingSize)
        return static_cast<std::uint32_t>(offset);
    // Whole ring periods are taken off the seconds read, not set from the truncated offset, so the
    // fractions of a byte are kept and the timer never drifts from the device over hours of play.
    const std::uint64_t laps = offset / kSoundRingSize;
    streamTimer->SetTime(
        static_cast<float>(seconds - static_cast<double>(laps * kSoundRingSize) / static_cast<double>(rate)));
    return static_cast<std::uint32_t>(offset % kSoundRingSize);
}

void SoundBuffer_DS7::UnqueueProcessedBuffers(std::vector<std::uint32_t>* blocks)
{
    if (blocks == nullptr)
        return;
    // Cleared before the early return, so a stream that is not playing has no blocks to refill.
    blocks->clear();
    if (!deviceBuffer || !IsPlaying() || ended)
        return;
    const std::uint32_t offset = StreamOffset();
    // A read a little behind the last one is the timer's rounding, not a lap of the ring.
    std::uint32_t advance = 0;
    // From 580,000 to 10,000 the ring has wrapped, and the advance is 10,000 + 589,824 - 580,000 =
    // 19,824. At most one lap can be recognised, so calls must come more often than the ring's
    // play time.
    if (offset >= lastOffset)
        advance = offset - lastOffset;
    else if (lastOffset - offset >= kSoundBlockSize)
        advance = offset + kSoundRingSize - lastOffset;
    // The refill follows the play position at a margin of two blocks, held at 0 until the position is past
    // the margin, so that no block is refilled twice when the first frames are long.
    const auto behind = [](std::uint64_t bytes) { return bytes > kRefillMargin ? bytes - kRefillMargin : 0; };
    const std::uint64_t previous = playedBytes;
    playedBytes += advance;
    ListPlayedBlocks(behind(previous), behind(playedBytes), *blocks);
    // After a slight step back the old offset is kept; otherwise the same bytes would be counted
    // again on the next call.
    if (advance > 0 || offset >= lastOffset)
        lastOffset = offset;
    // The device runs one block past the end of the data, so the last samples are heard even if
    // the timer is a little ahead. A stream of 600,000 bytes stops once more than 624,576 have
    // been played.
    if (loop || ended || playedBytes <= StreamLength() + kSoundBlockSize)
        return;
    SoundSystem_DS7::CheckResult("SoundBuffer_DS7::UnqueueProcessedBuffers", deviceBuffer->Stop());
    ended = true;
    streamTimer->SetTime(0.0f);
    streamTimer->SetPaused(true);
}

void SoundBuffer_DS7::ListPlayedBlocks(std::uint64_t lo, std::uint64_t hi,
                                       std::vector<std::uint32_t>& blocks) const
{
    // The window [lo, hi] is the margin-shifted play position's path since the last call, moved into the
    // first two ring periods; a block is listed when the path went through it and is no longer inside it.
    if (hi >= 2 * std::uint64_t{kSoundRingSize})
    {
        // Moves hi into the second ring period: 1,500,000 becomes 910,176. As lo is less than one
        // ring behind, it cannot fall below zero.
        const std::uint64_t shift = (hi - kSoundRingSize) / kSoundRingSize * kSoundRingSize;
        lo -= shift;
        hi -= shift;
    }
    const std::uint64_t half = (hi - lo) / 2;
    const std::uint64_t centre = lo + half;
    for (std::uint32_t i = 0; i < 2 * kSoundBlockCount; ++i)
    {
        const std::uint64_t start = std::uint64_t{i} * kSoundBlockSize;
        const std::uint64_t end = start + kSoundBlockSize;
        const std::uint64_t blockCentre = start + kSoundBlockSize / 2;
        const std::uint64_t distance = blockCentre > centre ? blockCentre - centre : centre - blockCentre;
        // Two ranges meet when their centres are no further apart than the sum of their half
        // lengths. For lo 10,848 and hi 30,848, block 0 is listed, block 1 still contains hi and
        // block 2 is too far away. Both bounds are inclusive, so a block left exactly at its edge
        // is listed on the next call.
        if ((hi >= start && hi <= end) || distance > kSoundBlockSize / 2 + half)
            continue;
        // Both periods fold onto the same 24 blocks, so a block met in each must be added once
        // only.
        const std::uint32_t block = i % kSoundBlockCount;
        if (std::find(blocks.begin(), blocks.end(), block) == blocks.end())
            blocks.push_back(block);
    }
}

} // namespace Nerovane
