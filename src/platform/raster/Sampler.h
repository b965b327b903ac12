/// @file
/// Texture stages and sampling: point, bilinear and trilinear filtering, wrap
/// and clamp per axis, texel centres at +0.5. Weights are 8-bit fixed point and
/// each linear step rounds (a x (256 - f) + b x f + 128) >> 8, so every path
/// that samples gets the same texels.
#pragma once

#include "platform/raster/Texture.h"
#include "platform/raster/VertexProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Platform::Raster
{

/// Anisotropic filtering is treated as Linear (with the stage's mip filter), which the
/// translation maps it to.
enum class TextureFilter
{
    Point,
    Linear,
};

enum class MipFilter
{
    None,
    Point,
    Linear,
};

enum class TextureAddress
{
    Wrap,
    Clamp,
};

/// One texture stage. Colour is the texture times the stage's input (modulate); alpha comes
/// from stage 0 (texture alpha times diffuse alpha) and passes through stage 1. A stage without
/// a texture passes its input through.
struct StageState
{
    /// Not owned; must outlive the draws that use it.
    const Texture* texture = nullptr;
    TextureFilter magFilter = TextureFilter::Point;
    TextureFilter minFilter = TextureFilter::Point;
    MipFilter mipFilter = MipFilter::None;
    TextureAddress addressU = TextureAddress::Wrap;
    TextureAddress addressV = TextureAddress::Wrap;
    TextureTransform transform;
};

/// The mip levels and filter one sample uses.
struct LevelChoice
{
    int level0 = 0;
    int level1 = 0;
    /// Weight of level1, 0..256.
    std::uint32_t weight = 0;
    TextureFilter filter = TextureFilter::Point;
};

/// Level of detail of a squared derivative length in level-0 texels.
inline float LevelOfDetail(float square)
{
    return 0.5f * std::log2(square);
}

/// The nearest level to a level of detail in [0, 14].
inline int NearestLevel(float lod)
{
    return int(std::floor(lod + 0.5f));
}

/// Picks levels from the screen-space derivatives of (u, v).
LevelChoice ChooseLevels(const StageState& stage, float dudx, float dvdx, float dudy, float dvdy);

/// The choice for `square`, the larger squared length in level-0 texels of the two derivatives.
LevelChoice ChooseLevelsForSquare(const StageState& stage, float square);

/// Levels of detail past which ChooseLevels changes its choice, so that vector loops choose by
/// comparing squares: a square s minifies when s >= Minify(), and with nearest mip filtering picks
/// level k (k >= 1, up to the last level) when s >= Level(k) and s < Level(k + 1). Found once from
/// the same float arithmetic, so the choices are exactly those of ChooseLevelsForSquare.
class LevelThresholds
{
public:
    static constexpr int Count = 14;
    static const LevelThresholds& Get();
    float Minify() const { return squares[0]; }
    float Level(int k) const { return squares[k]; }
    /// Each Level(k) lies just below 2^(2k - 1), so a square s of binary exponent e whose 23 mantissa bits
    /// are below TopMantissa() picks level max(0, (e + 1) / 2) (up to the last level) when it minifies; the
    /// others are left to the comparisons. 0 where the thresholds do not follow that rule.
    std::int32_t TopMantissa() const { return topMantissa; }

private:
    LevelThresholds();
    float squares[Count] = {};
    std::int32_t topMantissa = 0;
};

/// The filtered texel at (u, v) as 0xAARRGGBB.
std::uint32_t Sample(const StageState& stage, const LevelChoice& choice, float u, float v);

/// Texel index `i` of an axis `size` texels long, wrapped or clamped.
inline int AddressTexel(TextureAddress mode, std::int32_t i, int size)
{
    if (mode == TextureAddress::Clamp)
        return std::clamp(i, 0, size - 1);
    if ((size & (size - 1)) == 0)
        return int(i & (size - 1));
    const int r = int(i % size);
    return r < 0 ? r + size : r;
}

/// Scaled texture coordinates are clamped to +-FixedLimit: far outside any texture, and it keeps the
/// conversion and the -128 of the bilinear offset defined.
inline constexpr float FixedLimit = 1073741824.0f;

/// u scaled to 1/256 texel of a level `size` texels wide, floored; NaN is 0.
inline std::int32_t FixedTexelCoordinate(float u, int size)
{
    const float scaled = u * float(size * 256);
    // NaN fails both tests.
    constexpr float Limit = FixedLimit;
    if (!(scaled > -Limit))
        return scaled < 0.0f ? std::int32_t(-Limit) : 0;
    if (!(scaled < Limit))
        return std::int32_t(Limit);
    return std::int32_t(std::floor(scaled));
}

/// (a x (256 - f) + b x f + 128) >> 8 on each channel of two packed texels.
inline std::uint32_t LerpTexels(std::uint32_t a, std::uint32_t b, std::uint32_t f)
{
    // The four channels in 16-bit fields of one 64-bit word: a channel's sum stays below 65536, so
    // fields never carry into each other and each equals the per-channel formula.
    const auto spread = [](std::uint32_t t) {
        return (std::uint64_t(t) & 0x00FF00FFu) | (std::uint64_t(t & 0xFF00FF00u) << 24);
    };
    const std::uint64_t sum = (spread(a) * (256 - f) + spread(b) * f + 0x0080008000800080ull) >> 8;
    const std::uint64_t fields = sum & 0x00FF00FF00FF00FFull;
    return std::uint32_t(fields & 0x00FF00FFu) | std::uint32_t((fields >> 24) & 0xFF00FF00u);
}

} // namespace Platform::Raster
