#include "platform/audio/AudioOutput.h"
#include "platform/audio/QueueRegulator.h"
#include "platform/backends/headless/CaptureSink.h"
#include "platform/backends/sdl/SdlAudioSink.h"
#include "platform/win32/DSound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

using Platform::QueueRegulator;

TEST(QueueRegulator, PadsStarvedQueuesCutsLongOnesAndMendsDrift)
{
    // 22050 Hz: target 3307 frames, tolerance 441.
    const QueueRegulator regulator(22050);
    ASSERT_EQ(regulator.TargetFrames(), 3307u);
    const struct
    {
        std::uint64_t queued;
        std::uint64_t incoming;
        std::uint64_t silence;
        std::uint64_t drop;
        bool repeat;
    } cases[] = {
        {0, 367, 2940, 0, false},     // first write: the queue starts at the target
        {500, 2205, 602, 0, false},   // a stalled frame left it nearly empty
        {3000, 367, 0, 0, false},     // within the tolerance
        {3500, 367, 0, 1, false},     // slightly long: one frame less
        {2000, 367, 0, 0, true},      // slightly short: one frame more
        {7000, 367, 0, 367, false},   // far too long: cut at once
        {6000, 1000, 0, 1000, false}, // never more than the block
        {5000, 2000, 0, 2000, false},
    };
    for (const auto& c : cases)
    {
        const QueueRegulator::Plan plan = regulator.Decide(c.queued, c.incoming);
        EXPECT_EQ(plan.silenceBefore, c.silence) << c.queued;
        EXPECT_EQ(plan.drop, c.drop) << c.queued;
        EXPECT_EQ(plan.repeatLast, c.repeat) << c.queued;
    }
}

TEST(SdlAudioSink, QueuesToTheDeviceOrReportsNoDevice)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        Platform::SdlAudioSink sink;
        ASSERT_TRUE(sink.Open(22050));
        const std::vector<std::int16_t> block(2 * 100, 1000);
        const auto start = std::chrono::steady_clock::now();
        sink.Write(block);
        const std::uint64_t queued = sink.QueuedFrames();
        // The device drains the queue in real time; on a busy machine only the upper bound is sure.
        if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(40))
        {
            EXPECT_GE(queued, 3307u - 1024u - 882u);
        }
        EXPECT_LE(queued, 3307u);
        sink.Close();
        EXPECT_EQ(sink.QueuedFrames(), 0u);
    }

    // No driver: DirectSoundCreate fails and the engine runs silently.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Platform::AudioOutput::Install(std::make_shared<Platform::SdlAudioSink>());
    IDirectSound* device = nullptr;
    EXPECT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(device, nullptr);
    Platform::AudioOutput::Install(nullptr);
    EXPECT_NE(Platform::AudioOutput::Capture(), nullptr);
    unsetenv("SDL_AUDIODRIVER");
}
