/// @file
/// The sprites' frame update.
#include "tools/SpriteManager.h"

namespace GameTools
{

void SpriteManager::Update()
{
    for (Sprite2D* sprite : sprites.GetSlots())
    {
        if (sprite != nullptr)
            sprite->Update();
    }
}

} // namespace GameTools
