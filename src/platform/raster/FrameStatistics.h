/// @file
/// Pixels shaded by every rasterizer device of the process, counted per
/// presented frame, so the host program's statistics and the benchmarks see
/// the fill actually paid without reaching into the Direct3D stand-in.
#pragma once

#include <cstdint>

namespace Platform::Raster::FrameStatistics
{

/// Called by the devices after each draw, from the drawing thread.
void AddPixelsShaded(std::uint64_t count);
/// Closes the frame: its count becomes the last frame's, and a new frame starts at 0.
void EndFrame();
std::uint64_t PixelsShadedThisFrame();
std::uint64_t PixelsShadedLastFrame();

} // namespace Platform::Raster::FrameStatistics
