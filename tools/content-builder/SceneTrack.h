/// @file
/// The key tracks of one part of an animated SVG group, read from its
/// `data-track` attribute: tracks separated by ";", each a kind and keys
/// "frame:value" (two values "frame:x,y"):
///   move  F:dx,dy   offset in the drawing's units (the path the part follows)
///   turn  F:deg     degrees clockwise as drawn, about the part's pivot
///   scale F:s or F:sx,sy   about the pivot
///   wipe  EDGE F:f  the part shown from its left, right, top or bottom edge up to fraction f (bars)
///   show  F:1 or F:0  shown or hidden from that frame on (no blending)
/// Values between keys are linear; before the first key the first holds, after the last the last.
#pragma once

#include <string>
#include <vector>

namespace Content
{

/// A part's pose at one frame, in the drawing's coordinates (y down).
struct PartPose
{
    double moveX = 0.0;
    double moveY = 0.0;
    double turn = 0.0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    double wipe = 1.0;
    bool shown = true;
};

class SceneTrack
{
public:
    /// Reads `text` for a model of `frames` frames; throws RecipeError naming the mistake (a key beyond the
    /// frames, keys out of order, an unknown kind, a kind given twice, a malformed value).
    SceneTrack(const std::string& text, int frames);
    SceneTrack() = default;

    PartPose At(int frame) const;
    bool Empty() const { return tracks.empty(); }
    /// "left", "right", "top" or "bottom"; empty without a wipe track.
    const std::string& WipeEdge() const { return wipeEdge; }

private:
    struct Key
    {
        int frame = 0;
        double a = 0.0;
        double b = 0.0;
    };
    struct Track
    {
        std::string kind;
        std::vector<Key> keys;
    };

    static Track ReadTrack(const std::string& text, int frames, std::string& wipeEdge);
    static Key Value(const Track& track, int frame);

    std::vector<Track> tracks;
    std::string wipeEdge;
};

} // namespace Content
