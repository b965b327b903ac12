/// @file
/// A window's quad drawn turned: arrows that point at what a screen wants
/// the player to see. The window keeps its place and size; only the drawn
/// quad turns about its centre.
#pragma once

namespace Nerovane
{
class GUIWindow;
}

namespace Pastrino
{

/// Rebuilds the world matrix of the window's quad (when it has one): the quad's base, turned by `angle`
/// radians (counter-clockwise in GUI units) about the centre of its box, scaled to the window's size and put
/// at the window's screen position. The window's own placement of the quad must be off (`quadFollowsWindow`).
void PlaceTurnedQuad(const Nerovane::GUIWindow& window, float angle);

} // namespace Pastrino
