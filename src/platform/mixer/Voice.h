/// @file
/// One voice of the software mixer: a play cursor over PCM memory that it
/// reads live (the memory's owner may rewrite it between mixes), 8 or 16 bits,
/// mono or stereo, at any rate. The voice resamples to the output rate with
/// linear interpolation in 32.32 fixed point and scales by the gain table, so
/// mixing a span of frames in one call or in many gives the same samples.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Platform
{

/// Little-endian PCM: 8-bit samples are unsigned around 0x80, 16-bit signed.
struct PcmFormat
{
    std::uint16_t channels = 1;
    std::uint16_t bitsPerSample = 16;
    std::uint32_t samplesPerSecond = 22050;

    std::uint32_t BlockAlign() const { return std::uint32_t{channels} * bitsPerSample / 8u; }
};

/// Sample memory, shared between a buffer and its duplicates.
using SampleMemory = std::vector<std::uint8_t>;

class Voice
{
public:
    Voice(std::shared_ptr<SampleMemory> memory, PcmFormat format);

    const PcmFormat& Format() const { return format; }
    const std::shared_ptr<SampleMemory>& Memory() const { return memory; }
    std::uint32_t FrameCount() const { return frameCount; }

    /// Starts or goes on from the current position; a playing voice only takes the new loop flag.
    void Play(bool loop);
    /// Stops where it is: the position is kept.
    void Stop() { playing = false; }
    bool IsPlaying() const { return playing; }
    bool IsLooping() const { return looping; }

    /// Moves the cursor to a frame (the fraction is cleared); frames past the end go to 0.
    void SetFramePosition(std::uint32_t frame);
    std::uint32_t FramePosition() const { return static_cast<std::uint32_t>(position >> 32); }

    /// Attenuation in hundredths of a decibel, -10000 (silence) .. 0.
    void SetVolume(int hundredths);
    int Volume() const { return volume; }
    /// Hundredths of a decibel taken off the other side: -10000 (left only) .. 10000 (right only).
    void SetPan(int hundredths);
    int Pan() const { return pan; }
    /// Playback rate in Hz; 0 means the memory's own rate.
    void SetFrequency(std::uint32_t hertz);
    std::uint32_t Frequency() const { return frequency; }
    /// Distance attenuation and side pan computed from the 3-D scene (see Spatial.h).
    void SetSpatial(int attenuation, int sidePan);

    /// Adds this voice's next `frames` stereo frames to `accumulator` (interleaved left, right).
    void MixInto(std::int32_t* accumulator, std::uint32_t frames, std::uint32_t outputRate);

    /// While tapping, the mixer records the voice's own stereo contribution, for tests.
    void SetTapping(bool on) { tapping = on; }
    bool IsTapping() const { return tapping; }
    std::vector<std::int32_t>& Tap() { return tap; }

private:
    template <class Reader>
    void Mix(std::int32_t* accumulator, std::uint32_t frames, std::uint32_t outputRate);
    /// At the output rate from a whole frame: no resampling.
    template <class Reader> void MixExact(std::int32_t* accumulator, std::uint32_t frames);
    template <class Reader>
    void MixResampled(std::int32_t* accumulator, std::uint32_t frames, std::uint64_t step);
    void UpdateGains();

    std::shared_ptr<SampleMemory> memory;
    PcmFormat format;
    std::uint32_t frameCount = 0;
    /// Frame index in the high 32 bits, fraction in the low 32 bits.
    std::uint64_t position = 0;
    std::uint32_t frequency = 0;
    int volume = 0;
    int pan = 0;
    int spatialAttenuation = 0;
    int spatialPan = 0;
    std::int32_t gainLeft = 1 << 16;
    std::int32_t gainRight = 1 << 16;
    bool playing = false;
    bool looping = false;
    bool tapping = false;
    std::vector<std::int32_t> tap;
};

} // namespace Platform
