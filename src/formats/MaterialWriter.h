/// @file
/// Writes material files ("NVSRF", version 211) as the engine's material
/// descriptor reads them: the header with the total size, blending, four
/// colours, two material values, then the stage entries, whose optional
/// fields follow the animation mode (frame count and speed unless mode 0,
/// columns and rows for mode 1).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Formats
{

struct MaterialStageRecord
{
    std::uint32_t flags = 0;
    std::uint32_t mode = 0;
    /// Written unless the mode is 0.
    std::uint32_t frameCount = 0;
    float speed = 0.0f;
    /// Written for mode 1 only.
    std::uint32_t columns = 1;
    std::uint32_t rows = 1;
    std::string colourFile;
    std::string opacityFile;
    std::uint32_t addressU = 0;
    std::uint32_t addressV = 0;
    float scaleU = 1.0f;
    float scaleV = 1.0f;
    float offsetU = 0.0f;
    float offsetV = 0.0f;
};

struct MaterialRecord
{
    std::uint32_t version = 211;
    std::uint32_t flags = 0;
    /// Four colours, R, G, B, A each.
    float colours[4][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}};
    std::uint32_t valueA = 0;
    std::uint32_t valueB = 0;
    std::uint32_t sourceBlend = 0;
    std::uint32_t destinationBlend = 0;
    /// Any number is written (readers take at most two).
    std::vector<MaterialStageRecord> stages;
};

/// The whole file; throws Nerovane::Error for a file name over 255 bytes.
std::vector<std::uint8_t> WriteMaterial(const MaterialRecord& material);

} // namespace Formats
