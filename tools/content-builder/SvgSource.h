/// @file
/// The "svg" picture source: a drawing of the content folder rendered by
/// librsvg over cairo, scaled to the picture's size.
#pragma once

#include "Canvas.h"

#include <filesystem>

namespace Content
{

/// The drawing at `file` fitted to the canvas (its view box stretched over the whole picture), straight alpha.
/// Throws RecipeError when the file cannot be read or drawn.
void RenderSvg(const std::filesystem::path& file, Canvas& canvas);

} // namespace Content
