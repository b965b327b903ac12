/// @file
/// The pictures a page pack cuts from a drawing.
#include "PagePackCut.h"

#include "Recipe.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Content
{

namespace
{

using Node = SvgDocument::Node;

// Works out which rectangle of the drawing belongs to each named group. CutNamedGroups collects
// the named elements and hands the whole list to CutGroup, which picks out those inside its group
// and measures the group without them. An inner picture therefore does not enlarge the box of the
// outer one.
PagePackCut CutGroup(SvgDocument& svg, Node node, const std::vector<Node>& named, double scale)
{
    PagePackCut cut{node, {}};
    std::copy_if(named.begin(), named.end(), std::back_inserter(cut.nested),
                 [&](Node other) { return SvgDocument::Contains(node, other); });
    const SvgBox ink = svg.Measure(node, cut.nested, true);
    if (ink.Empty())
        throw RecipeError("\"" + svg.FileName() + "\" " + SvgDocument::Describe(node, "data-name") +
                          ": the group draws nothing");
    // Rounding outwards keeps partly covered edge texels. At scale 2, ink from 1.3 with width 2.4
    // spans 2.6 to 7.4 and is cut from 2 to 8, 6 texels wide.
    cut.left = std::floor(ink.x * scale);
    cut.top = std::floor(ink.y * scale);
    cut.right = std::ceil((ink.x + ink.width) * scale);
    cut.bottom = std::ceil((ink.y + ink.height) * scale);
    return cut;
}

} // namespace

std::vector<PagePackCut> CutNamedGroups(SvgDocument& svg, double scale)
{
    const std::vector<Node> named = svg.ElementsWith("data-name");
    if (named.empty())
        throw RecipeError("no element of \"" + svg.FileName() + "\" carries data-name");
    std::vector<PagePackCut> cuts;
    for (Node node : named)
    {
        // Checked for nested elements too, as the list holds every element that carries data-name.
        if (SvgDocument::ElementName(node) != "g")
            throw RecipeError("\"" + svg.FileName() + "\" " + SvgDocument::Describe(node, "data-name") +
                              ": a page pack takes <g> groups only");
        cuts.push_back(CutGroup(svg, node, named, scale));
    }
    return cuts;
}

} // namespace Content
