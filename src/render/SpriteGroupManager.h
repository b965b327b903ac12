/// @file
/// The engine-wide sprite group service: owns the registered groups and
/// updates them once per frame, before the models are drawn.
#pragma once

#include "core/GlobalPointerHolder.h"
#include "core/ObjectManager.h"

#include <cstdint>

namespace Nerovane
{

class ShaderDescriptor;
class SpriteGroup;

class SpriteGroupManager : public GlobalPointerHolder<SpriteGroupManager>
{
public:
    SpriteGroupManager();
    SpriteGroupManager(const SpriteGroupManager&) = delete;
    SpriteGroupManager& operator=(const SpriteGroupManager&) = delete;
    /// Deletes every group still registered.
    virtual ~SpriteGroupManager();

    /// A registered group of `count` sprites.
    SpriteGroup* CreateSpriteGroup(std::uint32_t count, const ShaderDescriptor& descriptor, bool mipMapping);
    /// A registered copy of a group.
    SpriteGroup* CreateSpriteGroup(const SpriteGroup& group);
    /// Every registered group's update, in slot order.
    void Update();

    ObjectManager<SpriteGroup> groups;
};

} // namespace Nerovane
