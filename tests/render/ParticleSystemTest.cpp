/*
 * Runs the particle simulation end to end and checks it against hand-computed results. Most cases
 * build a record in memory, write it as a .psf file into the fixture's file store, load it as a
 * template and simulate a registered copy. Each frame then has two stages: the systems move
 * particles and write sprites, and the sprite groups turn live sprites into vertices and indices.
 * Checks read whichever stage they concern: particle state, sprites, buffers, draw calls or the
 * log. The random sequence is shared state, so cases that predict values seed it first. The last
 * case drives the command line tool on the same file format.
 */
#include "ModelFixture.h"

#include "core/Random.h"
#include "formats/MaterialWriter.h"
#include "formats/ParticleSystemWriter.h"
#include "render/GeometryAccess.h"
#include "render/ParticleSystem.h"
#include "render/ParticleSystemManager.h"
#include "render/ShaderUser.h"
#include "render/SpriteGroup.h"
#include "render/SpriteGroupManager.h"
#include "support/RunProgram.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

using namespace Nerovane;
using namespace RenderTest;
using Formats::ParticleSystemRecord;

namespace
{

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Gives each test its own pair of managers on top of the model world. Tests call Started to get a
// running system and Frames to advance all registered systems together, so systems started earlier
// in a test keep running beside later ones.
class ParticleSystemTest : public ModelWorld
{
protected:
    ParticleSystemTest()
    {
        // Members are constructed before this body runs, so both published pointers refer to
        // complete managers before a test loads its first file.
        SpriteGroupManager::Publish(&groups);
        ParticleSystemManager::Publish(&systems);
    }

    /// A registered copy of the system a file with this record describes.
    ParticleSystem& Started(const ParticleSystemRecord& record, bool looping = false)
    {
        // The path is the same on each call, so a later call replaces the file. A test that loads
        // "fx/test.psf" itself gets the record passed to the latest Started.
        Put("fx/test.psf", Formats::WriteParticleSystem(record));
        // The template lives only until this function returns. The caller gets the registered
        // copy, which therefore must not depend on the template's sprite group or model.
        const std::unique_ptr<ParticleSystem> loaded = systems.LoadParticleSystem("fx/test.psf", false);
        ParticleSystem& system = *systems.CreateParticleSystem(*loaded);
        system.playing = true;
        system.looping = looping;
        return system;
    }

    /// A record whose particles rest where they start and live long.
    static ParticleSystemRecord Resting()
    {
        ParticleSystemRecord record;
        // Gravity, floor and speed are all switched off, so a sprite's position stays the
        // particle's start point and can be read many frames later. The lifetime of 100 outlasts
        // the frames run here, so live counts only grow.
        record.gravityEnabled = 0;
        record.floorEnabled = 0;
        record.speed.fill(0.0f);
        record.lifetime.fill(100.0f);
        return record;
    }

    // Advances every registered system by count steps. The systems go first because the groups
    // build their buffers from the sprites the systems have just written; the other way round,
    // index counts and vertices would lag one frame behind liveCount.
    void Frames(int count, float step)
    {
        for (int i = 0; i < count; ++i)
        {
            systems.Update(step);
            groups.Update();
        }
    }

    // Particles and sprites are numbered separately, so the lookup has to go through spriteIndex:
    // with 8 particles, the first one out is particle 0 but holds sprite 7. The result describes
    // the particle only while it is not dead.
    static const Sprite& SpriteOf(const ParticleSystem& system, std::uint32_t particle)
    {
        return system.spriteGroup->sprites[system.particles[particle].spriteIndex];
    }

    // Declared before the systems and so destroyed after them: particle systems point at sprite
    // groups for as long as they exist.
    SpriteGroupManager groups;
    ParticleSystemManager systems;
};

// Overwrites the first four bytes with size, lowest byte first: 454 is 0x1C6 and becomes C6 01 00
// 00. The field holds the length of the whole file, itself included, so a test can make it agree
// or disagree with the real length. The argument is taken by value, which leaves the caller's
// bytes untouched. It needs at least four bytes.
std::vector<std::uint8_t> WithSizeField(std::vector<std::uint8_t> bytes, std::uint32_t size)
{
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
    return bytes;
}

} // namespace

