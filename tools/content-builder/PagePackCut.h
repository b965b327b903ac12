/// @file
/// How a page pack cuts a drawing: every named group is one picture, its drawn
/// box rounded out to whole texels. Shared by the page pack and the house
/// upgrades file, which places each picture where it was drawn.
#pragma once

#include "SvgDocument.h"

#include <cstdint>
#include <vector>

namespace Content
{

/// One named group's picture: the rectangle in texels of the drawing at the cut's scale (y down), and the
/// named groups inside it, which are pictures of their own and left out of this one.
struct PagePackCut
{
    SvgDocument::Node node = nullptr;
    std::vector<SvgDocument::Node> nested;
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;

    std::uint32_t Width() const { return static_cast<std::uint32_t>(right - left); }
    std::uint32_t Height() const { return static_cast<std::uint32_t>(bottom - top); }
};

/// Every element of the drawing carrying data-name, each cut at `scale` texels per unit, in document order.
/// Throws RecipeError when none carries one, when one is no <g> group or when a group draws nothing.
std::vector<PagePackCut> CutNamedGroups(SvgDocument& svg, double scale);

} // namespace Content
