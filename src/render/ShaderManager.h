/// @file
/// The material service: owns the texture cache and every material instance,
/// makes instances from descriptors or material files (sharing one texture
/// set among instances whose descriptors allow it) and removes them.
#pragma once

#include "core/GlobalPointerHolder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace Nerovane
{

class ShaderDescriptor;
class ShaderUser;
class TextureFactory;
class TextureManager;

enum MipMappingMode : std::uint32_t
{
    /// Every request decides for itself.
    MipMappingAsRequested = 0,
    MipMappingAlways = 1,
    MipMappingNever = 2,
};

class ShaderManager : public GlobalPointerHolder<ShaderManager>
{
public:
    /// Creates the texture cache over the renderer's texture factory.
    explicit ShaderManager(TextureFactory& device);
    /// Deletes every instance (and with the last users the texture sets), then the texture cache.
    virtual ~ShaderManager();
    ShaderManager(const ShaderManager&) = delete;
    ShaderManager& operator=(const ShaderManager&) = delete;

    ShaderUser* CreateShaderUser(const ShaderDescriptor& descriptor, bool mipMapping);
    /// An instance of the material file, or of the default descriptor when the file cannot be read (the
    /// reason is logged by the reader).
    ShaderUser* LoadShaderUser(const std::string& path, bool mipMapping);
    /// Unregisters and deletes the instance; null does nothing; an instance the manager does not hold is
    /// fatal ("Shader Manager: Failed to remove shader").
    void RemoveShaderUser(ShaderUser* user);
    /// The refresh pass's material step: every instance's Update, in the manager's order, by the frame
    /// clock's frame time.
    void UpdateUsers();

    std::uint32_t mipMappingMode = MipMappingAsRequested;
    std::unique_ptr<TextureManager> textureCache;
    /// Owns the instances, keyed by the hash they were created with.
    std::unordered_multimap<std::uint32_t, std::unique_ptr<ShaderUser>> users;
    /// Distinct texture sets in use.
    std::uint32_t shaderCount = 0;

private:
    bool MipMappingFor(bool wanted) const;
};

} // namespace Nerovane
