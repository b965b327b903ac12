/// @file
/// The single keeper of the game's flip-book sprites; its frame update
/// animates every sprite it holds.
#pragma once

#include "core/GlobalPointerHolder.h"
#include "core/ObjectManager.h"
#include "tools/Sprite2D.h"

namespace GameTools
{

class SpriteManager : public Nerovane::GlobalPointerHolder<SpriteManager>
{
public:
    SpriteManager() = default;
    /// Deletes every sprite in the store.
    virtual ~SpriteManager() = default;
    SpriteManager(const SpriteManager&) = delete;
    SpriteManager& operator=(const SpriteManager&) = delete;

    /// Once per frame, after the cursor.
    void Update();

    /// Sprites are added to (and owned by) the store.
    Nerovane::ObjectManager<Sprite2D>& GetSprites() { return sprites; }

private:
    Nerovane::ObjectManager<Sprite2D> sprites;
};

} // namespace GameTools
