/// @file
/// The story characters a scene draws: each `<g data-character="NAME"
/// data-pose="POSE" data-frame="K"/>` receives the frame K (default 0) of
/// the pose sheet "NAME_POSE" (POSE default "stand") of the scene recipe's
/// "poses" manifest, drawn as that sheet draws it: its figure's parts under
/// the pose's keys, placed by the group's transform in the figure's units.
#pragma once

#include "ContentBuild.h"
#include "Recipe.h"
#include "SvgDocument.h"

namespace Content
{

/// Fills every character group of `scene`. Throws RecipeError naming the drawing, the group and its line for a
/// group that is not an empty <g>, a character or pose without a sheet, a frame beyond the pose's, or a figure
/// its keys do not fit (naming the figure and the part).
void DrawSceneCharacters(SvgDocument& scene, const Recipe& recipe, const ContentBuild& build);

} // namespace Content
