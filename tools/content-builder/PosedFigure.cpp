/// @file
/// The parts of a cut-out figure and where one pose puts them at a frame.
#include "PosedFigure.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace Content
{

// Turns a drawing's tagged elements into a list of parts, gives them their keyed motion and works
// out where each part lies at a frame. The parts must be read before the keys, because ReadKey
// finds its part by name and tests that part's pivot. At only reads the finished list, so frames
// can be asked for in any sequence. A part that no key names keeps its default track and still
// follows its parent.
PosedFigure::PosedFigure(const SvgDocument& svg, const std::string& source, const std::vector<Recipe>& keys,
                         int frames)
    : source(source), frames(frames)
{
    ReadParts(svg);
    for (const Recipe& key : keys)
        ReadKey(key);
}

void PosedFigure::ReadParts(const SvgDocument& svg)
{
    const std::vector<SvgDocument::Node> nodes = svg.ElementsWith("data-part");
    if (nodes.empty())
        throw RecipeError("\"" + source + "\" has no element with data-part");
    std::map<std::string, long> lines;
    for (SvgDocument::Node node : nodes)
    {
        PosedPart part;
        part.node = node;
        part.name = SvgDocument::Attribute(node, "data-part");
        // A failed emplace leaves the existing entry alone, so lines still holds the line of the
        // first part with this name. Names must be unique because ReadKey stops at the first
        // match.
        if (!lines.emplace(part.name, SvgDocument::Line(node)).second)
            throw RecipeError("\"" + source + "\" names the part \"" + part.name + "\" twice, at lines " +
                              std::to_string(lines[part.name]) + " and " + std::to_string(SvgDocument::Line(node)));
        const SvgDocument::Node parent = SvgDocument::AncestorWith(node, "data-part", nullptr);
        // The loop adds one part per node in the same order, so a position in nodes is also the
        // index in parts. If the first node encloses the second, their parents are -1 and 0.
        part.parent = parent == nullptr
                          ? -1
                          : static_cast<int>(std::find(nodes.begin(), nodes.end(), parent) - nodes.begin());
        std::copy_if(nodes.begin(), nodes.end(), std::back_inserter(part.hidden),
                     [&](SvgDocument::Node other) { return SvgDocument::Contains(node, other); });
        part.hasPivot = SvgDocument::Has(node, "data-pivot");
        if (part.hasPivot &&
            !SvgDocument::ReadPoint(SvgDocument::Attribute(node, "data-pivot"), part.pivotX, part.pivotY))
            throw RecipeError("\"" + source + "\" " + SvgDocument::Describe(node, "data-pivot") +
                              " is not two numbers \"x y\"");
        parts.push_back(std::move(part));
    }
}

void PosedFigure::ReadKey(const Recipe& key)
{
    const std::string name = key.Text("part");
    const auto part = std::find_if(parts.begin(), parts.end(), [&](const PosedPart& p) { return p.name == name; });
    if (part == parts.end())
        throw RecipeError("\"" + source + "\" has no part \"" + name + "\"");
    // An already filled track means an earlier key named this part, so this test must come before
    // the assignment below.
    if (!part->track.Empty())
        throw RecipeError("the part \"" + name + "\" has two keys");
    try
    {
        part->track = SceneTrack(key.Text("track"), frames);
    }
    catch (const RecipeError& error)
    {
        // SceneTrack is given only the text and the frame count, so the part's name is added here.
        throw RecipeError("the key of the part \"" + name + "\": " + error.what());
    }
    if (!part->track.WipeEdge().empty())
        throw RecipeError("the key of the part \"" + name + "\" wipes, which a pose cannot");
    // Without a pivot, pivotX and pivotY stay 0, and a turn or scale would be about that point.
    // Every frame is sampled, so a turn that appears only midway is caught too. Other changes of
    // pose pass without a pivot.
    for (int frame = 0; frame < frames && !part->hasPivot; ++frame)
    {
        const PartPose pose = part->track.At(frame);
        if (pose.turn != 0.0 || pose.scaleX != 1.0 || pose.scaleY != 1.0)
            throw RecipeError("\"" + source + "\" gives the part \"" + name +
                              "\" no data-pivot to turn or scale it about");
    }
}

std::vector<PartAtFrame> PosedFigure::At(int frame) const
{
    std::vector<PartAtFrame> placed(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i)
    {
        const PosedPart& part = parts[i];
        const PartPose pose = part.track.At(frame);
        placed[i] = {PoseTransform(part.pivotX, part.pivotY, pose), pose.shown};
        if (part.parent < 0)
            continue;
        // Parents come earlier in the list, so this entry is final and already includes the
        // parent's own ancestors.
        const PartAtFrame& parent = placed[static_cast<std::size_t>(part.parent)];
        // The part's own transform applies first, then the parent's. Swapping them would put the
        // pivot in the wrong space.
        placed[i].world = placed[i].world.Then(parent.world);
        placed[i].shown = placed[i].shown && parent.shown;
    }
    return placed;
}

} // namespace Content
