/// @file
/// Writes particle system files ("NVPSF", version 203 or 204): a fixed
/// layout of the emission and particle parameters, six keys each, the
/// emitter type and the emitter box. Version 204 adds the speed spreads
/// (a 453-byte file; version 203 is 429 bytes).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace Formats
{

struct ParticleSystemRecord
{
    static constexpr std::size_t kKeys = 6;
    using Keys = std::array<float, kKeys>;
    using Keys3 = std::array<std::array<float, 3>, kKeys>;

    std::uint32_t version = 204;
    std::uint32_t particleCount = 100;
    float duration = 1.0f;
    std::uint8_t gravityEnabled = 1;
    float gravity = 1.0f;
    std::uint8_t floorEnabled = 1;
    float floorHeight = -1.0f;
    float bounce = 0.9f;
    std::uint8_t dieAtRest = 1;
    float restSpeed = 0.4f;
    std::uint8_t interpolateKeys = 1;
    Keys emissionRate{10, 10, 10, 10, 10, 10};
    Keys lifetime{1, 1, 1, 1, 1, 1};
    Keys lifetimeSpread{};
    Keys3 direction{};
    Keys3 directionSpread{{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}};
    /// R, G, B, A per key.
    std::array<std::array<float, 4>, kKeys> colour{
        {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}}};
    Keys size{1, 1, 1, 1, 1, 1};
    Keys speed{1, 1, 1, 1, 1, 1};
    /// Written by version 204 only.
    Keys speedSpread{};
    /// 0 point, 1 box, 2 points.
    std::uint32_t emitterType = 0;
    std::array<float, 3> boxMin{-0.5f, -0.5f, -0.5f};
    std::array<float, 3> boxMax{0.5f, 0.5f, 0.5f};
};

std::vector<std::uint8_t> WriteParticleSystem(const ParticleSystemRecord& system);

} // namespace Formats
