/// @file
/// The DirectSound sound system over the stand-in's mixer, a headless
/// capture and the fake clock, with the sound manager, the timer manager and
/// a game folder; frames advance the clock in whole output frames.
#pragma once

#include "AudioFixtures.h"

#include "audio/SoundBuffer_DS7.h"
#include "audio/SoundManager.h"
#include "audio/SoundSystem_DS7.h"
#include "audio/Sound_DS7.h"
#include "core/TimerManager.h"
#include "platform/Clock.h"
#include "platform/FailureInjection.h"
#include "platform/audio/AudioOutput.h"
#include "platform/backends/headless/CaptureSink.h"
#include "platform/win32/DirectSoundControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace AudioTest
{

inline HWND TestWindow()
{
    return reinterpret_cast<HWND>(std::uintptr_t{0x1234});
}

/// Interleaved samples as the tap records them: 16-bit little-endian stereo bytes, starting at frame
/// `first` of the data and wrapping at its end, for `frames` frames.
inline std::vector<std::int32_t> LoopedStereo(const Bytes& data, std::size_t first, std::size_t frames)
{
    const std::size_t total = data.size() / 4;
    std::vector<std::int32_t> samples;
    samples.reserve(frames * 2);
    for (std::size_t i = 0; i < frames; ++i)
    {
        const std::size_t at = (first + i) % total * 4;
        samples.push_back(static_cast<std::int16_t>(data[at] | data[at + 1] << 8));
        samples.push_back(static_cast<std::int16_t>(data[at + 2] | data[at + 3] << 8));
    }
    return samples;
}

class DeviceFixture : public ::testing::Test
{
protected:
    static constexpr std::uint32_t kRate = 22050;

    DeviceFixture()
    {
        Platform::FailureInjection::DisarmAll();
        Platform::Clock::UseFake();
        Platform::AudioOutput::Install(capture);
        Nerovane::TimerManager::Publish(&timers);
    }
    ~DeviceFixture() override
    {
        manager.reset();
        system.reset();
        Platform::Clock::UseReal();
        Platform::FailureInjection::DisarmAll();
    }

    void Start(bool sound3D = false)
    {
        system.emplace(sound3D, TestWindow());
        Nerovane::SoundSystem::Publish(&*system);
        manager = std::make_unique<Nerovane::SoundManager>();
    }

    Nerovane::Sound_DS7* Create(const std::string& name, bool resident = true)
    {
        return static_cast<Nerovane::Sound_DS7*>(manager->CreateSound(name, resident));
    }

    /// One engine frame of `frames` output frames: the clock moves, then the refresh pass runs.
    void Frame(std::uint64_t frames)
    {
        const auto timeOf = [](std::uint64_t total) { return (total * 1'000'000'000u + kRate - 1) / kRate; };
        Platform::Clock::Advance(timeOf(framesAdvanced + frames) - timeOf(framesAdvanced));
        framesAdvanced += frames;
        system->Refresh();
        manager->Update();
    }
    /// Frames of `step` output frames until `frames` have passed.
    void Run(std::uint64_t frames, std::uint64_t step = kRate / 20)
    {
        for (std::uint64_t done = 0; done < frames; done += step)
            Frame(std::min(step, frames - done));
    }

    static std::vector<std::int32_t> Take(Nerovane::Sound_DS7& sound)
    {
        IDirectSoundBuffer* buffer = sound.GetDeviceBuffer().GetDeviceBuffer();
        Platform::RenderSoundToNow();
        return buffer != nullptr ? Platform::TakeSoundBufferTap(buffer) : std::vector<std::int32_t>{};
    }
    static void Tap(Nerovane::Sound_DS7& sound)
    {
        Platform::TapSoundBuffer(sound.GetDeviceBuffer().GetDeviceBuffer());
    }

    std::shared_ptr<Platform::CaptureSink> capture = std::make_shared<Platform::CaptureSink>();
    GameData game;
    Nerovane::TimerManager timers;
    std::optional<Nerovane::SoundSystem_DS7> system;
    std::unique_ptr<Nerovane::SoundManager> manager;
    std::uint64_t framesAdvanced = 0;
};

} // namespace AudioTest
