/// @file
/// Holding a program in a window at a frame of its choosing: a screenshot file
/// that is a pipe. The program, writing the picture of its frame, waits until
/// the test reads it, so the window goes on showing the frame before for as
/// long as the test looks, and input sent meanwhile reaches the next frame.
#pragma once

#include <filesystem>
#include <string>

namespace Testing
{

class FrameGate
{
public:
    explicit FrameGate(const std::filesystem::path& path);
    ~FrameGate();
    FrameGate(const FrameGate&) = delete;
    FrameGate& operator=(const FrameGate&) = delete;

    /// The `--screenshot` option that makes frame `frame` wait here.
    std::string Option(long long frame) const;
    /// True once the program writes (and so waits).
    bool Held() const;
    /// Takes the whole picture, which lets the program go on.
    void Release() const;

private:
    std::filesystem::path path;
    int fd = -1;
};

} // namespace Testing
