/// @file
/// Posing cut-out parts frame by frame.
#include "CutoutModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Content
{

namespace
{

using Formats::ModelVertexRecord;

/// Flat models drawn in painter's order: triangle lists in the first draw group, visible, unlit.
constexpr std::uint32_t kFlatFlags = Formats::ModelTriangleList | 0x200 | 0x40000;

/// The part's quad after the wipe, corners in the drawing's units, and its texture rectangle to match.
struct Quad
{
    // Y runs down and v runs up, so vmin belongs to the bottom edge and vmax to the top.
    double left, top, right, bottom;
    float umin, vmin, umax, vmax;
};

// Cuts the quad and its texture rectangle by the same share, so the picture is uncovered rather
// than squeezed. The named edge stays put: with "left", x 10, width 200 and wipe 0.25, the right
// side moves to 60 and umax to a quarter of the way from umin. A wipe of 1 gives the whole quad, 0
// a quad without area, and an edge name not listed here leaves the quad whole.
Quad Wiped(const CutoutPart& part, const PartPose& pose)
{
    const SvgBox& box = part.box;
    Quad quad{box.x,     box.y,     box.x + box.width, box.y + box.height,
              part.umin, part.vmin, part.umax,         part.vmax};
    const double w = pose.wipe;
    const auto mix = [w](float from, float to) { return from + (to - from) * static_cast<float>(w); };
    const std::string& edge = part.track.WipeEdge();
    if (edge == "left")
    {
        quad.right = box.x + box.width * w;
        quad.umax = mix(part.umin, part.umax);
    }
    else if (edge == "right")
    {
        quad.left = box.x + box.width * (1.0 - w);
        quad.umin = mix(part.umax, part.umin);
    }
    else if (edge == "top")
    {
        quad.bottom = box.y + box.height * w;
        // The top keeps vmax, so the lower bound moves: with v from 0 to 1 and wipe 0.25, vmin
        // becomes 0.75.
        quad.vmin = mix(part.vmax, part.vmin);
    }
    else if (edge == "bottom")
    {
        quad.top = box.y + box.height * (1.0 - w);
        quad.vmax = mix(part.vmin, part.vmax);
    }
    return quad;
}

// Covers the vertices from first to the end, which is one frame when called right after that frame
// is added. The box starts from the vertex at first, so that vertex must exist.
Formats::ModelBoxRecord BoxOf(const std::vector<ModelVertexRecord>& vertices, std::size_t first)
{
    Formats::ModelBoxRecord box{vertices[first].position, vertices[first].position};
    for (std::size_t i = first; i < vertices.size(); ++i)
        for (int c = 0; c < 3; ++c)
        {
            box.min[c] = std::min(box.min[c], vertices[i].position[c]);
            box.max[c] = std::max(box.max[c], vertices[i].position[c]);
        }
    return box;
}

} // namespace

// The order matters: doubling followed by a shift of 5 takes x = 3 to 11, while the shift followed
// by doubling gives 16.
Affine Affine::Then(const Affine& outer) const
{
    return {outer.a * a + outer.c * b,           outer.b * a + outer.d * b,
            outer.a * c + outer.c * d,           outer.b * c + outer.d * d,
            outer.a * e + outer.c * f + outer.e, outer.b * e + outer.d * f + outer.f};
}

// The inputs are copies, so the results may be written to the very variables passed in, as
// MakeCutoutModel does.
void Affine::Apply(double x, double y, double& outX, double& outY) const
{
    outX = a * x + c * y + e;
    outY = b * x + d * y + f;
}

Affine Affine::Translate(double x, double y)
{
    return {1.0, 0.0, 0.0, 1.0, x, y};
}

Affine PoseTransform(double pivotX, double pivotY, const PartPose& pose)
{
    const double angle = pose.turn * std::numbers::pi / 180.0;
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    // The scale acts first, along the part's own axes, and the turn second. With pivot (10, 10), a
    // turn of 90 and no scaling or move, the point (20, 10) lands on (10, 20), below the pivot.
    const Affine turnScale{cosine * pose.scaleX, sine * pose.scaleX, -sine * pose.scaleY, cosine * pose.scaleY};
    return Affine::Translate(-pivotX, -pivotY)
        .Then(turnScale)
        .Then(Affine::Translate(pivotX + pose.moveX, pivotY + pose.moveY));
}

// Appends the vertices of all frames one after another, with the same parts in the same order each
// time, so a vertex keeps its place within every frame. The triangles are stored once for all
// frames.
Formats::ModelRecord MakeCutoutModel(const std::vector<CutoutPart>& parts, int frames, float framesPerSecond,
                                     const SvgBox& viewBox)
{
    Formats::ModelRecord model;
    const bool animated = frames > 1;
    model.flags = kFlatFlags | (animated ? Formats::ModelVertexAnimated : Formats::ModelStatic);
    model.frameCount = static_cast<std::uint32_t>(frames);
    model.framesPerSecond = framesPerSecond;
    // Flips y about the bottom of the view box: with y 0 and height 100, a point drawn at 30 ends
    // up at 70.
    const auto toGui = [&](double x, double y) -> Formats::Float3 {
        return {static_cast<float>(x - viewBox.x), static_cast<float>(viewBox.y + viewBox.height - y), 0.0f};
    };
    for (int frame = 0; frame < frames; ++frame)
    {
        const std::size_t first = model.vertices.size();
        std::vector<Affine> world(parts.size());
        std::vector<bool> shown(parts.size());
        for (std::size_t i = 0; i < parts.size(); ++i)
        {
            const CutoutPart& part = parts[i];
            const PartPose pose = part.track.At(frame);
            world[i] = PoseTransform(part.pivotX, part.pivotY, pose);
            shown[i] = pose.shown;
            if (part.parent >= 0)
            {
                // The parent comes earlier in the list, so its entry is already complete for this
                // frame and includes its own ancestors. Hiding passes down in the same way; a wipe
                // does not.
                world[i] = world[i].Then(world[static_cast<std::size_t>(part.parent)]);
                shown[i] = shown[i] && shown[static_cast<std::size_t>(part.parent)];
            }
            // A part that draws nothing is skipped only after its pose and visibility are stored,
            // because its children read them.
            if (!part.drawn)
                continue;
            const Quad quad = Wiped(part, pose);
            // Bottom-left, bottom-right, top-right, top-left as seen; a hidden part folds onto its pivot.
            const double corners[4][2] = {{quad.left, quad.bottom},
                                          {quad.right, quad.bottom},
                                          {quad.right, quad.top},
                                          {quad.left, quad.top}};
            const float uv[4][2] = {{quad.umin, quad.vmin},
                                    {quad.umax, quad.vmin},
                                    {quad.umax, quad.vmax},
                                    {quad.umin, quad.vmax}};
            for (int k = 0; k < 4; ++k)
            {
                // A hidden part still adds its four vertices, since leaving them out would change
                // the number per frame and shift the parts after it.
                double x = shown[i] ? corners[k][0] : part.pivotX;
                double y = shown[i] ? corners[k][1] : part.pivotY;
                world[i].Apply(x, y, x, y);
                model.vertices.push_back({uv[k][0], uv[k][1], {0.0f, 0.0f, 1.0f}, toGui(x, y)});
            }
        }
        // This is the count for one frame: three drawn parts give 12, and over five frames the
        // array grows to 60.
        if (frame == 0)
            model.vertexCount = static_cast<std::uint32_t>(model.vertices.size());
        model.boxes.push_back(BoxOf(model.vertices, first));
    }
    // The indices refer to a single frame. The second quad gives 4, 5, 6 and 6, 7, 4, and quads
    // follow the order of the parts, so later parts are drawn over earlier ones.
    for (std::uint32_t k = 0; k < model.vertexCount; k += 4)
        model.indices.insert(model.indices.end(), {k, k + 1, k + 2, k + 2, k + 3, k});
    return model;
}

} // namespace Content
