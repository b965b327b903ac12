/// @file
/// The "svg" picture source: a drawing of the content folder rendered by
/// librsvg over cairo, scaled to the picture's size.
#pragma once

#include "Canvas.h"
#include "Palette.h"

#include <filesystem>
#include <string>

namespace Content
{

/// The drawing at `file` over the whole canvas, straight alpha: its view box must have the picture's shape
/// unless `stretch` allows another; with an `element` id, that element alone, its drawn box fitted into the picture keeping its
/// proportions and centred. The drawing is checked against the palette first. Throws RecipeError, its message
/// starting with `name` (and the line where it is known), when the file cannot be read or drawn, breaks the
/// style, holds no element of that id, or is of another shape than the picture without `stretch`.
void RenderSvg(const std::filesystem::path& file, const std::string& name, const std::string& element,
               bool stretch, const Palette& palette, Canvas& canvas);

} // namespace Content