TEST_F(ParticleSystemTest, FilesOfBothVersionsLoadWithTheirMaterial)
{
    ParticleSystemRecord record;
    record.particleCount = 12;
    record.duration = 2.5f;
    record.bounce = 0.5f;
    record.interpolateKeys = 0;
    record.direction[2] = {0.0f, 1.0f, 2.0f};
    record.colour[5] = {0.1f, 0.2f, 0.3f, 0.4f};
    record.speedSpread.fill(0.75f);
    record.emitterType = 1;
    record.boxMin = {-1, -2, -3};
    record.boxMax = {1, 2, 3};
    Formats::MaterialRecord material;
    material.stages.push_back({});
    material.stages.back().colourFile = "spark.png";
    Put("fx/v204.srf", Formats::WriteMaterial(material));
    const auto v204 = Formats::WriteParticleSystem(record);
    // Only the version changes, so both files come from the same values. The 24 bytes between 453
    // and 429 are the six speedSpread floats, which version 203 does not store; that is why the
    // older file loads with a spread of 0 although the record says 0.75.
    record.version = 203;
    const auto v203 = Formats::WriteParticleSystem(record);
    ASSERT_EQ(v204.size(), 453u);
    ASSERT_EQ(v203.size(), 429u);
    // Only the first of the two has a .srf file with the same base name. The loader pairs them by
    // name, so the second falls back to the default material with no stages.
    Put("fx/v204.psf", v204);
    Put("fx/v203.psf", v203);

    const auto newer = systems.LoadParticleSystem("fx/v204.psf", false);
    EXPECT_EQ(newer->name, "fx/v204.psf");
    EXPECT_EQ(newer->particleCount, 12u);
    EXPECT_EQ(newer->spriteGroup->spriteCount, 12u);
    EXPECT_EQ(newer->parameters.duration, 2.5f);
    EXPECT_EQ(newer->parameters.bounce, 0.5f);
    EXPECT_FALSE(newer->parameters.interpolateKeys);
    EXPECT_EQ(newer->parameters.direction[2].z, 2.0f);
    EXPECT_EQ(newer->parameters.colour[5].w, 0.4f);
    EXPECT_EQ(newer->parameters.speedSpread[3], 0.75f);
    EXPECT_EQ(newer->emitterType, 1u);
    EXPECT_EQ(newer->box.worldMax.z, 3.0f);
    ASSERT_NE(newer->spriteGroup->model->shaderUser, nullptr);
    EXPECT_EQ(newer->spriteGroup->model->shaderUser->stageCount, 1u);
    EXPECT_EQ(newer->spriteGroup->model->shaderUser->stages[0].colourFile, "spark.png");
    EXPECT_EQ(systems.systems.GetCount(), 0) << "a loaded template is not simulated";

    const auto older = systems.LoadParticleSystem("fx/v203.psf", false);
    EXPECT_EQ(older->parameters.speedSpread[3], 0.0f);
    EXPECT_EQ(older->emitterType, 1u);
    EXPECT_EQ(older->box.worldMin.y, -2.0f);
    EXPECT_EQ(older->spriteGroup->model->shaderUser->stageCount, 0u) << "no material file: the default one";
    // Free particles are taken from the back of the list, so index 0 at the back means particle 0
    // goes out first. Other tests rely on this when they look at particle 0 or read particles in
    // emission order.
    EXPECT_EQ(older->freeParticles.back(), 0u);
}

TEST_F(ParticleSystemTest, BadFilesGiveTheDefaultSystemWithTheLoggedError)
{
    const auto good = Formats::WriteParticleSystem({});
    auto magic = good;
    // Byte 6 lies past the four-byte size field, so the size still matches and the magic alone
    // causes the rejection.
    magic[6] = 'X';
    ParticleSystemRecord newer;
    newer.version = 205;
    auto extra = good;
    extra.push_back(0);
    // The size cases separate two checks. In the first the field disagrees with the real length of
    // 453; in the next two the field is adjusted to match (453 - 8 = 445 and 453 + 1 = 454), so
    // the loader must also know how long the content has to be.
    const struct
    {
        const char* label;
        std::vector<std::uint8_t> bytes;
        const char* error;
    } cases[] = {
        {"size field one too many", WithSizeField(good, 454), "Incorrect \"fx/bad.psf\" file format"},
        {"cut short, size field matching", WithSizeField({good.begin(), good.end() - 8}, 445),
         "Incorrect \"fx/bad.psf\" file format"},
        {"a byte too many, size field matching", WithSizeField(extra, 454),
         "Incorrect \"fx/bad.psf\" file format"},
        {"magic", magic, "Incorrect \"fx/bad.psf\" file format"},
        {"version", Formats::WriteParticleSystem(newer),
         "Incorrect \"fx/bad.psf\" format version, current is 204"},
        {"header only", {good.begin(), good.begin() + 9}, "fx/bad.psf"},
        {"empty", {}, "fx/bad.psf"},
    };
    for (const auto& c : cases)
    {
        log.Clear();
        Put("fx/bad.psf", c.bytes);
        // A failed load still returns a usable system, never null: the built-in one named
        // "self_made" with 100 particles. The log is therefore the only sign of why the file was
        // refused, and it is cleared for each case so that a count of one belongs to that case.
        const auto system = systems.LoadParticleSystem("fx/bad.psf", false);
        EXPECT_EQ(system->name, "self_made") << c.label;
        EXPECT_EQ(system->particleCount, 100u) << c.label;
        EXPECT_EQ(log.Count(c.error), 1u) << c.label;
    }
    log.Clear();
    EXPECT_EQ(systems.LoadParticleSystem("fx/none.psf", false)->name, "self_made");
    EXPECT_TRUE(log.Contains("Failed to open"));
}

