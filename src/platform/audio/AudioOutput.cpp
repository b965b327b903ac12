/// @file
/// The installed sink, defaulting to the headless capture.
#include "platform/audio/AudioOutput.h"

#include "platform/backends/headless/CaptureSink.h"

namespace Platform
{

namespace
{

// Keeps one process-wide sink in a function-local static, built on first use; Install replaces it
// and Current fills it when empty.
std::shared_ptr<AudioSink>& Installed()
{
    static std::shared_ptr<AudioSink> sink;
    return sink;
}

} // namespace

AudioSink* AudioOutput::Install(std::shared_ptr<AudioSink> sink)
{
    Installed() = std::move(sink);
    return Installed().get();
}

std::shared_ptr<AudioSink> AudioOutput::Current()
{
    // After a null install the slot is empty again, so a new capture is made here.
    if (!Installed())
        Installed() = std::make_shared<CaptureSink>();
    return Installed();
}

CaptureSink* AudioOutput::Capture()
{
    return dynamic_cast<CaptureSink*>(Current().get());
}

} // namespace Platform
