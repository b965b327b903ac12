/*
 * Writes short test tones as WAV or Ogg files below a base folder's "data", and measures what one
 * engine sound put into the mix. Both tone writers turn seconds into a frame count and pass their
 * encoded bytes to one file writer. To measure, a test taps the sound first, lets it play, then
 * takes the tap and hands the samples to the peak or onset counter.
 */
#include "support/shell/ShellSounds.h"

#include "audio/SoundBuffer_DS7.h"
#include "audio/Sound_DS7.h"
#include "formats/WavWriter.h"
#include "platform/win32/DirectSoundControl.h"
#include "support/OggEncoder.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace TestSupport
{

namespace
{

constexpr std::uint32_t kRate = 22050;
/// Never crosses zero, so a tapped voice is silent only where it does not play.
constexpr std::int16_t kSquareLevel = 8000;
// In frames, so a full period is 50 frames and the tone is 22050 / 50 = 441 Hz.
constexpr std::uint32_t kSquareHalfPeriod = 25;

std::uint32_t FramesOf(double seconds)
{
    return static_cast<std::uint32_t>(seconds * kRate);
}

void WriteData(const std::filesystem::path& base, std::string name, const std::vector<std::uint8_t>& bytes)
{
    // Names come with "\" between folders, which only Windows paths split at; "/" works on each
    // platform.
    std::replace(name.begin(), name.end(), '\\', '/');
    const std::filesystem::path path = base / "data" / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

IDirectSoundBuffer* DeviceBufferOf(const Nerovane::Sound& sound)
{
    return static_cast<const Nerovane::Sound_DS7&>(sound).GetDeviceBuffer().GetDeviceBuffer();
}

} // namespace

void WriteToneWav(const std::filesystem::path& base, const std::string& name, double seconds)
{
    Formats::WavRecord record;
    record.sampleRate = kRate;
    const std::uint32_t frames = FramesOf(seconds);
    for (std::uint32_t i = 0; i < frames; ++i)
    {
        const std::int16_t value = (i / kSquareHalfPeriod) % 2 == 0 ? kSquareLevel : -kSquareLevel;
        // Unsigned before the shift: -8000 becomes 0xE0C0 and is stored low byte first, as C0 E0.
        const auto bits = static_cast<std::uint16_t>(value);
        record.data.push_back(static_cast<std::uint8_t>(bits & 0xFF));
        record.data.push_back(static_cast<std::uint8_t>(bits >> 8));
    }
    WriteData(base, name, Formats::WriteWav(record));
}

void WriteToneOgg(const std::filesystem::path& base, const std::string& name, double seconds)
{
    WriteData(base, name, EncodeOgg(ToneSamples(FramesOf(seconds), 1, kRate), 1, kRate));
}

void TapSound(const Nerovane::Sound& sound)
{
    Platform::TapSoundBuffer(DeviceBufferOf(sound));
}

std::vector<std::int32_t> TakeTap(const Nerovane::Sound& sound)
{
    // Mixes up to the present first, or the tap would lack the sound's latest part.
    Platform::RenderSoundToNow();
    return Platform::TakeSoundBufferTap(DeviceBufferOf(sound));
}

std::int32_t Peak(const std::vector<std::int32_t>& samples)
{
    std::int32_t peak = 0;
    for (const std::int32_t sample : samples)
        peak = std::max(peak, std::abs(sample));
    return peak;
}

int CountOnsets(const std::vector<std::int32_t>& samples, std::size_t gap)
{
    int onsets = 0;
    // Starts as if a full gap had passed, so a sound in the very first frame counts.
    std::size_t silent = gap;
    for (std::size_t i = 0; i + 1 < samples.size(); i += 2)
    {
        if (samples[i] == 0 && samples[i + 1] == 0)
        {
            ++silent;
            continue;
        }
        // With a gap of 32, a pause of 31 silent frames continues the same run and 32 begin a new
        // one.
        if (silent >= gap)
            ++onsets;
        silent = 0;
    }
    return onsets;
}

} // namespace TestSupport
