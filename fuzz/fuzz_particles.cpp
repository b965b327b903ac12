// Particle system files: the input is read as a particle system file through
// the file manager, then played for a few frames and its sprites written, so
// that whatever numbers the file holds reach the simulation and the quads. A
// drawn vertex that is not a finite number is a finding.
#include "FuzzGameFolder.h"
#include "FuzzTarget.h"

#include "core/Error.h"
#include "formats/ParticleSystemWriter.h"
#include "render/GeometryAccess.h"
#include "render/Model.h"
#include "render/ParticleSystem.h"
#include "render/SpriteGroup.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace
{

void Play(Nerovane::ParticleSystem& system)
{
    system.playing = true;
    system.looping = true;
    const Nerovane::Model& model = *system.spriteGroup->model;
    for (int frame = 0; frame < 4; ++frame)
    {
        system.Update(0.05f);
        system.spriteGroup->Update();
        const std::uint32_t vertices = model.indexBuffer->indexCount / 6 * 4;
        for (std::uint32_t v = 0; v < vertices; ++v)
        {
            const Nerovane::Vector3 p = Nerovane::VertexPosition(*model.vertexBuffer, v);
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzGameFolder folder("particles", "p.psf");
    folder.Write(data, size);
    try
    {
        Nerovane::ParticleSystem system("p.psf", false);
        Play(system);
    }
    catch (const Nerovane::Error&)
    {
        // The reader's answer to bad data.
    }
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    using Formats::ParticleSystemRecord;
    std::vector<FuzzInput> seeds;
    seeds.push_back(Formats::WriteParticleSystem(ParticleSystemRecord{}));
    ParticleSystemRecord old;
    old.version = 203;
    old.interpolateKeys = 0;
    old.emissionRate = {20, 0, 5, 0, 40, 0};
    seeds.push_back(Formats::WriteParticleSystem(old));
    for (std::uint32_t type = 1; type <= 2; ++type)
    {
        ParticleSystemRecord record;
        record.particleCount = 300;
        record.emitterType = type;
        record.emissionRate.fill(500.0f);
        record.lifetime = {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f};
        record.lifetimeSpread.fill(0.25f);
        record.speedSpread.fill(0.5f);
        record.direction[1] = {0.0f, 0.0f, 1.0f};
        record.colour[3] = {1.0f, 0.5f, 0.0f, 0.5f};
        record.size = {0.1f, 0.2f, 0.4f, 0.8f, 0.4f, 0.1f};
        record.gravity = 9.0f;
        record.floorHeight = 0.0f;
        seeds.push_back(Formats::WriteParticleSystem(record));
    }
    return seeds;
}
