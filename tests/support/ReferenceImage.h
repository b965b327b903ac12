/// @file
/// Reference-image comparison for rendering tests. An image is compared with
/// tests/<folder>/references/<name>.png; on a mismatch the actual image and a
/// difference image (differing pixels white on black) are written to
/// <build>/reference-failures/. With NEROVANE_UPDATE_REFERENCES=1 the
/// reference is (re)written from the actual image instead, and the check
/// fails, saying so: an update run is no verdict.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace TestSupport
{

/// 8-bit RGB, rows top first.
struct RgbImage
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    std::uint32_t At(int x, int y) const;
};

bool WritePng(const std::filesystem::path& path, const RgbImage& image);
/// False when the file is missing or not an 8-bit RGB PNG the writer could have made.
bool ReadPng(const std::filesystem::path& path, RgbImage& image);

/// Every 4th pixel of `full` in both directions: a whole program frame small enough to keep as a reference. A
/// change that falls wholly between those pixels (under 4 pixels wide) goes unseen; the engine's own picture
/// tests cover such details.
RgbImage EveryFourthPixel(const RgbImage& full);

/// The largest difference of any channel between `picture`, stretched `scale` times, and the part of `screen` it
/// covers from `x`, `y` (which must hold it).
int LargestDifference(const RgbImage& screen, const RgbImage& picture, int x, int y, int scale = 1);

/// Passes when every channel of every pixel is within `tolerance` of the reference.
::testing::AssertionResult MatchesReference(const std::string& folder, const std::string& name,
                                            const RgbImage& actual, int tolerance = 0);

} // namespace TestSupport
