/// @file
/// Particle systems: construction, the file reader and the simulation.
#include "render/ParticleSystem.h"

#include "core/BinaryValues.h"
#include "core/Error.h"
#include "core/FileBinary.h"
#include "core/FileManager.h"
#include "core/FilePaths.h"
#include "core/MessageManager.h"
#include "core/Random.h"
#include "core/StringUtils.h"
#include "core/TimerManager.h"
#include "core/VersionedFileHeader.h"
#include "render/Model.h"
#include "render/ParticleSystemManager.h"
#include "render/RenderMath.h"
#include "render/ShaderDescriptor.h"
#include "render/SpriteGroup.h"
#include "render/SpriteGroupManager.h"

#include <algorithm>
#include <cmath>

namespace Nerovane
{

namespace
{

// Runs a pool of short-lived sprites whose behaviour follows six-key curves. A constructor settles
// particleCount first, then makes the sprite group and then the pool, because both are sized from
// it. Each Update moves the cycle on, emits into free slots and then moves the live particles, so
// emission and movement share one step. A particle holds its motion while its position, colour and
// size live in the sprite that spriteIndex names. Each pool slot is either alive or listed in
// freeParticles, and Kill gives back slot and sprite together.
constexpr std::uint32_t kMemoryThreshold = 0x800000;
constexpr std::uint32_t kLastKey = kParticleKeys - 1;

float Length(const Vector3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

template <typename T> T Blend(const T& a, const T& b, float f)
{
    return (1.0f - f) * a + f * b;
}

Vector4 Blend(const Vector4& a, const Vector4& b, float f)
{
    return {Blend(a.x, b.x, f), Blend(a.y, b.y, f), Blend(a.z, b.z, f), Blend(a.w, b.w, f)};
}

bool IsFinite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

/// The key a position k in [0, 5] falls on, and how far towards the next key it is; positions outside (from
/// broken numbers) stay on the first or last key.
struct KeyPosition
{
    std::uint32_t key = 0;
    std::uint32_t next = 1;
    float fraction = 0.0f;
};

// Splits a position into a whole key and a remainder: 2.25 gives key 2, next 3 and fraction 0.25.
// The range tests come before the cast because converting a negative or too large float to an
// unsigned integer is undefined.
KeyPosition KeyAt(float k)
{
    KeyPosition at;
    if (k >= static_cast<float>(kLastKey))
        at.key = kLastKey;
    else if (k > 0.0f)
        at.key = static_cast<std::uint32_t>(k);
    // The wrap to 0 keeps the index inside the arrays. At exactly 5 the fraction is 0, so key 0
    // gets no weight in a blend.
    at.next = at.key == kLastKey ? 0 : at.key + 1;
    at.fraction = std::clamp(k - static_cast<float>(at.key), 0.0f, 1.0f);
    // A NaN fails both tests above, which leaves key 0, and std::clamp hands it back unchanged, so
    // it has to be replaced here.
    if (std::isnan(at.fraction))
        at.fraction = 0.0f;
    return at;
}

/// A frame step the simulation can use: a broken or negative one moves nothing.
float UsableStep(float seconds)
{
    return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
}

bool ReadSwitch(FileBinary& file)
{
    return ReadValue<std::uint8_t>(file) != 0;
}

void ReadKeys(FileBinary& file, ParticleSystemParameters::Keys& keys)
{
    for (float& key : keys)
        key = ReadValue<float>(file);
}

void LogWarning(const std::string& text)
{
    if (MessageManager* log = MessageManager::Get())
        log->LogWarning(text);
}

} // namespace

ParticleSystem::ParticleSystem()
{
    box.localMin = {-0.5f, -0.5f, -0.5f};
    box.localMax = {0.5f, 0.5f, 0.5f};
    // StartPoint reads the world corners, so the box is transformed after its local corners are
    // set.
    box.Transform(false);
    MakeSpriteGroup("", false);
    ResetParticles();
}

// The seed is not copied either: a copy draws from the shared sequence until UseOwnRandom is
// called on it.
ParticleSystem::ParticleSystem(const ParticleSystem& source)
    : name(source.name), parameters(source.parameters), particleCount(source.particleCount),
      emitterType(source.emitterType), box(source.box)
{
    if (SpriteGroupManager* groups = SpriteGroupManager::Get())
        spriteGroup = groups->CreateSpriteGroup(*source.spriteGroup);
    else
    {
        // ownGroup holds the ownership and spriteGroup points at the same object, so the
        // simulation need not know which case applies.
        ownGroup = std::make_unique<SpriteGroup>(*source.spriteGroup);
        spriteGroup = ownGroup.get();
    }
    // No particle of the copy owns the sprites a running source had out: they would be drawn for ever.
    spriteGroup->Clear();
    ResetParticles();
}

ParticleSystem::ParticleSystem(const std::string& path, bool mipMapping) : name(path)
{
    try
    {
        ReadFile(path);
    }
    catch (const FileError& error)
    {
        if (MessageManager* log = MessageManager::Get())
            log->LogError(error.message);
        // LoadParticleSystem catches this Error and returns a default system, so the log line
        // above is what keeps the reason.
        throw Error(error.message);
    }
    // The cut comes before the group and the pool are made, so both get the same count and each
    // live particle can have a sprite.
    if (particleCount > SpriteGroup::kMaxSprites)
    {
        LogWarning("Particle system \"" + path + "\": " + std::to_string(particleCount) +
                   " particles, limited to " + std::to_string(SpriteGroup::kMaxSprites));
        particleCount = SpriteGroup::kMaxSprites;
    }
    // The negated comparison also reports a duration that is NaN.
    if (!(parameters.duration > 0.0f))
        LogWarning("Particle system \"" + path + "\": duration " + FloatToString(parameters.duration, 3) +
                   " is not positive, the system never emits");
    // ChangeFileExtension rewrites its argument, so it gets a copy of the path.
    std::string materialPath = path;
    ChangeFileExtension("srf", materialPath);
    MakeSpriteGroup(materialPath, mipMapping);
    ResetParticles();
}

ParticleSystem::~ParticleSystem()
{
    if (ParticleSystemManager* manager = ParticleSystemManager::Get())
        manager->ForgetOneShot(this);
    if (ownGroup != nullptr)
        return;
    // The group is deleted only if the service still had it registered; Remove returning false
    // means it is not this destructor's to delete.
    if (SpriteGroupManager* groups = SpriteGroupManager::Get();
        groups != nullptr && groups->groups.Remove(spriteGroup))
        delete spriteGroup;
}

void ParticleSystem::ReadFile(const std::string& path)
{
    FileManager* files = FileManager::Get();
    if (files == nullptr)
        throw FileError(OpenErrorMessage(path));
    const std::unique_ptr<FileBinary> file = files->OpenFile(AddDataFolder(path), false, kMemoryThreshold);
    const VersionedFileHeader header = ReadVersionedFileHeaderAnyVersion(*file, "NVPSF", path);
    // The two accepted sizes differ by 453 - 429 = 24 bytes: the six 4-byte speedSpread keys that
    // only the newer version stores.
    if (header.version != kFileVersion && header.version != kOldFileVersion)
        throw FileError(HeaderVersionMessage(path, kFileVersion));
    // Every field has a fixed place, so a file of any other length is not one of these.
    if (header.size != (header.version == kFileVersion ? kFileSize : kOldFileSize))
        throw FileError(HeaderFormatMessage(path));
    particleCount = ReadValue<std::uint32_t>(*file);
    ReadParameters(*file, header.version);
    emitterType = ReadValue<std::uint32_t>(*file);
    box.localMin = ReadVector3(*file);
    box.localMax = ReadVector3(*file);
    box.Transform(false);
}

// The order of the reads is the file layout, so moving one line shifts every field after it.
void ParticleSystem::ReadParameters(FileBinary& file, std::uint32_t version)
{
    ParticleSystemParameters& p = parameters;
    p.duration = ReadValue<float>(file);
    p.gravityEnabled = ReadSwitch(file);
    p.gravity = ReadValue<float>(file);
    p.floorEnabled = ReadSwitch(file);
    p.floorHeight = ReadValue<float>(file);
    p.bounce = ReadValue<float>(file);
    p.dieAtRest = ReadSwitch(file);
    p.restSpeed = ReadValue<float>(file);
    p.interpolateKeys = ReadSwitch(file);
    ReadKeys(file, p.emissionRate);
    ReadKeys(file, p.lifetime);
    ReadKeys(file, p.lifetimeSpread);
    for (Vector3& direction : p.direction)
        direction = ReadVector3(file);
    for (Vector3& spread : p.directionSpread)
        spread = ReadVector3(file);
    // A braced list is evaluated from left to right, which makes the four reads arrive as R, G, B,
    // A. Plain function arguments would not guarantee that order.
    for (Vector4& colour : p.colour)
        colour = {ReadValue<float>(file), ReadValue<float>(file), ReadValue<float>(file),
                  ReadValue<float>(file)};
    ReadKeys(file, p.size);
    ReadKeys(file, p.speed);
    if (version == kFileVersion)
        ReadKeys(file, p.speedSpread);
    else
        p.speedSpread.fill(0.0f);
}

void ParticleSystem::MakeSpriteGroup(const std::string& materialPath, bool mipMapping)
{
    ShaderDescriptor descriptor;
    if (!materialPath.empty())
    {
        try
        {
            descriptor = ShaderDescriptor(materialPath);
        }
        catch (const FatalError&)
        {
            // Handlers are tried in order, so this one stays first: a fatal failure passes on,
            // while another Error only costs the material and leaves the default descriptor.
            throw;
        }
        catch (const Error&)
        {
            descriptor = ShaderDescriptor();
        }
    }
    if (SpriteGroupManager* groups = SpriteGroupManager::Get())
        spriteGroup = groups->CreateSpriteGroup(particleCount, descriptor, mipMapping);
    else
    {
        ownGroup = std::make_unique<SpriteGroup>(particleCount, descriptor, mipMapping);
        spriteGroup = ownGroup.get();
    }
}

void ParticleSystem::ResetParticles()
{
    particles.assign(particleCount, Particle{});
    freeParticles.clear();
    freeParticles.reserve(particleCount);
    // Pushed from high to low so that the lowest index is taken first: a count of 3 stores 2, 1, 0
    // and the first particle gets slot 0. Counting down to 1 also keeps the unsigned index from
    // wrapping, and a count of 0 pushes nothing.
    for (std::uint32_t i = particleCount; i > 0; --i)
        freeParticles.push_back(i - 1);
    paused = false;
    time = 0.0f;
    looping = false;
    playing = false;
    liveCount = 0;
    peakLiveCount = 0;
    // No key equals -1, so the first stepped emission sees a key change and fires its burst.
    lastKey = -1;
    emissionAccumulator = 0.0f;
}

void ParticleSystem::Update()
{
    const TimerManager* timers = TimerManager::Get();
    Update(timers != nullptr ? timers->frameTime : 0.0f);
}

// Live particles and the emission remainder are left alone, so sprites of the earlier run finish
// their lives beside the new ones.
void ParticleSystem::Restart()
{
    time = 0.0f;
    playing = true;
    if (ownSeed)
        ownRandom = *ownSeed;
}

void ParticleSystem::UseOwnRandom(std::uint32_t seed)
{
    ownSeed = seed;
    ownRandom = seed;
}

void ParticleSystem::Update(float seconds)
{
    // A skipped frame leaves liveCount as it was, so the manager does not take a paused one-shot
    // with live particles for a finished one.
    if (paused || (spriteGroup->model->flags & ModelVisible) == 0)
        return;
    // The scope has to last until the end of the call, since both the start points and the
    // particle values are drawn inside Emit.
    const RandomStreamScope draws(ownSeed ? &ownRandom : nullptr);
    const float step = UsableStep(seconds);
    if (playing)
        AdvanceCycle(step);
    // Tested again because AdvanceCycle may just have stopped the system. Emit divides by the
    // duration, and playing survives that call only with a positive one.
    if (playing)
        Emit(step);
    // Recounted by Move, also when the system has stopped emitting. Particles emitted above move
    // in this same pass, so one whose lifetime is no longer than the step dies in the frame it was
    // born.
    liveCount = 0;
    for (std::uint32_t i = 0; i < particleCount; ++i)
        if (!particles[i].dead)
            Move(i, step);
    peakLiveCount = std::max(peakLiveCount, liveCount);
}

void ParticleSystem::AdvanceCycle(float seconds)
{
    const float duration = parameters.duration;
    // Without a positive duration there is no cycle to emit over: the system stays stopped.
    if (!(duration > 0.0f))
    {
        time = 0.0f;
        playing = false;
        lastKey = -1;
        return;
    }
    time += seconds;
    if (!(time >= duration))
        return;
    // A loop keeps its overshoot: with duration 2, a time of 1.9 and a step of 0.5 give 2.4, which
    // becomes 0.4. lastKey stays, so coming back from key 4 to key 0 counts as a key change.
    if (looping)
    {
        // The remainder of repeated subtraction, in one step however small the duration.
        time = std::fmod(time, duration);
        return;
    }
    // Only emission ends here; live particles go on moving. The -1 lets the first key fire its
    // burst again after a Restart.
    lastKey = -1;
    time = 0.0f;
    playing = false;
}

void ParticleSystem::Emit(float seconds)
{
    const ParticleSystemParameters& p = parameters;
    // Scales the cycle to the key range: 0.9 seconds into a duration of 2 is 0.45 x 5 = 2.25, a
    // quarter of the way from key 2 to key 3.
    const KeyPosition at = KeyAt(time / p.duration * 5.0f);
    const std::uint32_t i = at.key;
    float lifetime = p.lifetime[i];
    float lifetimeSpread = p.lifetimeSpread[i];
    if (p.interpolateKeys)
    {
        const float f = at.fraction;
        // Rates of 10 and 20 at fraction 0.25 blend to 12.5 per second; a step of 0.1 adds 1.25,
        // so one particle leaves and 0.25 waits for a later frame.
        emissionAccumulator += seconds * Blend(p.emissionRate[i], p.emissionRate[at.next], f);
        lifetime = Blend(p.lifetime[i], p.lifetime[at.next], f);
        lifetimeSpread = Blend(p.lifetimeSpread[i], p.lifetimeSpread[at.next], f);
    }
    else if (static_cast<std::int32_t>(i) != lastKey)
        emissionAccumulator += p.emissionRate[i];

    if (emissionAccumulator >= 1.0f)
    {
        const float whole = std::floor(emissionAccumulator);
        emissionAccumulator -= whole;
        // Compared as floats before the cast, so a huge or infinite amount never reaches the
        // conversion. Particles beyond the free slots are dropped, not owed, because the whole
        // part has already been subtracted.
        const std::size_t count = whole < static_cast<float>(freeParticles.size())
                                      ? static_cast<std::size_t>(whole)
                                      : freeParticles.size();
        for (std::size_t n = 0; n < count; ++n)
            EmitOne(lifetime, lifetimeSpread);
    }
    // An endless or broken rate leaves nothing to carry into the next frame.
    if (!std::isfinite(emissionAccumulator))
        emissionAccumulator = 0.0f;
    lastKey = static_cast<std::int32_t>(i);
}

Vector3 ParticleSystem::StartPoint() const
{
    if (emitterType == EmitterBox)
    {
        const Vector3& low = box.worldMin;
        const Vector3& high = box.worldMax;
        return {position.x + RandomFloatRange(low.x, high.x), position.y + RandomFloatRange(low.y, high.y),
                position.z + RandomFloatRange(low.z, high.z)};
    }
    if (emitterType != EmitterPoints)
        return position;
    // Without points the start is the origin, not the position.
    if (points.empty())
        return {};
    const auto last = static_cast<std::uint32_t>(std::min<std::size_t>(points.size() - 1, UINT32_MAX));
    // Segment s joins points s and s + 1, so 4 points give last = 3 and segments 0 to 2. A single
    // point has no segment, and taking it here also keeps last - 1 from wrapping below zero.
    if (!alongSegments || last == 0)
        return points[RandomInt(0, last)];
    const std::uint32_t s = RandomInt(0, last - 1);
    return Lerp3(points[s], points[s + 1], RandomFloat());
}

// Needs a free slot: back() on an empty list is undefined, and Emit caps its count at the list's
// size for that reason. Lifetime comes from the emission cycle, while the other values are drawn
// from keys over the particle's own life.
void ParticleSystem::EmitOne(float lifetime, float lifetimeSpread)
{
    const ParticleSystemParameters& p = parameters;
    const std::uint32_t index = freeParticles.back();
    freeParticles.pop_back();
    Particle& particle = particles[index];
    particle.dead = false;
    particle.spriteIndex = spriteGroup->AddSprite(StartPoint(), p.size[0], p.colour[0]);
    particle.lifetime = RandomSpread(lifetime, lifetimeSpread);
    particle.age = 0.0f;
    particle.currentDirection = {};
    for (std::size_t m = 0; m < kParticleKeys; ++m)
    {
        // A key whose direction and spread are both shorter than 0.05 counts as unset and repeats
        // the previous key's drawn direction, so the particle keeps its course. Key 0 has no
        // predecessor and is always drawn.
        if (m > 0 && Length(p.direction[m]) < 0.05f && Length(p.directionSpread[m]) < 0.05f)
        {
            particle.keyDirection[m] = particle.keyDirection[m - 1];
            continue;
        }
        const Vector3& base = p.direction[m];
        const Vector3& spread = p.directionSpread[m];
        // The braces fix the draw order as x, y, z, which a seeded sequence needs to repeat the
        // same effect.
        Vector3 direction{RandomSpread(base.x, spread.x), RandomSpread(base.y, spread.y),
                          RandomSpread(base.z, spread.z)};
        direction.SetLength(1.0f);
        particle.keyDirection[m] = direction;
    }
    for (std::size_t m = 0; m < kParticleKeys; ++m)
        particle.keySpeed[m] = RandomSpread(p.speed[m], p.speedSpread[m]);
    particle.speedFactor = 1.0f;
    particle.fallSpeed = 0.0f;
}

void ParticleSystem::Move(std::uint32_t index, float seconds)
{
    const ParticleSystemParameters& p = parameters;
    Particle& particle = particles[index];
    particle.age += seconds;
    // Also a lifetime that is not a number ends here.
    if (!(particle.age < particle.lifetime))
    {
        Kill(index);
        return;
    }
    const KeyPosition at = KeyAt(particle.age / particle.lifetime * 5.0f);
    const std::uint32_t u = at.key;
    const std::uint32_t v = at.next;
    const float f = at.fraction;
    // Speed, direction, colour and size are blended whatever interpolateKeys says; that switch
    // governs emission alone.
    const float speed = Blend(particle.keySpeed[u], particle.keySpeed[v], f) * particle.speedFactor;
    Vector3 direction = Lerp3(particle.keyDirection[u], particle.keyDirection[v], f);
    direction.SetLength(1.0f);
    particle.currentDirection = direction;
    // A speed of 1 over half a second moves the sprite 1 x 100 x 0.5 = 50 units.
    Vector3 displacement{direction.x * speed * 100.0f * seconds, direction.y * speed * 100.0f * seconds,
                         direction.z * speed * 100.0f * seconds};
    if (p.gravityEnabled)
    {
        // The fall speed grows before it is used: with gravity 1 and steps of 0.1 it is 0.1 and
        // then 0.2, so the sprite drops 1 unit and then 2.
        particle.fallSpeed += p.gravity * seconds;
        displacement.z -= 100.0f * seconds * particle.fallSpeed;
    }
    Sprite& sprite = spriteGroup->sprites[particle.spriteIndex];
    sprite.position = {sprite.position.x + displacement.x, sprite.position.y + displacement.y,
                       sprite.position.z + displacement.z};
    if (p.floorEnabled && sprite.position.z < p.floorHeight)
    {
        sprite.position.z = p.floorHeight + 0.001f;
        particle.fallSpeed = 0.0f;
        // The loss builds up over bounces: with bounce 0.9 and restSpeed 0.4 the factor is about
        // 0.43 after eight bounces and 0.39 after the ninth, which brings the particle to rest.
        particle.speedFactor *= p.bounce;
        if (particle.speedFactor < p.restSpeed)
        {
            particle.speedFactor = 0.0f;
            // The particle is still drawn and counted in this frame; the next Move kills it.
            // Should the small addition vanish in rounding, age equals lifetime, which ends it as
            // well.
            if (p.dieAtRest)
                particle.age = particle.lifetime + 0.0001f;
        }
        // The step just made, fall included, is mirrored upwards and written to every key, so the
        // direction curve no longer steers the particle after a bounce.
        Vector3 away{displacement.x, displacement.y, std::fabs(displacement.z)};
        away.SetLength(1.0f);
        particle.keyDirection.fill(away);
    }
    sprite.colour = Blend(p.colour[u], p.colour[v], f);
    sprite.size = Blend(p.size[u], p.size[v], f);
    // Broken numbers in the parameters end the particle before its sprite could be drawn from them.
    if (!IsFinite(sprite.position) || !std::isfinite(sprite.size))
    {
        Kill(index);
        return;
    }
    ++liveCount;
}

// The index must belong to a live particle: killing it twice would list the slot twice, and two
// later particles would share it. The slot goes on top of the list and is the next one reused.
void ParticleSystem::Kill(std::uint32_t index)
{
    Particle& particle = particles[index];
    spriteGroup->ReturnSprite(particle.spriteIndex);
    particle.dead = true;
    freeParticles.push_back(index);
}

} // namespace Nerovane
