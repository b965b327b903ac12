/*
 * Writes one particle system record in versions 203 and 204 and checks the resulting bytes at
 * fixed offsets. The record comes from a helper that gives the fields recognisable values, so a
 * field written in the wrong place shows up as a wrong number. Both versions share the layout up
 * to byte 401, where 204 inserts one more array and moves the emitter data back by 24 bytes.
 */
#include <gtest/gtest.h>

#include "formats/ParticleSystemWriter.h"

#include "ByteLayout.h"

using namespace FormatsTest;
using Formats::ParticleSystemRecord;

namespace
{

// The arrays' value ranges don't meet, for example direction runs from 40 to 47 and
// directionSpread from 50 to 57, so swapped arrays are noticed. The numbers are exact as floats,
// which allows comparison without a tolerance.
ParticleSystemRecord Distinct(std::uint32_t version)
{
    ParticleSystemRecord system;
    system.version = version;
    system.particleCount = 77;
    system.duration = 2.5f;
    system.gravityEnabled = 0;
    system.gravity = 3.0f;
    system.floorEnabled = 1;
    system.floorHeight = -4.0f;
    system.bounce = 0.5f;
    system.dieAtRest = 0;
    system.restSpeed = 0.25f;
    system.interpolateKeys = 0;
    for (std::size_t k = 0; k < 6; ++k)
    {
        const float base = static_cast<float>(k);
        system.emissionRate[k] = 10 + base;
        system.lifetime[k] = 20 + base;
        system.lifetimeSpread[k] = 30 + base;
        system.direction[k] = {40 + base, 41 + base, 42 + base};
        system.directionSpread[k] = {50 + base, 51 + base, 52 + base};
        system.colour[k] = {60 + base, 61 + base, 62 + base, 63 + base};
        system.size[k] = 70 + base;
        system.speed[k] = 80 + base;
        system.speedSpread[k] = 90 + base;
    }
    system.emitterType = 2;
    system.boxMin = {-1, -2, -3};
    system.boxMax = {1, 2, 3};
    return system;
}

} // namespace

TEST(ParticleSystemWriter, FieldsSitAtTheirOffsetsInBothVersions)
{
    for (const std::uint32_t version : {203u, 204u})
    {
        SCOPED_TRACE(version);
        const Bytes bytes = WriteParticleSystem(Distinct(version));
        // The difference of 24 bytes is speedSpread, six floats of four bytes, which version 203
        // leaves out.
        ASSERT_EQ(bytes.size(), version == 203 ? 429u : 453u);
        EXPECT_TRUE(HasHeader(bytes, "NVPSF", version));
        EXPECT_EQ(U32At(bytes, 13), 77u);
        EXPECT_EQ(F32At(bytes, 17), 2.5f);
        // The switches take one byte each, so the fields after them are packed without alignment:
        // byte 21 is followed by a float at 22.
        EXPECT_EQ(bytes[21], 0);
        EXPECT_EQ(F32At(bytes, 22), 3.0f);
        EXPECT_EQ(bytes[26], 1);
        EXPECT_EQ(F32At(bytes, 27), -4.0f);
        EXPECT_EQ(F32At(bytes, 31), 0.5f);
        EXPECT_EQ(bytes[35], 0);
        EXPECT_EQ(F32At(bytes, 36), 0.25f);
        EXPECT_EQ(bytes[40], 0);
        // The arrays lie one after another, not interleaved by key: six floats fill 41 to 64, so
        // the next array starts at 65.
        for (std::size_t k = 0; k < 6; ++k)
        {
            const float base = static_cast<float>(k);
            EXPECT_EQ(F32At(bytes, 41 + 4 * k), 10 + base);
            EXPECT_EQ(F32At(bytes, 65 + 4 * k), 20 + base);
            EXPECT_EQ(F32At(bytes, 89 + 4 * k), 30 + base);
            // Adding 8 picks the third component of a 12-byte vector; for k = 1 that is offset 133
            // and value 43.
            EXPECT_EQ(F32At(bytes, 113 + 12 * k + 8), 42 + base);
            EXPECT_EQ(F32At(bytes, 185 + 12 * k), 50 + base);
            EXPECT_EQ(F32At(bytes, 257 + 16 * k + 12), 63 + base);
            EXPECT_EQ(F32At(bytes, 353 + 4 * k), 70 + base);
            EXPECT_EQ(F32At(bytes, 377 + 4 * k), 80 + base);
            if (version == 204)
            {
                EXPECT_EQ(F32At(bytes, 401 + 4 * k), 90 + base);
            }
        }
        const std::size_t emitter = version == 203 ? 401 : 425;
        EXPECT_EQ(U32At(bytes, emitter), 2u);
        EXPECT_EQ(F32At(bytes, emitter + 4), -1.0f);
        // Type, minimum and maximum take 4 + 12 + 12 bytes, so this last float ends at 425 + 28 =
        // 453, the size of a 204 file.
        EXPECT_EQ(F32At(bytes, emitter + 24), 3.0f);
    }
}
