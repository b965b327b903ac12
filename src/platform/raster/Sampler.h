/// @file
/// Texture stages and sampling: point, bilinear and trilinear filtering, wrap
/// and clamp per axis, texel centres at +0.5. Weights are 8-bit fixed point and
/// each linear step rounds (a x (256 - f) + b x f + 128) >> 8, so every path
/// that samples gets the same texels.
#pragma once

#include "platform/raster/Texture.h"
#include "platform/raster/VertexProcessor.h"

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

/// Picks levels from the screen-space derivatives of (u, v).
LevelChoice ChooseLevels(const StageState& stage, float dudx, float dvdx, float dudy, float dvdy);

/// The filtered texel at (u, v) as 0xAARRGGBB.
std::uint32_t Sample(const StageState& stage, const LevelChoice& choice, float u, float v);

/// Texel index `i` of an axis `size` texels long, wrapped or clamped.
int AddressTexel(TextureAddress mode, std::int32_t i, int size);
/// u scaled to 1/256 texel of a level `size` texels wide, floored; NaN is 0.
std::int32_t FixedTexelCoordinate(float u, int size);
/// (a x (256 - f) + b x f + 128) >> 8 on each channel of two packed texels.
std::uint32_t LerpTexels(std::uint32_t a, std::uint32_t b, std::uint32_t f);

} // namespace Platform::Raster
