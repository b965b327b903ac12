/// @file
/// The one installed audio sink. The backend installs its sink at start;
/// without one, output goes to a headless capture.
#pragma once

#include "platform/audio/AudioSink.h"

#include <memory>

namespace Platform
{

class CaptureSink;

class AudioOutput
{
public:
    /// Takes effect at the next DirectSoundCreate; an open device keeps the sink it opened.
    static AudioSink* Install(std::shared_ptr<AudioSink> sink);
    /// The installed sink, or a headless capture made on first use.
    static std::shared_ptr<AudioSink> Current();
    /// The current sink when it is a capture (the host writes it with --audio-out), else null.
    static CaptureSink* Capture();
};

} // namespace Platform
