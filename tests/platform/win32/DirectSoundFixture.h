/// @file
/// A DirectSound device over a headless capture and the fake clock, with
/// helpers to make, fill and listen to buffers.
#pragma once

#include "platform/Clock.h"
#include "platform/FailureInjection.h"
#include "platform/audio/AudioOutput.h"
#include "platform/backends/headless/CaptureSink.h"
#include "platform/win32/DSound.h"
#include "platform/win32/DirectSoundControl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace DirectSoundTesting
{

inline HWND TestWindow()
{
    return reinterpret_cast<HWND>(std::uintptr_t{0x1234});
}

// Frame size and byte rate follow from the arguments: 2 channels at 16 bits give 2 * 16 / 8 = 4
// bytes a frame, and at 22050 Hz 88200 bytes a second.
inline WAVEFORMATEX Pcm(WORD channels, WORD bits, DWORD rate)
{
    const WORD align = static_cast<WORD>(channels * bits / 8);
    return {WAVE_FORMAT_PCM, channels, rate, rate * align, align, bits, 18};
}

// Stores the format pointer as given, so the format must live until CreateSoundBuffer has
// returned. The primary buffer passes 0 bytes and a null format.
inline DSBUFFERDESC Desc(DWORD flags, DWORD bytes, WAVEFORMATEX* format)
{
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = flags;
    desc.dwBufferBytes = bytes;
    desc.lpwfxFormat = format;
    return desc;
}

constexpr DWORD kControls = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFREQUENCY;

class DirectSoundFixture : public ::testing::Test
{
protected:
    // Both the output rate and the default buffer rate, so that one sample of a default mono
    // buffer becomes one output frame.
    static constexpr DWORD kRate = 22050;

    // Failures are disarmed first, so that one left armed by another test cannot break the
    // creation of the device. The primary buffer asks for 3-D control because the listener
    // interface is queried from it.
    void SetUp() override
    {
        Platform::FailureInjection::DisarmAll();
        Platform::Clock::UseFake();
        capture = std::make_shared<Platform::CaptureSink>();
        Platform::AudioOutput::Install(capture);
        ASSERT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
        ASSERT_EQ(device->SetCooperativeLevel(TestWindow(), DSSCL_PRIORITY), DS_OK);
        DSBUFFERDESC desc = Desc(DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRL3D, 0, nullptr);
        ASSERT_EQ(device->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
        WAVEFORMATEX format = Pcm(2, 16, kRate);
        ASSERT_EQ(primary->SetFormat(&format), DS_OK);
    }

    // Runs even after a failed assertion in SetUp, hence the null checks. Release returns the
    // references left, so 0 shows that the test gave back what it took.
    void TearDown() override
    {
        if (primary != nullptr)
        {
            EXPECT_EQ(primary->Release(), 0u);
        }
        if (device != nullptr)
        {
            EXPECT_EQ(device->Release(), 0u);
        }
        Platform::Clock::UseReal();
        Platform::FailureInjection::DisarmAll();
    }

    // The caller owns the one reference and must release it. The pointer starts as null because a
    // failed EXPECT does not leave the function.
    IDirectSoundBuffer* MakeBuffer(WORD channels, WORD bits, DWORD rate, DWORD bytes, DWORD flags = kControls)
    {
        WAVEFORMATEX format = Pcm(channels, bits, rate);
        DSBUFFERDESC desc = Desc(flags, bytes, &format);
        IDirectSoundBuffer* buffer = nullptr;
        EXPECT_EQ(device->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
        return buffer;
    }

    IDirectSoundBuffer* MakeBuffer16(const std::vector<std::int16_t>& samples, WORD channels = 1,
                                     DWORD rate = kRate, DWORD flags = kControls)
    {
        IDirectSoundBuffer* buffer =
            MakeBuffer(channels, 16, rate, static_cast<DWORD>(samples.size() * 2), flags);
        Write(buffer, 0, samples.data(), samples.size() * 2);
        return buffer;
    }

    // A range that passes the end of the buffer goes on at its start: the lock then gives a second
    // region, which takes the bytes after the first `firstBytes`.
    static void Write(IDirectSoundBuffer* buffer, DWORD offset, const void* bytes, std::size_t count)
    {
        void* first = nullptr;
        void* second = nullptr;
        DWORD firstBytes = 0;
        DWORD secondBytes = 0;
        ASSERT_EQ(
            buffer->Lock(offset, static_cast<DWORD>(count), &first, &firstBytes, &second, &secondBytes, 0),
            DS_OK);
        std::memcpy(first, bytes, firstBytes);
        if (second != nullptr)
            std::memcpy(second, static_cast<const std::uint8_t*>(bytes) + firstBytes, secondBytes);
        ASSERT_EQ(buffer->Unlock(first, firstBytes, second, secondBytes), DS_OK);
    }

    /// Moves the fake clock so that exactly `frames` more output frames are due, and renders them.
    void Advance(std::uint64_t frames)
    {
        // Rounds the time of a frame total up, so the frame is due when the clock gets there:
        // frame 1 at 45352 ns, frame 2 at 90703 ns. Subtracting two totals keeps the rounding from
        // adding up over many calls; here the second step is 45351 ns.
        const auto timeOf = [](std::uint64_t total) { return (total * 1'000'000'000u + kRate - 1) / kRate; };
        Platform::Clock::Advance(timeOf(framesAdvanced + frames) - timeOf(framesAdvanced));
        framesAdvanced += frames;
        Platform::RenderSoundToNow();
    }

    /// Left channel of the captured output from frame `from` on.
    std::vector<std::int16_t> Left(std::size_t from = 0) const
    {
        std::vector<std::int16_t> left;
        for (std::size_t i = 2 * from; i < capture->Samples().size(); i += 2)
            left.push_back(capture->Samples()[i]);
        return left;
    }

    std::shared_ptr<Platform::CaptureSink> capture;
    IDirectSound* device = nullptr;
    IDirectSoundBuffer* primary = nullptr;
    // Counts from SetUp on; clearing the capture must not reset it, as the clock keeps running.
    std::uint64_t framesAdvanced = 0;
};

} // namespace DirectSoundTesting