TEST_F(ParticleSystemTest, ParticleCountsAreBounded)
{
    ParticleSystemRecord record = Resting();
    // An empty pool has to survive a looping system that keeps trying to emit: no particle goes
    // out and no index is written.
    record.particleCount = 0;
    ParticleSystem& none = Started(record, true);
    Frames(10, 0.1f);
    EXPECT_EQ(none.liveCount, 0u);
    EXPECT_EQ(none.spriteGroup->model->indexBuffer->indexCount, 0u);

    // The largest count a file can hold must be cut down before particles and sprites are
    // allocated. At six indices and four vertices per sprite, 10922 sprites need 65532 indices and
    // 43688 vertices, so vertex numbers still fit 16-bit indices and the buffer is not wide.
    record.particleCount = 0xFFFFFFFFu;
    // A rate this high fills the whole pool within two frames, which also shows that emission
    // stops at the pool's size.
    record.emissionRate.fill(1e9f);
    ParticleSystem& many = Started(record);
    EXPECT_TRUE(log.Contains("Particle system \"fx/test.psf\": 4294967295 particles, limited to 10922"));
    EXPECT_EQ(many.particleCount, SpriteGroup::kMaxSprites);
    EXPECT_EQ(many.spriteGroup->spriteCount, SpriteGroup::kMaxSprites);
    Frames(2, 0.1f);
    EXPECT_EQ(many.liveCount, SpriteGroup::kMaxSprites);
    EXPECT_EQ(many.spriteGroup->model->indexBuffer->indexCount, 6 * SpriteGroup::kMaxSprites);
    EXPECT_FALSE(many.spriteGroup->model->indexBuffer->wide);
}

TEST_F(ParticleSystemTest, DurationNotPositiveNeverEmitsAndIsLoggedOnceAtLoad)
{
    // NaN is neither above nor below zero, so a check for "duration <= 0" would let it through; it
    // has to be caught as "not greater than zero". Looping is on to show that it does not restart
    // such a system.
    for (const float duration : {0.0f, -1.0f, kNaN})
    {
        log.Clear();
        ParticleSystemRecord record = Resting();
        record.duration = duration;
        ParticleSystem& system = Started(record, true);
        Frames(20, 0.05f);
        EXPECT_EQ(system.peakLiveCount, 0u) << duration;
        EXPECT_FALSE(system.playing) << duration;
        EXPECT_EQ(system.time, 0.0f) << duration;
        // The count covers the load, the copy made by Started and 20 frames, so neither copying
        // nor updating may repeat the message.
        EXPECT_EQ(log.Count("is not positive, the system never emits"), 1u) << duration;
    }

    // Particles already out keep moving when the duration goes bad.
    ParticleSystemRecord record;
    // Without a floor, and with a long life, the particles cannot come to rest or die, so a change
    // in height after the duration goes bad can only come from continued motion.
    record.floorEnabled = 0;
    record.lifetime.fill(100.0f);
    ParticleSystem& system = Started(record, true);
    Frames(10, 0.05f);
    ASSERT_GT(system.liveCount, 0u);
    const Vector3 before = SpriteOf(system, 0).position;
    const std::uint32_t live = system.liveCount;
    system.parameters.duration = 0.0f;
    Frames(1, 0.05f);
    EXPECT_FALSE(system.playing);
    EXPECT_EQ(system.liveCount, live);
    EXPECT_NE(SpriteOf(system, 0).position.z, before.z);
}

