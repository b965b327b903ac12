/// @file
/// The sprite group service.
#include "render/SpriteGroupManager.h"

#include "render/SpriteGroup.h"

#include <memory>

namespace Nerovane
{

// Creates sprite groups, registers them in the slot list that keeps them, and passes the per-frame
// update on to each.
SpriteGroupManager::SpriteGroupManager() = default;

SpriteGroupManager::~SpriteGroupManager() = default;

SpriteGroup* SpriteGroupManager::CreateSpriteGroup(std::uint32_t count, const ShaderDescriptor& descriptor,
                                                   bool mipMapping)
{
    auto group = std::make_unique<SpriteGroup>(count, descriptor, mipMapping);
    // The unique_ptr holds the group until Add has returned, so an exception there frees it.
    groups.Add(group.get());
    return group.release();
}

SpriteGroup* SpriteGroupManager::CreateSpriteGroup(const SpriteGroup& group)
{
    auto copy = std::make_unique<SpriteGroup>(group);
    groups.Add(copy.get());
    return copy.release();
}

void SpriteGroupManager::Update()
{
    for (SpriteGroup* group : groups.GetSlots())
        if (group != nullptr)
            group->Update();
}

} // namespace Nerovane
