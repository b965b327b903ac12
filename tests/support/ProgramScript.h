/// @file
/// Scripted input in the programs' "--input" format, written by a test: clicks given in GUI units (800 x 600,
/// from the bottom left) on a full screen of the current size, keys and typed characters by frame.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>

namespace TestSupport
{

class ProgramScript
{
public:
    /// The screen's size in pixels from now on; a run that changes its mode changes it for later events.
    void Screen(int width, int height);
    /// The pointer to the GUI point at `frame`.
    void Move(int frame, double x, double y);
    /// Moves at `frame`, presses at the next frame and releases at the one after.
    void Click(int frame, double x, double y);
    /// The key (by the engine's names) down at `frame` and up at the next.
    void Key(int frame, const std::string& name);
    /// One character a frame from `frame` on, each as text input without a key of its own.
    void Type(int frame, const std::string& characters);
    /// Any other event line at `frame` ("button down left", "wheel -120").
    void Text(int frame, const std::string& event);
    /// The script as a file; returns its path.
    std::string Write(const std::filesystem::path& path) const;

private:
    std::ostringstream text;
    double scaleX = 1.0;
    double scaleY = 1.0;
    int screenHeight = 600;
};

} // namespace TestSupport
