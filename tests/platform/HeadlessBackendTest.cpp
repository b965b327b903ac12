/*
 * Checks a session that runs without a window: which presented frames its backend keeps, how its
 * fake clock moves, and how a backend is chosen. Each presented frame steps the clock by a
 * configured number of nanoseconds, and GetTickCount reads the same clock, so the elapsed times
 * compared here are exact. Frames go in through the session and are read back from its backend.
 * The choice of a backend is tested as a table of option, variable and display, without a session.
 */
#include "platform/BackendSelection.h"
#include "platform/Clock.h"
#include "platform/win32/Kernel32.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

namespace
{

TEST(HeadlessBackend, KeepsTheLastFramesAndStepsTheClockPerFrame)
{
    Platform::HeadlessConfig config;
    // 20 ms for each frame, so the three frames below make 60 ms. Set before the session is built
    // from the config.
    config.frameStepNanoseconds = 20'000'000;
    config.framesKept = 2;
    Testing::HeadlessSession session(config);
    const DWORD start = GetTickCount();

    // Rows of 3 pixels with 4 bytes of padding; the kept copy drops the padding.
    std::vector<std::uint8_t> pixels(2 * 10);
    for (int frame = 1; frame <= 3; ++frame)
    {
        // The offset added to the frame's base shows where a kept byte came from. The largest
        // value, 3 * 16 + 19 = 67, still fits a byte.
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<std::uint8_t>(frame * 16 + i);
        session.Session().PresentFrame(
            Platform::FrameView{pixels.data(), 3, 2, 10, Platform::PixelFormat::R5G6B5});
    }
    EXPECT_EQ(GetTickCount() - start, 60u);
    Sleep(100);
    EXPECT_EQ(GetTickCount() - start, 160u);

    const auto& frames = session.Backend().LastFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames.back().pixels.size(), 12u);
    EXPECT_EQ(frames.back().pixels[5], 3 * 16 + 5);
    // The first row fills kept bytes 0 to 5, so kept byte 6 is source byte 10, where the second
    // row begins.
    EXPECT_EQ(frames.back().pixels[6], 3 * 16 + 10) << "second row starts after the pitch";
    EXPECT_EQ(frames.front().pixels[0], 2 * 16);

    // A frame whose pitch is shorter than its rows, or with no pixels, is counted but not read.
    session.Session().PresentFrame(
        Platform::FrameView{pixels.data(), 3, 2, 5, Platform::PixelFormat::X8R8G8B8});
    session.Session().PresentFrame(
        Platform::FrameView{nullptr, 640, 480, 2560, Platform::PixelFormat::X8R8G8B8});
    // Three readable frames and two unreadable ones make five, while frame 3 stays the newest one
    // kept.
    EXPECT_EQ(session.Backend().PresentedFrames(), 5u);
    EXPECT_EQ(frames.back().pixels[0], 3 * 16);
}

TEST(HeadlessBackend, StartingASessionNeverMovesARunningFakeClockBack)
{
    Platform::Clock::UseFake(10'000'000, 7'000'000'000);
    // The default config names no start time, so the session goes on from the 7 seconds already on
    // the clock.
    Testing::HeadlessSession continuing;
    EXPECT_EQ(Platform::Clock::Now(), 7'000'000'000u);
    EXPECT_EQ(Platform::Clock::FrameStep(), 16'666'667u);

    Platform::HeadlessConfig config;
    // An explicit start is applied even when it is earlier than the running clock: 7 seconds
    // becomes 2.
    config.clockStartNanoseconds = 2'000'000'000;
    Testing::HeadlessSession restarted(config);
    EXPECT_EQ(Platform::Clock::Now(), 2'000'000'000u);
}

TEST(BackendSelection, OptionThenVariableThenDisplay)
{
    struct Case
    {
        const char* option;
        // A null variable is an unset one; an empty one is treated the same and leaves the choice
        // to the display.
        const char* variable;
        bool display;
        const char* chosen;
        bool requested;
        const char* error;
    };
    const Case cases[] = {
        {"", nullptr, false, "headless", false, ""},
        {"", nullptr, true, "sdl", false, ""},
        {"", "", true, "sdl", false, ""},
        {"", "headless", true, "headless", true, ""},
        {"headless", "sdl", true, "headless", true, ""},
        {"", "sdl", false, "sdl", true, ""},
        {"sdl", "headless", false, "sdl", true, ""},
        // A name that is no backend is an error, not a quiet choice.
        {"", "vulkan", true, "", true, "NEROVANE_BACKEND names no backend: \"vulkan\" (headless or sdl)"},
        {"gl", "sdl", true, "", true, "--backend names no backend: \"gl\" (headless or sdl)"},
    };
    for (const Case& entry : cases)
    {
        const Platform::BackendChoice choice =
            Platform::ChooseBackend(entry.option, entry.variable, entry.display);
        SCOPED_TRACE(testing::Message() << entry.option << "/" << (entry.variable ? entry.variable : "unset")
                                        << "/" << entry.display);
        EXPECT_EQ(choice.name, entry.chosen);
        EXPECT_EQ(choice.requested, entry.requested);
        EXPECT_EQ(choice.error, entry.error);
    }
}

} // namespace