TEST_F(ParticleSystemTest, ChosenParticleFollowsTheFormulasAtAFixedSeedAndStep)
{
    ParticleSystemRecord record;
    record.particleCount = 8;
    record.duration = 10.0f;
    record.interpolateKeys = 0;
    // With stepped keys this rate releases a single particle at key 0 and none later. The duration
    // of 10 is longer than the 3 seconds simulated, so particle 0 can be followed without a second
    // cycle.
    record.emissionRate = {1, 0, 0, 0, 0, 0};
    record.lifetime.fill(4.0f);
    record.lifetimeSpread.fill(0.5f);
    record.gravity = 2.0f;
    record.floorEnabled = 0;
    for (auto& direction : record.direction)
        direction = {1, 0, 0};
    for (auto& spread : record.directionSpread)
        spread = {0, 0, 0};
    // Key 3 is the only key with neither direction nor spread, so it takes the direction of key 2.
    // The expected path keeps moving along x right through key 3, which would fail if the zero
    // vector were used as it stands.
    record.direction[3] = {0, 0, 0};
    record.speed = {1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f};
    record.speedSpread.fill(0.2f);
    record.size = {1, 2, 3, 4, 5, 6};
    record.colour = {
        {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 0.5f}, {0, 1, 1, 0.25f}, {1, 1, 1, 0}}};
    record.emitterType = 1;
    ParticleSystem& system = Started(record);
    system.position = {10, 20, 30};

    // The draws in the order the system makes them: start point, lifetime, three per particle key except key
    // 3 (copied from key 2), then the six speeds.
    constexpr std::uint32_t kSeed = 12345;
    SetRandomSeed(kSeed);
    // Braces evaluate their elements from left to right, so the draws happen in x, y, z order.
    // Function arguments carry no such guarantee and could swap the axes.
    const Vector3 start{10 + RandomFloatRange(-0.5f, 0.5f), 20 + RandomFloatRange(-0.5f, 0.5f),
                        30 + RandomFloatRange(-0.5f, 0.5f)};
    const float lifetime = RandomSpread(4.0f, 0.5f);
    // Five keys with three draws each make 15. The spreads are zero, so the values do not affect
    // the direction, but they must still be consumed or the six speeds below would be read from
    // the wrong place in the sequence.
    for (int draw = 0; draw < 15; ++draw)
        RandomFloat();
    std::array<float, 6> speeds;
    for (std::size_t m = 0; m < 6; ++m)
        speeds[m] = RandomSpread(record.speed[m], 0.2f);
    // Rewinds the shared sequence so that the system now draws the same values that were just
    // predicted. Nothing may draw between here and the first Update.
    SetRandomSeed(kSeed);

    constexpr float kStep = 0.02f;
    float age = 0.0f;
    float fall = 0.0f;
    Vector3 expected = start;
    // For a lifetime of exactly 4 these frames fall at keys 0.25, 0.925, 2.0 and 3.75 (for example
    // 150 * 0.02 / 4 * 5), so different key pairs get blended.
    for (const int until : {10, 37, 80, 150})
    {
        // Continues where the previous checkpoint stopped. The age is a sum of float steps, so the
        // division may land just below a whole number; rounding keeps a frame from being run
        // twice.
        for (int frame = static_cast<int>(std::lround(age / kStep)); frame < until; ++frame)
        {
            systems.Update(kStep);
            // The age grows before the key is computed, matching a system that moves a particle by
            // a full step in the very frame it is emitted. Computing the key first would put the
            // expected speed one frame behind.
            age += kStep;
            const float k = age / lifetime * 5.0f;
            const auto u = static_cast<std::size_t>(k);
            const float f = k - static_cast<float>(u);
            const float speed = (1.0f - f) * speeds[u] + f * speeds[u + 1];
            expected.x += speed * 100.0f * kStep;
            fall += 2.0f * kStep;
            expected.z -= 100.0f * kStep * fall;
        }
        ASSERT_EQ(system.liveCount, 1u) << "one burst at key 0";
        ASSERT_FALSE(system.particles[0].dead) << "particle 0 is handed out first";
        EXPECT_EQ(system.particles[0].spriteIndex, 7u) << "sprite n - 1 is handed out first";
        EXPECT_FLOAT_EQ(system.particles[0].lifetime, lifetime);
        const Sprite& sprite = SpriteOf(system, 0);
        EXPECT_NEAR(sprite.position.x, expected.x, 1e-3f) << until;
        EXPECT_EQ(sprite.position.y, start.y);
        // Closed form of the fall. Gravity is added before the move, so the frames contribute 1 +
        // 2 + ... + n parts, or n(n + 1) / 2. After 10 frames that is 100 * 2 * 0.02 * 0.02 * 55 =
        // 4.4 units.
        EXPECT_NEAR(sprite.position.z, start.z - 100.0f * 2.0f * kStep * kStep * until * (until + 1) / 2,
                    1e-2f);

        const float k = age / lifetime * 5.0f;
        const auto u = static_cast<std::size_t>(k);
        const float f = k - static_cast<float>(u);
        const auto blend = [&](float a, float b) { return (1.0f - f) * a + f * b; };
        EXPECT_NEAR(sprite.size, blend(record.size[u], record.size[u + 1]), 1e-5f) << until;
        EXPECT_NEAR(sprite.colour.x, blend(record.colour[u][0], record.colour[u + 1][0]), 1e-5f) << until;
        EXPECT_NEAR(sprite.colour.y, blend(record.colour[u][1], record.colour[u + 1][1]), 1e-5f) << until;
        EXPECT_NEAR(sprite.colour.z, blend(record.colour[u][2], record.colour[u + 1][2]), 1e-5f) << until;
        EXPECT_NEAR(sprite.colour.w, blend(record.colour[u][3], record.colour[u + 1][3]), 1e-5f) << until;
        // Up to here only the systems were updated, which is enough to read sprites. The vertices
        // need the group's update too. Live sprites are packed from the start of the buffer, so
        // vertex 0 belongs to the one live sprite although its index is 7.
        groups.Update();
        EXPECT_EQ(VertexColour(*system.spriteGroup->model->vertexBuffer, 0),
                  system.spriteGroup->model->vertexBuffer->RGBAToColor(sprite.colour.x, sprite.colour.y,
                                                                       sprite.colour.z, sprite.colour.w));
    }
}

