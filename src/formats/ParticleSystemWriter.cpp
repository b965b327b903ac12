/// @file
/// The particle system file writer.
#include "formats/ParticleSystemWriter.h"

#include "formats/ByteWriter.h"

namespace Formats
{

namespace
{

template <std::size_t N> void PutFloats(std::vector<std::uint8_t>& out, const std::array<float, N>& values)
{
    for (const float value : values)
        PutF32(out, value);
}

template <std::size_t N, std::size_t M>
void PutFloats(std::vector<std::uint8_t>& out, const std::array<std::array<float, M>, N>& values)
{
    // Each inner array goes to the one-dimensional overload, so values stay grouped by key: colour
    // comes out as six R, G, B, A groups, 96 bytes in all.
    for (const auto& row : values)
        PutFloats(out, row);
}

} // namespace

std::vector<std::uint8_t> WriteParticleSystem(const ParticleSystemRecord& system)
{
    std::vector<std::uint8_t> out;
    PutVersionedHeader(out, "NVPSF", system.version);
    PutU32(out, system.particleCount);
    PutF32(out, system.duration);
    PutU8(out, system.gravityEnabled);
    PutF32(out, system.gravity);
    PutU8(out, system.floorEnabled);
    PutF32(out, system.floorHeight);
    PutF32(out, system.bounce);
    PutU8(out, system.dieAtRest);
    PutF32(out, system.restSpeed);
    PutU8(out, system.interpolateKeys);
    PutFloats(out, system.emissionRate);
    PutFloats(out, system.lifetime);
    PutFloats(out, system.lifetimeSpread);
    PutFloats(out, system.direction);
    PutFloats(out, system.directionSpread);
    PutFloats(out, system.colour);
    PutFloats(out, system.size);
    PutFloats(out, system.speed);
    // The six extra floats take 24 bytes, the difference between 429 and 453. They sit before the
    // emitter type, so that field and the box move with the version and a reader has to look at
    // the version first.
    if (system.version >= 204)
        PutFloats(out, system.speedSpread);
    PutU32(out, system.emitterType);
    PutFloats(out, system.boxMin);
    PutFloats(out, system.boxMax);
    // This has to stay after the last field, because the total depends on whether the speed
    // spreads were written.
    FinishTotalSize(out);
    return out;
}

} // namespace Formats
