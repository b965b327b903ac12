/// @file
/// Colour bled under transparent pixels: each fully transparent pixel takes
/// the colour of the nearest drawn one (alpha stays 0), so that filtering at a
/// drawing's edge blends towards its own colour instead of a dark fringe.
#pragma once

#include "Canvas.h"

namespace Content
{

/// Leaves alpha as it is; a canvas without any drawn pixel is left unchanged.
void BleedColour(Canvas& canvas);

} // namespace Content