TEST_F(ParticleSystemTest, SteppedKeysBurstOnceAndBlendedKeysCarryTheFraction)
{
    ParticleSystemRecord stepped = Resting();
    stepped.interpolateKeys = 0;
    stepped.emissionRate = {5, 0, 3, 0, 0, 0};
    ParticleSystem& bursts = Started(stepped);
    Frames(1, 0.02f);
    EXPECT_EQ(bursts.liveCount, 5u);
    Frames(8, 0.02f);
    EXPECT_EQ(bursts.liveCount, 5u) << "the rest of key 0 emits nothing";
    // Reaches 0.5 s, where key 2 has started: its burst of 3 joins the 5 from key 0, and key 1
    // adds nothing.
    Frames(16, 0.02f);
    EXPECT_EQ(bursts.liveCount, 8u);
    Frames(30, 0.02f);
    EXPECT_FALSE(bursts.playing) << "a cycle that does not loop ends";
    EXPECT_EQ(bursts.lastKey, -1);
    EXPECT_EQ(bursts.liveCount, 8u) << "its particles live on";

    ParticleSystem& steady = Started(Resting(), true);
    std::vector<int> emittingFrames;
    for (int frame = 0; frame < 120; ++frame)
    {
        const std::uint32_t before = steady.liveCount;
        Frames(1, 1.0f / 60.0f);
        if (steady.liveCount != before)
            emittingFrames.push_back(frame);
    }
    // 20 particles in 2 seconds is 10 per second, or a sixth of a particle per frame at 60 frames
    // per second. Without carrying the remainder over, each frame would round to zero and nothing
    // would ever come out.
    EXPECT_EQ(emittingFrames.size(), 20u);
    EXPECT_TRUE(steady.playing);
    // An even carry releases one particle about every sixth frame; the tolerance of one allows for
    // float rounding of the remainder.
    for (std::size_t i = 1; i < emittingFrames.size(); ++i)
        EXPECT_NEAR(emittingFrames[i] - emittingFrames[i - 1], 6, 1) << i;
}

