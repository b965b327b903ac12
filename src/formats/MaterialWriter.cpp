/// @file
/// The material file writer.
#include "formats/MaterialWriter.h"

#include "formats/ByteWriter.h"

namespace Formats
{

namespace
{

// Flattens a material into its file form in one forward pass. WriteMaterial puts the fixed fields
// and the stage count, then has PutStage append each stage to the same buffer. A stage's length
// varies with its mode and file names, so the next stage can be found only by decoding the one
// before.
void PutStage(std::vector<std::uint8_t>& out, const MaterialStageRecord& stage)
{
    PutU32(out, stage.flags);
    PutU32(out, stage.mode);
    if (stage.mode != 0)
    {
        PutU32(out, stage.frameCount);
        PutF32(out, stage.speed);
    }
    // Mode 1 passes both tests and carries 16 optional bytes; other non-zero modes carry 8 and
    // mode 0 none.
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
    PutVersionedHeader(out, "NVSRF", material.version);
    PutU32(out, material.flags);
    // Sixteen floats, 64 bytes, colour by colour.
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

    FinishTotalSize(out);
    return out;
}

} // namespace Formats
