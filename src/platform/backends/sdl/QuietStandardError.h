/// @file
/// Sends standard error to /dev/null while it lives. The libraries SDL
/// loads to open a display or a sound device (ALSA, PulseAudio, Wayland)
/// print their failed attempts there; SDL_GetError already says what matters,
/// and the program says it once in its own words.
#pragma once

namespace Platform
{

class QuietStandardError
{
public:
    QuietStandardError();
    ~QuietStandardError();
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    /// A copy of the original standard error; -1 when it could not be made (nothing is redirected then).
    int saved = -1;
};

} // namespace Platform
