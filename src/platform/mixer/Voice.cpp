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

// Each reader turns one frame into a left and right sample on the 16-bit scale.
struct Mono8
{
    static void Read(const std::uint8_t* base, std::uint32_t frame, std::int32_t& left, std::int32_t& right)
    {
        left = right = (std::int32_t{base[frame]} - 128) * 256;
    }
};

struct Stereo8
{
    static void Read(const std::uint8_t* base, std::uint32_t frame, std::int32_t& left, std::int32_t& right)
    {
        left = (std::int32_t{base[2u * frame]} - 128) * 256;
        right = (std::int32_t{base[2u * frame + 1u]} - 128) * 256;
    }
};

std::int32_t Sample16(const std::uint8_t* at)
{
    std::int16_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

struct Mono16
{
    static void Read(const std::uint8_t* base, std::uint32_t frame, std::int32_t& left, std::int32_t& right)
    {
        left = right = Sample16(base + 2u * std::size_t{frame});
    }
};

struct Stereo16
{
    static void Read(const std::uint8_t* base, std::uint32_t frame, std::int32_t& left, std::int32_t& right)
    {
        left = Sample16(base + 4u * std::size_t{frame});
        right = Sample16(base + 4u * std::size_t{frame} + 2u);
    }
};

std::int32_t Scale(std::int32_t sample, std::int32_t gain)
{
    return static_cast<std::int32_t>((std::int64_t{sample} * gain) >> 16);
}

std::int32_t Lerp(std::int32_t from, std::int32_t to, std::int32_t fraction15)
{
    return from + (((to - from) * fraction15) >> 15);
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
    // At least one fraction step, so a voice always moves on.
    const std::uint64_t step = std::max<std::uint64_t>((std::uint64_t{frequency} << 32) / outputRate, 1);
    const bool exact = step == kOneFrame && (position & kFractionMask) == 0;
    const bool stereo = format.channels == 2;
    if (format.bitsPerSample == 8)
    {
        if (stereo)
            exact ? MixFrames<Stereo8, false>(accumulator, frames, step)
                  : MixFrames<Stereo8, true>(accumulator, frames, step);
        else
            exact ? MixFrames<Mono8, false>(accumulator, frames, step)
                  : MixFrames<Mono8, true>(accumulator, frames, step);
        return;
    }
    if (stereo)
        exact ? MixFrames<Stereo16, false>(accumulator, frames, step)
              : MixFrames<Stereo16, true>(accumulator, frames, step);
    else
        exact ? MixFrames<Mono16, false>(accumulator, frames, step)
              : MixFrames<Mono16, true>(accumulator, frames, step);
}

// Frames are mixed in runs during which the next source frame is inside the
// memory, so the inner loop has no end checks; the last frame of the memory is
// interpolated towards the first (looping) or towards silence.
template <class Reader, bool Interpolate>
void Voice::MixFrames(std::int32_t* accumulator, std::uint32_t frames, std::uint64_t step)
{
    const std::uint8_t* const base = memory->data();
    const std::uint64_t end = std::uint64_t{frameCount} << 32;
    const std::uint64_t lastStart = end - kOneFrame;
    std::int32_t* out = accumulator;
    std::uint32_t done = 0;
    while (done < frames && playing)
    {
        std::int32_t left = 0;
        std::int32_t right = 0;
        std::int32_t nextLeft = 0;
        std::int32_t nextRight = 0;
        if (position < lastStart)
        {
            const std::uint64_t run =
                std::min<std::uint64_t>((lastStart - position + step - 1) / step, frames - done);
            for (std::uint64_t k = 0; k < run; ++k)
            {
                const auto frame = static_cast<std::uint32_t>(position >> 32);
                Reader::Read(base, frame, left, right);
                if constexpr (Interpolate)
                {
                    const auto fraction = static_cast<std::int32_t>((position >> 17) & 0x7FFF);
                    Reader::Read(base, frame + 1, nextLeft, nextRight);
                    left = Lerp(left, nextLeft, fraction);
                    right = Lerp(right, nextRight, fraction);
                }
                out[0] += Scale(left, gainLeft);
                out[1] += Scale(right, gainRight);
                out += 2;
                position += step;
            }
            done += static_cast<std::uint32_t>(run);
        }
        else
        {
            Reader::Read(base, frameCount - 1, left, right);
            if constexpr (Interpolate)
            {
                if (looping)
                    Reader::Read(base, 0, nextLeft, nextRight);
                const auto fraction = static_cast<std::int32_t>((position >> 17) & 0x7FFF);
                left = Lerp(left, nextLeft, fraction);
                right = Lerp(right, nextRight, fraction);
            }
            out[0] += Scale(left, gainLeft);
            out[1] += Scale(right, gainRight);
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
            // A one-shot voice ends at its natural end and rewinds, as a stopped buffer reads.
            playing = false;
            position = 0;
        }
    }
}

} // namespace Platform
