/// @file
/// GUI units to scene coordinates.
#include "tools/GUIToScene.h"

namespace GameTools
{

Nerovane::Vector3 GUIToScene(float x, float y)
{
    return Nerovane::Vector3{x, y, 0.0f};
}

} // namespace GameTools
