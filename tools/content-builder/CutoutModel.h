/// @file
/// A cut-out model: flat parts of one picture, each a textured quad with a
/// pivot, a parent whose pose it follows and key tracks, baked into a model
/// file's vertex frames (one box per frame) so the engine's own animation
/// control plays it. A model of one frame is a static model.
#pragma once

#include "SceneTrack.h"
#include "SvgDocument.h"

#include "formats/ModelWriter.h"

#include <vector>

namespace Content
{

struct CutoutPart
{
    /// Index of the parent part (earlier in the list), or -1.
    int parent = -1;
    /// The quad in the drawing's units (y down).
    SvgBox box;
    double pivotX = 0.0;
    double pivotY = 0.0;
    SceneTrack track;
    /// The part's rectangle on the picture: u from the left, v from the bottom.
    float umin = 0.0f;
    float vmin = 0.0f;
    float umax = 1.0f;
    float vmax = 1.0f;
    /// False for a part that only carries a pose for its children (it draws nothing itself).
    bool drawn = true;
};

/// Vertices in GUI units with y up: the drawing's `viewBox` bottom-left corner is the origin.
Formats::ModelRecord MakeCutoutModel(const std::vector<CutoutPart>& parts, int frames, float framesPerSecond,
                                     const SvgBox& viewBox);

} // namespace Content
