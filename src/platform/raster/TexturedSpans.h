/// @file
/// Vector span loops of the general path for what 3-D drawing sends most: one
/// texture (point or bilinear, with no or nearest mip levels) modulated by the
/// diffuse colour, or the diffuse colour alone, perspective or affine, blending
/// off, into a 32-bit target,
/// depth-tested against a 16- or 24-bit buffer without stencil, or not at all.
/// Each lane computes its pixel with the general path's formula, float for
/// float: the row parts of the planes are the same floats at every pixel, and
/// the division by w, the level choice (by thresholds found from the same
/// arithmetic), the fixed-point texel coordinates and the integer filter are
/// those of the scalar code. Depth is tested before anything is shaded; lanes
/// that choose different levels are sampled once per level.
#pragma once

#include "platform/raster/Rasterizer.h"

#include <cstdint>

namespace Platform::Raster
{

/// Whether a draw's states fit the span loops.
bool FitsTexturedSpans(const PixelState& state);

/// The span-loop counterpart of RasterizeRows for a draw that fits: same pixels, same count. Eight
/// pixels at a time where the processor has AVX2 and the state allows wide vectors, else four.
std::uint64_t RasterizeRowsTextured(const TriangleSetup& triangle, const PixelState& state, int rowBegin, int rowEnd);

/// The eight-pixel loop; only for processors with AVX2.
std::uint64_t RasterizeRowsTexturedAvx2(const TriangleSetup& triangle, const PixelState& state, int rowBegin,
                                        int rowEnd);

} // namespace Platform::Raster
