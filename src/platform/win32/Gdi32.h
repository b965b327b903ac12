/// @file
/// GDI32 calls of the stand-in: the stock objects.
#pragma once

#include "platform/win32/Types.h"

constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;

/// A fixed handle for each stock object; null for an unknown index.
HGDIOBJ GetStockObject(int index);
