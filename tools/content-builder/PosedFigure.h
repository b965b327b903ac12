/// @file
/// A story character's cut-out figure (one SVG whose parts are groups with
/// "data-part" and "data-pivot") under the keys of one pose: where each part
/// is at a frame, its parents' poses included. The pose sheets draw every
/// frame of it; the scenes draw one frame of it into a panel.
#pragma once

#include "CutoutModel.h"
#include "Recipe.h"
#include "SceneTrack.h"
#include "SvgDocument.h"

#include <string>
#include <vector>

namespace Content
{

struct PosedPart
{
    SvgDocument::Node node = nullptr;
    std::string name;
    /// Index of the enclosing part (earlier in the list), or -1.
    int parent = -1;
    bool hasPivot = false;
    double pivotX = 0.0;
    double pivotY = 0.0;
    /// Its own parts, drawn each on their own.
    std::vector<SvgDocument::Node> hidden;
    SceneTrack track;
};

/// One part at one frame: its map from the drawing's units, and whether it shows.
struct PartAtFrame
{
    Affine world;
    bool shown = true;
};

class PosedFigure
{
public:
    /// Reads the parts of the figure `svg` (named `source` in messages) and gives each the key of the `keys`
    /// (<key part=".." track=".."/>) naming it, over `frames` frames. Throws RecipeError naming the drawing and
    /// the part for a key on a part the figure lacks, a key beyond the frames, two keys for one part, or a turn
    /// or scale of a part without a pivot.
    PosedFigure(const SvgDocument& svg, const std::string& source, const std::vector<Recipe>& keys, int frames);

    /// The parts in document order: a part is drawn over its parent and the parts before it.
    const std::vector<PosedPart>& Parts() const { return parts; }
    int Frames() const { return frames; }
    /// Every part at the frame (0 to Frames() - 1), in the order of Parts().
    std::vector<PartAtFrame> At(int frame) const;

private:
    void ReadParts(const SvgDocument& svg);
    void ReadKey(const Recipe& key);

    std::string source;
    int frames = 1;
    std::vector<PosedPart> parts;
};

} // namespace Content
