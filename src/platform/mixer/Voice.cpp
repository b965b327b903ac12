/// @file
/// Resampling, gain and looping of one voice.
#include "platform/mixer/Voice.h"

#include "platform/mixer/Gain.h"

#include <algorithm>
#include <cstring>

namespace Platform
{

namespace
{

constexpr std::uint64_t kOneFrame = std::uint64_t{1} << 32;
constexpr std::uint64_t kFractionMask = kOneFrame - 1;

// Each reader turns one frame into a left and right sample on the 16-bit scale. Frames are counted in
// size_t so that the vectoriser sees plain strided accesses.
struct Mono8
{
    static void Read(const std::uint8_t* base, std::size_t frame, std::int16_t& left, std::int16_t& right)
    {
        left = right = static_cast<std::int16_t>((base[frame] - 128) * 256);
    }
};

struct Stereo8
{
    static void Read(const std::uint8_t* base, std::size_t frame, std::int16_t& left, std::int16_t& right)
    {
        left = static_cast<std::int16_t>((base[2 * frame] - 128) * 256);
        right = static_cast<std::int16_t>((base[2 * frame + 1] - 128) * 256);
    }
};

std::int16_t Sample16(const std::uint8_t* at)
{
    std::int16_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

struct Mono16
{
    static void Read(const std::uint8_t* base, std::size_t frame, std::int16_t& left, std::int16_t& right)
    {
        left = right = Sample16(base + 2 * frame);
    }
};

struct Stereo16
{
    static void Read(const std::uint8_t* base, std::size_t frame, std::int16_t& left, std::int16_t& right)
    {
        left = Sample16(base + 4 * frame);
        right = Sample16(base + 4 * frame + 2);
    }
};

/// A 16.16 gain (0 .. 65536) taken apart so that scaling a 16-bit sample needs only a 16-bit multiply
/// (its high half) and an add: with `low` the gain's low 16 bits as a signed number and `keep` all ones
/// when that number is negative or the gain is unity,
///     (sample * gain) >> 16 == ((sample * low) >> 16) + (sample & keep)
/// exactly, for every sample and gain.
struct SplitGain
{
    std::int16_t low;
    std::int16_t keep;
};

SplitGain Split(std::int32_t gain)
{
    return {static_cast<std::int16_t>(static_cast<std::uint16_t>(gain)),
            static_cast<std::int16_t>(gain >= 0x8000 ? -1 : 0)};
}

// The sum is within 16 bits; saying so lets the vectoriser keep eight samples to a register.
std::int32_t Scale(std::int16_t sample, SplitGain gain)
{
    return static_cast<std::int16_t>(static_cast<std::int16_t>((sample * gain.low) >> 16) +
                                     (sample & gain.keep));
}

std::int16_t Lerp(std::int16_t from, std::int16_t to, std::int32_t fraction15)
{
    return static_cast<std::int16_t>(from + (((to - from) * fraction15) >> 15));
}

template <class Reader>
void AddFrame(const std::uint8_t* base, std::size_t frame, std::int32_t* out, SplitGain left, SplitGain right)
{
    std::int16_t sampleLeft = 0;
    std::int16_t sampleRight = 0;
    Reader::Read(base, frame, sampleLeft, sampleRight);
    out[0] += Scale(sampleLeft, left);
    out[1] += Scale(sampleRight, right);
}

// Frames `first` .. `first + frames - 1` of the memory added to `out` at their own rate: a straight
// multiply-add. Whole groups of eight frames come first, so that the vectoriser has no remainder to weigh
// at -O2, and the restrict pointers spare it any overlap check (they hold at a call, hence out of line).
template <class Reader>
[[gnu::noinline]] void AddRun(const std::uint8_t* __restrict base, std::size_t first, std::size_t frames,
                              std::int32_t* __restrict out, SplitGain left, SplitGain right)
{
    const std::size_t whole = frames & ~std::size_t{7};
    for (std::size_t k = 0; k < whole; ++k)
        AddFrame<Reader>(base, first + k, out + 2 * k, left, right);
    for (std::size_t k = whole; k < frames; ++k)
        AddFrame<Reader>(base, first + k, out + 2 * k, left, right);
}

} // namespace

Voice::Voice(std::shared_ptr<SampleMemory> memory_, PcmFormat format_)
    : memory(std::move(memory_)), format(format_),
      frameCount(format.BlockAlign() == 0 ? 0u
                                          : static_cast<std::uint32_t>(memory->size() / format.BlockAlign())),
      frequency(format.samplesPerSecond)
{
}

void Voice::Play(bool loop)
{
    looping = loop;
    playing = true;
}

void Voice::SetFramePosition(std::uint32_t frame)
{
    position = frame < frameCount ? std::uint64_t{frame} << 32 : 0u;
}

void Voice::SetVolume(int hundredths)
{
    volume = std::clamp(hundredths, kSilentAttenuation, 0);
    UpdateGains();
}

void Voice::SetPan(int hundredths)
{
    pan = std::clamp(hundredths, kSilentAttenuation, -kSilentAttenuation);
    UpdateGains();
}

void Voice::SetFrequency(std::uint32_t hertz)
{
    frequency = hertz == 0 ? format.samplesPerSecond : hertz;
}

void Voice::SetSpatial(int attenuation, int sidePan)
{
    spatialAttenuation = attenuation;
    spatialPan = sidePan;
    UpdateGains();
}

void Voice::UpdateGains()
{
    // A pan to one side attenuates the other; both pans add to the volume.
    const int left = volume + spatialAttenuation - std::max(pan, 0) - std::max(spatialPan, 0);
    const int right = volume + spatialAttenuation + std::min(pan, 0) + std::min(spatialPan, 0);
    gainLeft = GainFromAttenuation(left);
    gainRight = GainFromAttenuation(right);
}

void Voice::MixInto(std::int32_t* accumulator, std::uint32_t frames, std::uint32_t outputRate)
{
    if (!playing || outputRate == 0)
        return;
    if (frameCount == 0)
    {
        playing = false;
        return;
    }
    const bool stereo = format.channels == 2;
    if (format.bitsPerSample == 8)
        stereo ? Mix<Stereo8>(accumulator, frames, outputRate) : Mix<Mono8>(accumulator, frames, outputRate);
    else
        stereo ? Mix<Stereo16>(accumulator, frames, outputRate)
               : Mix<Mono16>(accumulator, frames, outputRate);
}

template <class Reader>
void Voice::Mix(std::int32_t* accumulator, std::uint32_t frames, std::uint32_t outputRate)
{
    if (frequency == outputRate && (position & kFractionMask) == 0)
    {
        MixExact<Reader>(accumulator, frames);
        return;
    }
    // At least one fraction step, so a voice always moves on.
    const std::uint64_t step = std::max<std::uint64_t>((std::uint64_t{frequency} << 32) / outputRate, 1);
    MixResampled<Reader>(accumulator, frames, step);
}

// At the memory's own rate on a whole frame the samples are the memory's own: each stretch up to the
// memory's end is one run of multiply-adds.
template <class Reader> void Voice::MixExact(std::int32_t* accumulator, std::uint32_t frames)
{
    const SplitGain left = Split(gainLeft);
    const SplitGain right = Split(gainRight);
    auto frame = static_cast<std::uint32_t>(position >> 32);
    std::uint32_t done = 0;
    while (done < frames && playing)
    {
        const std::uint32_t run = std::min(frames - done, frameCount - frame);
        AddRun<Reader>(memory->data(), frame, run, accumulator + 2 * std::size_t{done}, left, right);
        done += run;
        frame += run;
        if (frame < frameCount)
            continue;
        // A one-shot voice ends at its natural end and rewinds, as a stopped buffer reads.
        frame = 0;
        playing = looping;
    }
    position = std::uint64_t{frame} << 32;
}

// Frames are mixed in runs during which the next source frame is inside the memory, so the inner loop has
// no end checks; the last frame of the memory is interpolated towards the first (looping) or towards
// silence.
template <class Reader>
void Voice::MixResampled(std::int32_t* accumulator, std::uint32_t frames, std::uint64_t step)
{
    const SplitGain left = Split(gainLeft);
    const SplitGain right = Split(gainRight);
    const std::uint8_t* const base = memory->data();
    const std::uint64_t end = std::uint64_t{frameCount} << 32;
    const std::uint64_t lastStart = end - kOneFrame;
    std::int32_t* out = accumulator;
    std::uint32_t done = 0;
    const auto fraction = [this] { return static_cast<std::int32_t>((position >> 17) & 0x7FFF); };
    while (done < frames && playing)
    {
        std::int16_t sampleLeft = 0;
        std::int16_t sampleRight = 0;
        std::int16_t nextLeft = 0;
        std::int16_t nextRight = 0;
        if (position < lastStart)
        {
            const std::uint64_t run =
                std::min<std::uint64_t>((lastStart - position + step - 1) / step, frames - done);
            for (std::uint64_t k = 0; k < run; ++k)
            {
                const std::size_t frame = position >> 32;
                Reader::Read(base, frame, sampleLeft, sampleRight);
                Reader::Read(base, frame + 1, nextLeft, nextRight);
                out[0] += Scale(Lerp(sampleLeft, nextLeft, fraction()), left);
                out[1] += Scale(Lerp(sampleRight, nextRight, fraction()), right);
                out += 2;
                position += step;
            }
            done += static_cast<std::uint32_t>(run);
        }
        else
        {
            Reader::Read(base, frameCount - 1, sampleLeft, sampleRight);
            if (looping)
                Reader::Read(base, 0, nextLeft, nextRight);
            out[0] += Scale(Lerp(sampleLeft, nextLeft, fraction()), left);
            out[1] += Scale(Lerp(sampleRight, nextRight, fraction()), right);
            out += 2;
            position += step;
            ++done;
        }
        if (position < end)
            continue;
        if (looping)
            position %= end;
        else
        {
            playing = false;
            position = 0;
        }
    }
}

} // namespace Platform
