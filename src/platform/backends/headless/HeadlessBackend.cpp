/// @file
/// Scripted input, kept frames and message boxes of the headless backend.
#include "platform/backends/headless/HeadlessBackend.h"

#include "platform/Clock.h"
#include "platform/FailureInjection.h"
#include "platform/crt/Multibyte.h"
#include "platform/raster/Device.h"
#include "platform/win32/User32.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Platform
{

namespace
{

// A frame larger than any display mode is refused rather than copied.
constexpr std::uint32_t kMaxFrameExtent = 16384;

} // namespace

HeadlessConfig HeadlessConfig::FromEnvironment()
{
    HeadlessConfig config;
    const char* desktop = std::getenv("NEROVANE_DESKTOP");
    if (desktop != nullptr)
        if (const auto mode = ParseDisplayMode(desktop))
            config.desktop.mode = *mode;
    return config;
}

HeadlessBackend::HeadlessBackend(HeadlessConfig headlessConfig)
    : config(std::move(headlessConfig)), script(std::move(config.script))
{
}

void HeadlessBackend::Start()
{
    const std::uint64_t start = config.clockStartNanoseconds ? *config.clockStartNanoseconds
                                : Clock::IsFake()            ? Clock::Now()
                                                             : 1'000'000'000;
    Clock::UseFake(config.frameStepNanoseconds, start);
    FailureInjection::ArmList(config.failures);
}

void HeadlessBackend::FillRegistry(RegistryModel& registry) const
{
    for (const RegistryAssignment& assignment : config.registry)
        registry.Apply(assignment);
}

void HeadlessBackend::PumpEvents(EventSink& sink)
{
    script.DeliverDue(frame, sink);
}

int HeadlessBackend::ShowMessageBox(std::string_view text, std::string_view caption, unsigned type)
{
    messageBoxes.push_back(RecordedMessageBox{std::string(text), std::string(caption), type});
    // Nobody sees a headless box: its text goes where a user of the program looks.
    std::fprintf(stderr, "%s: %s\n", Crt::AnsiToUtf8(caption).c_str(), Crt::AnsiToUtf8(text).c_str());
    return IDOK;
}

void HeadlessBackend::Present(const FrameView& view)
{
    ++presented;
    waiting.reset();
    if (view.waitingSurface == nullptr)
    {
        Keep(view);
        return;
    }
    // The frames kept are no longer the last ones: the frames between were never drawn.
    frames.clear();
    waiting = view;
}

const std::deque<CapturedFrame>& HeadlessBackend::LastFrames() const
{
    if (waiting)
    {
        Raster::Device::FlushAllUsing(waiting->waitingSurface.get());
        Keep(*waiting);
        waiting.reset();
    }
    return frames;
}

void HeadlessBackend::Keep(const FrameView& view) const
{
    const std::uint64_t rowBytes = std::uint64_t{view.width} * BytesPerPixel(view.format);
    if (config.framesKept == 0 || view.pixels == nullptr || view.width == 0 || view.height == 0 ||
        view.width > kMaxFrameExtent || view.height > kMaxFrameExtent || view.pitch < rowBytes)
        return;
    CapturedFrame captured{view.width, view.height, view.format, {}};
    // The oldest kept frame lends its storage: a run of thousands of frames allocates none.
    if (frames.size() >= config.framesKept)
    {
        captured.pixels = std::move(frames.front().pixels);
        frames.pop_front();
    }
    captured.pixels.resize(rowBytes * view.height);
    for (std::uint32_t row = 0; row < view.height; ++row)
        std::memcpy(captured.pixels.data() + row * rowBytes, view.pixels + std::uint64_t{row} * view.pitch,
                    rowBytes);
    frames.push_back(std::move(captured));
    while (frames.size() > config.framesKept)
        frames.pop_front();
}

} // namespace Platform