TEST_F(ParticleSystemTest, EmitterTypesChooseTheStartPoint)
{
    const std::vector<Vector3> line{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    // The position is set to (5, 6, 7) so that each case shows whether it is used. Point, box and
    // unknown types start relative to it, while listed points are taken as they are, and an empty
    // list gives the origin. A single point has no segment to walk along and is used directly.
    const struct
    {
        const char* label;
        std::uint32_t type;
        std::vector<Vector3> points;
        bool alongSegments;
        std::function<bool(const Vector3&)> fits;
    } cases[] = {
        {"point", 0, {}, false, [](const Vector3& p) { return p.x == 5 && p.y == 6 && p.z == 7; }},
        {"unknown type", 9, line, true, [](const Vector3& p) { return p.x == 5 && p.y == 6 && p.z == 7; }},
        {"box",
         1,
         {},
         false,
         [](const Vector3& p)
         { return std::fabs(p.x - 5) <= 0.5f && std::fabs(p.y - 6) <= 0.5f && std::fabs(p.z - 7) <= 0.5f; }},
        {"no points", 2, {}, true, [](const Vector3& p) { return p.x == 0 && p.y == 0 && p.z == 0; }},
        {"points", 2, line, false,
         [](const Vector3& p) { return p.x == std::round(p.x) && p.x >= 1 && p.x <= 3; }},
        {"segments", 2, line, true,
         [](const Vector3& p) { return p.x >= 1 && p.x <= 3 && p.y == 0 && p.z == 0; }},
        {"one point along segments",
         2,
         {{4, 4, 4}},
         true,
         [](const Vector3& p) { return p.x == 4 && p.z == 4; }},
    };
    for (const auto& c : cases)
    {
        ParticleSystemRecord record = Resting();
        record.emitterType = c.type;
        ParticleSystem& system = Started(record);
        system.position = {5, 6, 7};
        system.points = c.points;
        system.alongSegments = c.alongSegments;
        Frames(30, 0.05f);
        ASSERT_GT(system.liveCount, 5u) << c.label;
        bool segmentInside = false;
        for (std::uint32_t i = 0; i < system.particleCount; ++i)
        {
            if (system.particles[i].dead)
                continue;
            const Vector3 p = SpriteOf(system, i).position;
            EXPECT_TRUE(c.fits(p)) << c.label << " " << p.x << " " << p.y << " " << p.z;
            // Starting at the listed points alone would also satisfy the segment case's condition,
            // so at least one start with a fractional x is required to prove that positions
            // between points occur.
            segmentInside |= p.x != std::round(p.x);
        }
        EXPECT_TRUE(segmentInside || std::string(c.label) != "segments");
    }
}

TEST_F(ParticleSystemTest, FloorBouncesUntilTheParticleRests)
{
    for (const bool dieAtRest : {true, false})
    {
        ParticleSystemRecord record = Resting();
        record.interpolateKeys = 0;
        record.emissionRate = {1, 0, 0, 0, 0, 0};
        record.gravityEnabled = 1;
        record.gravity = 20.0f;
        record.floorEnabled = 1;
        record.dieAtRest = dieAtRest ? 1 : 0;
        ParticleSystem& system = Started(record);
        // The particle must be out before the loop begins, because an unused particle counts as
        // dead and the loop would end at once.
        Frames(1, 0.02f);
        int bounces = 0;
        for (int frame = 0; frame < 500 && !system.particles[0].dead; ++frame)
        {
            // A bounce is recognised by the factor dropping during a frame, so it has to be noted
            // before the step. The 500 frames cover 10 seconds against a lifetime of 100, so a
            // death here can only come from resting.
            const float factor = system.particles[0].speedFactor;
            Frames(1, 0.02f);
            if (system.particles[0].dead)
                break;
            if (system.particles[0].speedFactor < factor)
            {
                ++bounces;
                // The particle is put back 0.001 above the floor at -1.
                EXPECT_FLOAT_EQ(SpriteOf(system, 0).position.z, -0.999f);
                EXPECT_EQ(system.particles[0].keyDirection[5].z, 1.0f)
                    << "every key turns away from the floor";
            }
        }
        // 0.9^8 is about 0.430 and 0.9^9 about 0.387, so the ninth bounce falls below 0.4 and ends
        // the motion. That bounce has to set the factor straight to 0; going through 0.387 first
        // would show up as a tenth drop for the particle that stays alive.
        EXPECT_EQ(bounces, 9) << "0.9^9 < 0.4 < 0.9^8";
        EXPECT_EQ(system.particles[0].dead, dieAtRest);
        EXPECT_EQ(system.particles[0].speedFactor, 0.0f);
    }
}

TEST_F(ParticleSystemTest, BrokenParametersNeverGiveABrokenVertex)
{
    // Each entry spoils one input of a running system. The values are set after loading, so the
    // simulation itself has to cope with them. The tiny duration is positive and passes as valid,
    // but 0.05 / 1e-30 is 5e28, far beyond what an integer key number can hold.
    const std::function<void(ParticleSystem&)> breakers[] = {
        [](ParticleSystem& s) { s.parameters.speed.fill(kNaN); },
        [](ParticleSystem& s) { s.parameters.speedSpread.fill(std::numeric_limits<float>::infinity()); },
        [](ParticleSystem& s) { s.parameters.gravity = kNaN; },
        [](ParticleSystem& s) { s.parameters.size.fill(kNaN); },
        [](ParticleSystem& s) {
            s.parameters.colour[0] = {kNaN, kNaN, kNaN, kNaN};
        },
        [](ParticleSystem& s) {
            s.parameters.direction.fill({kNaN, 0, 0});
        },
        [](ParticleSystem& s) {
            s.parameters.directionSpread.fill({kNaN, kNaN, kNaN});
        },
        [](ParticleSystem& s) { s.parameters.lifetime.fill(kNaN); },
        [](ParticleSystem& s) { s.parameters.lifetimeSpread.fill(kNaN); },
        [](ParticleSystem& s) { s.parameters.emissionRate.fill(kNaN); },
        [](ParticleSystem& s) { s.parameters.emissionRate.fill(std::numeric_limits<float>::infinity()); },
        [](ParticleSystem& s) { s.parameters.floorHeight = kNaN; },
        [](ParticleSystem& s) { s.parameters.bounce = kNaN; },
        [](ParticleSystem& s) { s.parameters.duration = 1e-30f; },
        [](ParticleSystem& s) {
            s.position = {kNaN, 0, 0};
        },
        [](ParticleSystem& s) {
            s.emitterType = 1, s.box.worldMax = {kNaN, kNaN, kNaN};
        },
    };
    int index = 0;
    for (const auto& breaker : breakers)
    {
        ParticleSystem& system = Started({}, true);
        breaker(system);
        for (int frame = 0; frame < 40; ++frame)
        {
            // One step of NaN in the middle is followed by 19 normal frames, so a bad step must
            // not stay behind in the time, the ages or the positions.
            Frames(1, frame == 20 ? kNaN : 0.05f);
            const Model& model = *system.spriteGroup->model;
            // Looks only at vertices that are drawn: six indices and four vertices per sprite, so
            // 12 indices mean 8 vertices. Whatever lies further on in the buffer does not matter.
            const std::uint32_t vertices = model.indexBuffer->indexCount / 6 * 4;
            for (std::uint32_t v = 0; v < vertices; ++v)
            {
                const Vector3 p = VertexPosition(*model.vertexBuffer, v);
                ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
                    << "case " << index << " frame " << frame << " vertex " << v;
            }
        }
        ++index;
    }
}

TEST_F(ParticleSystemTest, OneShotSystemsAreHiddenWhenDoneAndLeaveTheListWhenRemoved)
{
    ParticleSystemRecord record = Resting();
    record.duration = 0.2f;
    record.lifetime.fill(0.3f);
    ParticleSystem& effect = Started(record);
    systems.oneShotSystems.push_back(&effect);
    // At 0.25 s the duration of 0.2 is over but particles with a lifetime of 0.3 are still out.
    // Hiding the model now would make them vanish abruptly, so the system has to stay listed and
    // visible until the last one dies.
    Frames(5, 0.05f);
    ASSERT_FALSE(effect.playing);
    ASSERT_EQ(systems.oneShotSystems.size(), 1u) << "stopped, but with live particles";
    EXPECT_NE(effect.spriteGroup->model->flags & ModelVisible, 0u);
    Frames(10, 0.05f);
    EXPECT_TRUE(systems.oneShotSystems.empty());
    EXPECT_EQ(effect.spriteGroup->model->flags & ModelVisible, 0u);

    // Removed or deleted before they finish, they leave the list too.
    ParticleSystem* removed = &Started(record);
    ParticleSystem* deleted = &Started(record);
    ParticleSystem& kept = Started(record);
    // The list holds plain pointers. An entry left behind after its system is deleted would be
    // dereferenced by the next Update, so both ways of getting rid of a system must clear it.
    systems.oneShotSystems = {removed, deleted, &kept};
    EXPECT_TRUE(systems.RemoveParticleSystem(removed));
    EXPECT_FALSE(systems.RemoveParticleSystem(removed));
    // Removal only unregisters; the caller then owns the system and has to delete it. The second
    // removal above is made while the pointer is still valid.
    delete removed;
    // Takes the system out of the manager's list directly, without RemoveParticleSystem, and the
    // one-shot list must lose it all the same.
    ASSERT_TRUE(systems.systems.Remove(deleted));
    delete deleted;
    EXPECT_EQ(systems.oneShotSystems, (std::vector<ParticleSystem*>{&kept}));
    Frames(30, 0.05f);
    EXPECT_TRUE(systems.oneShotSystems.empty());
}

TEST_F(ParticleSystemTest, CopiesAreSimulatedAndDrawnThroughTheirOwnGroup)
{
    ParticleSystem& system = Started(Resting(), true);
    const auto templateSystem = systems.LoadParticleSystem("fx/test.psf", false);
    EXPECT_NE(system.spriteGroup, templateSystem->spriteGroup);
    EXPECT_NE(system.spriteGroup->model, templateSystem->spriteGroup->model);
    renderer.Name(*system.spriteGroup->model, "fire");
    Frames(10, 0.05f);
    ASSERT_GT(system.liveCount, 0u);
    models.Render();
    // Each live sprite is drawn as two triangles, hence twice the live count.
    EXPECT_EQ(renderer.TakeCalls("Draw fire"),
              std::vector<std::string>{"Draw fire list " + std::to_string(2 * system.liveCount)});

    // A copy of a running system starts with no sprite out.
    ParticleSystem& copy = *systems.CreateParticleSystem(system);
    EXPECT_EQ(copy.spriteGroup->freeSprites, templateSystem->spriteGroup->freeSprites);
    // Updates only the copy's group. A full frame would also run the system, which could emit
    // particles and hide sprites wrongly carried over from the source.
    copy.spriteGroup->Update();
    EXPECT_EQ(copy.spriteGroup->model->indexBuffer->indexCount, 0u);

    system.paused = true;
    const std::uint32_t live = system.liveCount;
    const float time = system.time;
    Frames(10, 0.05f);
    EXPECT_EQ(system.liveCount, live);
    EXPECT_EQ(system.time, time);
}

namespace
{

/// The draws the live particles show, in the order they were emitted (a fresh system takes its particles in
/// index order): where each started and its first direction.
std::vector<float> Draws(const ParticleSystem& system)
{
    // Each particle adds five numbers, two from its start and three from its direction. The start
    // is read from the sprite's current position, so this works only for particles that do not
    // move.
    std::vector<float> draws;
    for (const Particle& particle : system.particles)
    {
        if (particle.dead)
            continue;
        const Vector3& start = system.spriteGroup->sprites[particle.spriteIndex].position;
        const Vector3& direction = particle.keyDirection[0];
        draws.insert(draws.end(), {start.x, start.y, direction.x, direction.y, direction.z});
    }
    return draws;
}

} // namespace

TEST_F(ParticleSystemTest, SystemsWithTheirOwnSequenceEmitAlikeWhateverIsDrawnAroundThemAndAgainWhenRestarted)
{
    ParticleSystemRecord record = Resting();
    record.emitterType = EmitterBox;
    ParticleSystem& alone = Started(record, true);
    ParticleSystem& crowded = Started(record, true);
    ParticleSystem& sharing = Started(record, true);
    alone.UseOwnRandom(7);
    crowded.UseOwnRandom(7);

    SetRandomSeed(1);
    // Calls the system's own Update rather than the manager's, so the other two do not advance and
    // cannot touch the shared sequence while it is being watched.
    for (int frame = 0; frame < 10; ++frame)
        alone.Update(0.05f);
    EXPECT_EQ(GetRandomSeed(), 1u) << "a system with its own sequence leaves the shared one alone";
    SetRandomSeed(99);
    for (int frame = 0; frame < 10; ++frame)
    {
        sharing.Update(0.05f);
        // The extra step and the sharing system both disturb the shared sequence between frames.
        // The crowded system must still match the one that ran alone, since both were given seed
        // 7.
        RandomStep();
        crowded.Update(0.05f);
    }
    groups.Update();
    const std::vector<float> first = Draws(alone);
    ASSERT_GE(first.size(), 4u * 5u);
    EXPECT_EQ(Draws(crowded), first);
    EXPECT_NE(Draws(sharing), first) << "the shared sequence draws otherwise";

    // Started again, the system draws its first particles' values once more.
    alone.Restart();
    RandomStep();
    for (int frame = 0; frame < 10; ++frame)
        alone.Update(0.05f);
    groups.Update();
    const std::vector<float> both = Draws(alone);
    // Restarting keeps the particles already out, which live for 100 seconds, so the second run is
    // appended behind the first. It may come out one particle short, which is the five numbers
    // subtracted here.
    ASSERT_GE(both.size(), 2 * first.size() - 5);
    EXPECT_TRUE(std::equal(both.begin() + static_cast<std::ptrdiff_t>(first.size()), both.end(), first.begin()));
}

TEST(ParticlesTool, PrintsASummaryOrTheReadersError)
{
    TestSupport::TempFolder temp;
    ParticleSystemRecord record;
    record.version = 203;
    record.particleCount = 40;
    record.duration = 0.0f;
    record.interpolateKeys = 0;
    record.emissionRate = {5, 0, 0, 0, 0, 0.5f};
    record.emitterType = 2;
    const auto bytes = Formats::WriteParticleSystem(record);
    const std::string file = temp.Write("fire.psf", std::string(bytes.begin(), bytes.end())).string();
    // A duration that never emits is reported as a message, not a failure, so the exit status
    // stays 0. The zero speed spreads come from version 203, which does not store them.
    const auto [status, output] = TestSupport::RunTool("particles " + file);
    EXPECT_EQ(status, 0);
    for (const char* line :
         {"particles 40\n", "duration 0 (never emits)\n", "emission stepped\n", "rate 5 0 0 0 0 0.5\n",
          "speed spread 0 0 0 0 0 0\n", "key 5 direction 0 0 0 spread 1 1 1 colour 1 1 1 1\n",
          "floor on at -1, bounce 0.9\n", "emitter points (2)\n", "box -0.5 -0.5 -0.5 to 0.5 0.5 0.5\n",
          "material default\n", "is not positive, the system never emits"})
        EXPECT_NE(output.find(line), std::string::npos) << line << output;

    Formats::MaterialRecord material;
    material.stages.resize(2);
    const auto materialBytes = Formats::WriteMaterial(material);
    // A .srf file with the same base name next to the .psf is picked up, so the same command now
    // reports two stages instead of the default material.
    temp.Write("fire.srf", std::string(materialBytes.begin(), materialBytes.end()));
    EXPECT_NE(TestSupport::RunTool("particles " + file).second.find("material stages 2\n"),
              std::string::npos);

    // Dropping the last byte leaves the size field one too high. Where the loader would substitute
    // its default system, the tool prints the reader's error and exits with 1.
    const std::string bad = temp.Write("bad.psf", std::string(bytes.begin(), bytes.end() - 1)).string();
    const auto [badStatus, badOutput] = TestSupport::RunTool("particles " + bad);
    EXPECT_EQ(badStatus, 1);
    EXPECT_NE(badOutput.find("file format"), std::string::npos) << badOutput;
}
