/// @file
/// An emitter of short-lived sprites. Over a cycle of `duration` seconds it
/// emits particles at a rate given by six keys; each particle lives for a
/// lifetime drawn from six keys, moves, changes colour and size along six
/// keys of its own life, falls under gravity and bounces on a floor. The
/// particles are the sprites of one sprite group, so a whole system is one
/// quad model. Systems are read from "NVPSF" files (versions 203 and 204)
/// with a material file of the same name ("srf").
#pragma once

#include "core/BoundingBox.h"
#include "core/Vector.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Nerovane
{

class FileBinary;
class SpriteGroup;

constexpr std::size_t kParticleKeys = 6;

/// What a particle system file describes; a copy takes it as one block.
struct ParticleSystemParameters
{
    using Keys = std::array<float, kParticleKeys>;

    /// Seconds of one emission cycle; a system whose duration is not positive never emits.
    float duration = 1.0f;
    bool gravityEnabled = true;
    float gravity = 1.0f;
    /// Particles bounce on the plane z = floorHeight.
    bool floorEnabled = true;
    float floorHeight = -1.0f;
    /// Speed factor kept at each bounce.
    float bounce = 0.9f;
    /// A particle whose speed factor falls under restSpeed dies.
    bool dieAtRest = true;
    float restSpeed = 0.4f;
    /// Emission keys blended, else stepped (one burst per key).
    bool interpolateKeys = true;
    /// Particles per second (blended) or per key change (stepped), over the cycle.
    Keys emissionRate{10.0f, 10.0f, 10.0f, 10.0f, 10.0f, 10.0f};
    Keys lifetime{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    Keys lifetimeSpread{};
    /// The rest are keys over each particle's own life.
    std::array<Vector3, kParticleKeys> direction{};
    std::array<Vector3, kParticleKeys> directionSpread{{{1.0f, 1.0f, 1.0f},
                                                        {1.0f, 1.0f, 1.0f},
                                                        {1.0f, 1.0f, 1.0f},
                                                        {1.0f, 1.0f, 1.0f},
                                                        {1.0f, 1.0f, 1.0f},
                                                        {1.0f, 1.0f, 1.0f}}};
    /// R, G, B, A.
    std::array<Vector4, kParticleKeys> colour{{{1.0f, 1.0f, 1.0f, 1.0f},
                                               {1.0f, 1.0f, 1.0f, 1.0f},
                                               {1.0f, 1.0f, 1.0f, 1.0f},
                                               {1.0f, 1.0f, 1.0f, 1.0f},
                                               {1.0f, 1.0f, 1.0f, 1.0f},
                                               {1.0f, 1.0f, 1.0f, 1.0f}}};
    /// Sprite half-size.
    Keys size{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    Keys speed{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    Keys speedSpread{};
};

struct Particle
{
    bool dead = true;
    std::uint32_t spriteIndex = 0;
    float lifetime = 0.0f;
    float age = 0.0f;
    Vector3 currentDirection;
    std::array<Vector3, kParticleKeys> keyDirection{};
    std::array<float, kParticleKeys> keySpeed{};
    float speedFactor = 1.0f;
    float fallSpeed = 0.0f;
};

enum ParticleEmitterType : std::uint32_t
{
    /// Every particle starts at the position (also any unknown type).
    EmitterPoint = 0,
    /// Anywhere in the box around the position.
    EmitterBox = 1,
    /// At one of the points, or along the segments between them; the position is not added.
    EmitterPoints = 2,
};

class ParticleSystem
{
public:
    static constexpr std::uint32_t kFileVersion = 204;
    static constexpr std::uint32_t kOldFileVersion = 203;
    static constexpr std::uint32_t kFileSize = 453;
    static constexpr std::uint32_t kOldFileSize = 429;

    /// "self_made": default parameters and 100 particles.
    ParticleSystem();
    /// A copy of a template's name, particle count, parameters, emitter type and box, drawn by a copy of its
    /// sprite group; placed at the origin without points, and stopped.
    ParticleSystem(const ParticleSystem& source);
    /// Reads a particle system file (made data-relative) and its material file. Logs and raises Error when
    /// the file cannot be read. More particles than a sprite group holds are cut, and a duration that is not
    /// positive is kept (the system never emits); both with a logged warning.
    ParticleSystem(const std::string& path, bool mipMapping);
    ParticleSystem& operator=(const ParticleSystem&) = delete;
    /// Leaves the one-shot list and deletes the sprite group.
    virtual ~ParticleSystem();

    /// Once per frame with the frame's time step; nothing while paused or while the group's model is hidden.
    void Update();
    void Update(float seconds);
    /// From the start of its cycle, playing. A system with a sequence of its own starts that again from its
    /// seed too, so every run of an effect looks alike.
    void Restart();
    /// Its draws come from a sequence of its own from now on (until this is called again), started at `seed`,
    /// instead of the shared one: an effect of the interface then looks the same whatever the rest of the
    /// program drew before it or between its frames.
    void UseOwnRandom(std::uint32_t seed);

    std::string name = "self_made";
    ParticleSystemParameters parameters;
    SpriteGroup* spriteGroup = nullptr;
    bool paused = false;
    /// Seconds into the cycle.
    float time = 0.0f;
    bool looping = false;
    bool playing = false;
    float emissionAccumulator = 0.0f;
    /// Used last in, first out.
    std::vector<std::uint32_t> freeParticles;
    std::uint32_t particleCount = 100;
    std::vector<Particle> particles;
    std::uint32_t liveCount = 0;
    std::uint32_t peakLiveCount = 0;
    std::int32_t lastKey = -1;
    Vector3 position;
    std::uint32_t emitterType = EmitterPoint;
    BoundingBox box;
    std::vector<Vector3> points;
    bool alongSegments = false;

private:
    void ReadFile(const std::string& path);
    void ReadParameters(FileBinary& file, std::uint32_t version);
    void MakeSpriteGroup(const std::string& materialPath, bool mipMapping);
    void ResetParticles();
    void AdvanceCycle(float seconds);
    void Emit(float seconds);
    void EmitOne(float lifetime, float lifetimeSpread);
    Vector3 StartPoint() const;
    void Move(std::uint32_t index, float seconds);
    void Kill(std::uint32_t index);

    /// The sprite group when no sprite group service exists (tools).
    std::unique_ptr<SpriteGroup> ownGroup;
    /// The seed of the system's own sequence and where its draws got to; no seed: the shared sequence.
    std::optional<std::uint32_t> ownSeed;
    std::uint32_t ownRandom = 0;
};

} // namespace Nerovane
