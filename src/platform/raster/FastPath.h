/// @file
/// Fast paths for what the engine draws most: 2-D quads under an orthographic
/// camera with no depth test and one bilinear texture modulated by the vertex
/// colour, opaque, alpha-blended or additive, into a 32-bit target. They give
/// the same pixels as the general path (which stays the reference): the same
/// plane evaluations, the same rounding, with the span of each row found once
/// from the edge functions, the mip level chosen per triangle, and pixels
/// skipped only where the general path would leave the target unchanged.
#pragma once

#include "platform/raster/Rasterizer.h"

#include <cstdint>

namespace Platform::Raster
{

/// Which fast path, if any, fits a draw's state.
FastBlend ClassifyDraw(const PixelState& state);

/// Whether a triangle of a draw whose `fast` is set may take the fast path.
bool FitsFastPath(const TriangleSetup& triangle, const PixelState& state);

/// The fast counterpart of RasterizeRows: same pixels, same count.
std::uint64_t RasterizeRowsFast(const TriangleSetup& triangle, const PixelState& state, int rowBegin, int rowEnd);

} // namespace Platform::Raster
