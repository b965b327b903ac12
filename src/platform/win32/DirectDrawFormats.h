/// @file
/// DirectDraw pixel formats and the rasterizer formats behind them.
#pragma once

#include "platform/raster/Surface.h"
#include "platform/raster/Texture.h"
#include "platform/win32/DDraw.h"

#include <optional>

namespace Platform
{

bool SamePixelFormat(const DDPIXELFORMAT& a, const DDPIXELFORMAT& b);

/// The format of a display mode of that depth (8-bit: palettised), as EnumDisplayModes reports it.
DDPIXELFORMAT DisplayPixelFormat(DWORD bitsPerPixel);
/// The colour format surfaces take on a display of that depth; none for 8-bit and odd depths.
std::optional<Raster::ColourFormat> ColourFormatForDisplay(DWORD bitsPerPixel);

std::optional<Raster::ColourFormat> ColourFormatOf(const DDPIXELFORMAT& format);
DDPIXELFORMAT PixelFormatOf(Raster::ColourFormat format);
std::optional<Raster::DepthFormat> DepthFormatOf(const DDPIXELFORMAT& format);
std::optional<Raster::TextureFormat> TextureFormatOf(const DDPIXELFORMAT& format);
bool IsCompressed(Raster::TextureFormat format);

} // namespace Platform
