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

/// x' = a x + c y + e, y' = b x + d y + f (cairo's matrix in the same order).
struct Affine
{
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, e = 0.0, f = 0.0;

    /// This map followed by `outer`.
    Affine Then(const Affine& outer) const;
    void Apply(double x, double y, double& outX, double& outY) const;
    static Affine Translate(double x, double y);
};

/// A part's pose in the drawing's units (y down): scaled and turned about its pivot (clockwise as drawn), then
/// moved.
Affine PoseTransform(double pivotX, double pivotY, const PartPose& pose);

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
