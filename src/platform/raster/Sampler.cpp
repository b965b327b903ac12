/// @file
/// Level choice and filtered texel fetches.
#include "platform/raster/Sampler.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace Platform::Raster
{

namespace
{

// Turns texture coordinates and their screen derivatives into one filtered texel in two steps.
// ChooseLevels reduces the derivatives to a squared length, from which ChooseLevelsForSquare picks
// the filter, mip levels and weight; Sample then blends what SampleLevel gathers from those levels
// through Fetch. LevelThresholds inverts the same level arithmetic once, so that comparing squares
// gives the same choice. The stage must have a texture, since its pointer is followed untested.
std::uint32_t Fetch(const StageState& stage, int level, std::int32_t x, std::int32_t y)
{
    const Texture& t = *stage.texture;
    const int w = t.LevelWidth(level);
    const int h = t.LevelHeight(level);
    return t.Texels(level)[std::size_t(AddressTexel(stage.addressV, y, h)) * std::size_t(w) +
                           std::size_t(AddressTexel(stage.addressU, x, w))];
}

std::uint32_t SampleLevel(const StageState& stage, int level, TextureFilter filter, float u, float v)
{
    const Texture& t = *stage.texture;
    const std::int32_t fu = FixedTexelCoordinate(u, t.LevelWidth(level));
    const std::int32_t fv = FixedTexelCoordinate(v, t.LevelHeight(level));
    if (filter == TextureFilter::Point)
        return Fetch(stage, level, fu >> 8, fv >> 8);
    // Texel centres at +0.5: the four neighbours of (u W - 0.5, v H - 0.5).
    const std::int32_t x = (fu - 128) >> 8;
    const std::int32_t y = (fv - 128) >> 8;
    // The mask gives the distance above the floored index even for negative values: fu = 0 becomes
    // -128, so x is -1 with weight 128, half of each neighbour across the border.
    const std::uint32_t fx = std::uint32_t(fu - 128) & 255;
    const std::uint32_t fy = std::uint32_t(fv - 128) & 255;
    // Rows blend first, then the column; each step rounds, so another order could change low bits.
    const std::uint32_t top = LerpTexels(Fetch(stage, level, x, y), Fetch(stage, level, x + 1, y), fx);
    const std::uint32_t bottom = LerpTexels(Fetch(stage, level, x, y + 1), Fetch(stage, level, x + 1, y + 1), fx);
    return LerpTexels(top, bottom, fy);
}

} // namespace

LevelChoice ChooseLevels(const StageState& stage, float dudx, float dvdx, float dudy, float dvdy)
{
    const Texture& t = *stage.texture;
    const float w = float(t.Width());
    const float h = float(t.Height());
    const float x2 = dudx * w * dudx * w + dvdx * h * dvdx * h;
    const float y2 = dudy * w * dudy * w + dvdy * h * dvdy * h;
    // The faster-changing screen axis decides. Squares suffice because LevelOfDetail halves the
    // logarithm: 4 texels per pixel give 16, hence level 2.
    return ChooseLevelsForSquare(stage, std::max(x2, y2));
}

LevelChoice ChooseLevelsForSquare(const StageState& stage, float square)
{
    const float lod = LevelOfDetail(square);
    LevelChoice choice;
    // NaN magnifies.
    if (!(lod > 0.0f))
    {
        choice.filter = stage.magFilter;
        return choice;
    }
    choice.filter = stage.minFilter;
    const int last = stage.texture->LevelCount() - 1;
    // Capping before the conversions to int also keeps an infinite level of detail in range.
    const float clamped = std::min(lod, float(last));
    switch (stage.mipFilter)
    {
    case MipFilter::None:
        break;
    case MipFilter::Point:
        choice.level0 = choice.level1 = std::min(last, NearestLevel(clamped));
        break;
    case MipFilter::Linear:
        choice.level0 = int(std::floor(clamped));
        // 2.25 gives levels 2 and 3 with weight 64; at the last level both are equal and the
        // weight is 0.
        choice.level1 = std::min(last, choice.level0 + 1);
        choice.weight = std::uint32_t((clamped - float(choice.level0)) * 256.0f);
        break;
    }
    return choice;
}

const LevelThresholds& LevelThresholds::Get()
{
    static const LevelThresholds thresholds;
    return thresholds;
}

LevelThresholds::LevelThresholds()
{
    // The smallest non-negative float (by its bits, which order them) for which `reached` holds; the
    // choice grows with the square.
    const auto smallest = [](auto reached) {
        std::uint32_t low = 0;
        // Infinity is never tested itself; it is the result when no finite value passes.
        std::uint32_t high = std::bit_cast<std::uint32_t>(std::numeric_limits<float>::infinity());
        while (low < high)
        {
            const std::uint32_t middle = low + (high - low) / 2;
            if (reached(std::bit_cast<float>(middle)))
                high = middle;
            else
                low = middle + 1;
        }
        return std::bit_cast<float>(low);
    };
    squares[0] = smallest([](float s) { return LevelOfDetail(s) > 0.0f; });
    for (int k = 1; k < Count; ++k)
        squares[k] = smallest([k](float s) {
            // The cap keeps NearestLevel inside its stated range and cannot alter the answer, as k
            // stays below Count.
            const float lod = LevelOfDetail(s);
            return lod > 0.0f && NearestLevel(std::min(lod, float(Count))) >= k;
        });
    constexpr std::int32_t Mantissa = 1 << 23;
    topMantissa = Mantissa;
    for (int k = 1; k < Count; ++k)
    {
        const std::int32_t bits = std::bit_cast<std::int32_t>(squares[k]);
        // Counted in steps between adjacent floats; for k = 1 it is how far the threshold lies
        // below 2.
        const std::int32_t below = std::bit_cast<std::int32_t>(std::ldexp(1.0f, 2 * k - 1)) - bits;
        if ((bits >> 23) - 127 != 2 * k - 2 || below <= 0 || below >= Mantissa)
        {
            // No mantissa is below 0, so every square then goes to the comparisons.
            topMantissa = 0;
            return;
        }
        // The difference is the threshold's own mantissa, and the smallest one holds for all
        // levels.
        topMantissa = std::min(topMantissa, Mantissa - below);
    }
}

std::uint32_t Sample(const StageState& stage, const LevelChoice& choice, float u, float v)
{
    const std::uint32_t first = SampleLevel(stage, choice.level0, choice.filter, u, v);
    if (choice.weight == 0 || choice.level1 == choice.level0)
        return first;
    return LerpTexels(first, SampleLevel(stage, choice.level1, choice.filter, u, v), choice.weight);
}

} // namespace Platform::Raster
