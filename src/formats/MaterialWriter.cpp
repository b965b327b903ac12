/// @file
/// The material file writer.
#include "formats/MaterialWriter.h"

#include "core/Error.h"
#include "formats/ByteWriter.h"

#include <algorithm>
#include <bit>

namespace Formats
{

namespace
{

void PutF32(std::vector<std::uint8_t>& out, float value)
{
    PutU32(out, std::bit_cast<std::uint32_t>(value));
}

void PutShortString(std::vector<std::uint8_t>& out, const std::string& text)
{
    if (text.size() > 255)
        throw Nerovane::Error("material file name over 255 bytes: " + text);
    PutU8(out, static_cast<std::uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

void PutStage(std::vector<std::uint8_t>& out, const MaterialStageRecord& stage)
{
    PutU32(out, stage.flags);
    PutU32(out, stage.mode);
    if (stage.mode != 0)
    {
        PutU32(out, stage.frameCount);
        PutF32(out, stage.speed);
    }
    if (stage.mode == 1)
    {
        PutU32(out, stage.columns);
        PutU32(out, stage.rows);
    }
    PutShortString(out, stage.colourFile);
    PutShortString(out, stage.opacityFile);
    PutU32(out, stage.addressU);
    PutU32(out, stage.addressV);
    for (const float value : {stage.scaleU, stage.scaleV, stage.offsetU, stage.offsetV})
        PutF32(out, value);
}

} // namespace

std::vector<std::uint8_t> WriteMaterial(const MaterialRecord& material)
{
    std::vector<std::uint8_t> out;
    PutU32(out, 0); // total size, set at the end
    out.insert(out.end(), {'N', 'V', 'S', 'R', 'F'});
    PutU32(out, material.version);
    PutU32(out, material.flags);
    for (const auto& colour : material.colours)
        for (const float channel : colour)
            PutF32(out, channel);
    PutU32(out, material.valueA);
    PutU32(out, material.valueB);
    PutU32(out, material.sourceBlend);
    PutU32(out, material.destinationBlend);
    PutU32(out, static_cast<std::uint32_t>(material.stages.size()));
    for (const MaterialStageRecord& stage : material.stages)
        PutStage(out, stage);

    std::vector<std::uint8_t> size;
    PutU32(size, static_cast<std::uint32_t>(out.size()));
    std::copy(size.begin(), size.end(), out.begin());
    return out;
}

} // namespace Formats
