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

/// The drawing at `file` fitted to the canvas (its view box stretched over the whole picture), straight
/// alpha; with an `element` id, that element alone, its drawn box fitted into the picture keeping its
/// proportions and centred. The drawing is checked against the palette first. Throws RecipeError, its message
/// starting with `name` (and the line where it is known), when the file cannot be read or drawn, breaks the
/// style, or holds no element of that id.
void RenderSvg(const std::filesystem::path& file, const std::string& name, const std::string& element,
               const Palette& palette, Canvas& canvas);

} // namespace Content
