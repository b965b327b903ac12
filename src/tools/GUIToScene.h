/// @file
/// Where a point given in GUI units lies in the scene, for effects drawn
/// with the GUI camera (the game cursor's trail, a menu's particles).
#pragma once

#include "core/Vector.h"

namespace GameTools
{

/// The GUI camera looks orthographically at (0, 0) to the GUI size on the plane z = 0, so a GUI point is that
/// scene point.
Nerovane::Vector3 GUIToScene(float x, float y);

} // namespace GameTools
