#include "RasterFixture.h"

#include <gtest/gtest.h>

using namespace RasterTest;

namespace
{

/// Draws the source (by default (200, 100, 50), alpha 64) over the destination (40, 80, 120); returns the pixel.
std::uint32_t Blend(BlendFactor source, BlendFactor destination, ColourFormat format = ColourFormat::X8R8G8B8,
                    std::uint32_t sourceColour = 0x40C86432)
{
    ColourSurface target(4, 4, format);
    Device device(1);
    SetUpFlat(device, target);
    device.Clear(ClearColour, 0xFF285078, 1.0f, 0);
    device.States().blendEnable = true;
    device.States().sourceBlend = source;
    device.States().destinationBlend = destination;
    DrawRect(device, 0, 0, 4, 4, sourceColour);
    return target.ReadRgb(1, 1);
}

} // namespace

TEST(RasterBlend, EveryFactorAsSourceAndDestinationRoundsToNearest)
{
    struct Case
    {
        BlendFactor factor;
        std::uint32_t asSource;      // source x factor, destination x 0
        std::uint32_t asDestination; // source x 0, destination x factor
    };
    // Source (200, 100, 50, 64), destination (40, 80, 120); the target has no alpha (reads as 255).
    const Case cases[] = {
        {BlendFactor::Zero, 0x000000, 0x000000},
        {BlendFactor::One, 0xC86432, 0x285078},
        {BlendFactor::SourceColour, 0x9D270A, 0x1F1F18},
        {BlendFactor::InverseSourceColour, 0x2B3D28, 0x093160},
        {BlendFactor::SourceAlpha, 0x32190D, 0x0A141E},
        {BlendFactor::InverseSourceAlpha, 0x964B25, 0x1E3C5A},
        {BlendFactor::DestinationAlpha, 0xC86432, 0x285078},
        {BlendFactor::InverseDestinationAlpha, 0x000000, 0x000000},
        {BlendFactor::DestinationColour, 0x1F1F18, 0x061938},
        {BlendFactor::InverseDestinationColour, 0xA9451A, 0x223740},
        {BlendFactor::SourceAlphaSaturate, 0x000000, 0x000000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.factor));
        EXPECT_EQ(Blend(c.factor, BlendFactor::Zero), c.asSource);
        EXPECT_EQ(Blend(BlendFactor::Zero, c.factor), c.asDestination);
    }
}

TEST(RasterBlend, SumsSaturateAndBlendingOffReplaces)
{
    EXPECT_EQ(Blend(BlendFactor::One, BlendFactor::One), 0xF0B4AAu);
    EXPECT_EQ(Blend(BlendFactor::One, BlendFactor::One, ColourFormat::X8R8G8B8, 0xFFF0C8A0), 0xFFFFFFu);
    EXPECT_EQ(Blend(BlendFactor::One, BlendFactor::InverseDestinationColour), 0xEA9B72u);

    ColourSurface target(4, 4, ColourFormat::X8R8G8B8);
    Device device(1);
    SetUpFlat(device, target);
    device.Clear(ClearColour, 0xFF285078, 1.0f, 0);
    DrawRect(device, 0, 0, 4, 4, 0x40C86432);
    EXPECT_EQ(target.ReadRgb(2, 2), 0xC86432u);
    // The spare byte of a 32-bit target stays 0 whatever the alpha.
    EXPECT_EQ(target.Row(2)[2 * 4 + 3], 0);
}

TEST(RasterBlend, SixteenBitTargetRoundsChannelsWithoutDither)
{
    // 200 -> 24 of 31, 100 -> 25 of 63, 50 -> 6 of 31; widened back by bit replication.
    EXPECT_EQ(Blend(BlendFactor::One, BlendFactor::Zero, ColourFormat::R5G6B5), 0xC66531u);
    // The destination is read widened: (40, 80, 120) stored as (5, 20, 15) reads (41, 81, 123).
    EXPECT_EQ(Blend(BlendFactor::Zero, BlendFactor::One, ColourFormat::R5G6B5), 0x29517Bu);
}
