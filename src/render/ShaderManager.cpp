/// @file
/// The material service.
#include "render/ShaderManager.h"

#include "core/Error.h"
#include "core/MessageManager.h"
#include "render/AnimationControl.h"
#include "render/Shader.h"
#include "render/ShaderUser.h"
#include "render/TextureManager.h"

namespace Nerovane
{

ShaderManager::ShaderManager(TextureFactory& device) : textureCache(std::make_unique<TextureManager>(device))
{
}

ShaderManager::~ShaderManager()
{
    // The instances must go first: the last user of a Shader deletes it, and the Shader destructor
    // hands its textures back to the cache, which has to be alive then.
    users.clear();
    textureCache.reset();
}

bool ShaderManager::MipMappingFor(bool wanted) const
{
    if (mipMappingMode == MipMappingAlways)
        return true;
    if (mipMappingMode == MipMappingNever)
        return false;
    return wanted;
}

ShaderUser* ShaderManager::CreateShaderUser(const ShaderDescriptor& descriptor, bool mipMapping)
{
    const bool mip = MipMappingFor(mipMapping);
    Shader* shader = nullptr;
    const auto [first, last] = users.equal_range(descriptor.hash);
    for (auto it = first; it != last; ++it)
    {
        if (it->second->IsShareableWith(descriptor))
        {
            shader = it->second->shader;
            break;
        }
    }
    if (shader == nullptr)
    {
        // The mip choice takes effect only here; an instance that joins an existing set gets the
        // textures as they were acquired. The new set has a use count of 0 until the ShaderUser
        // constructor raises it.
        shader = new Shader(*textureCache, descriptor, mip);
        ++shaderCount;
    }
    auto user = std::make_unique<ShaderUser>(descriptor, shader);
    ShaderUser* created = user.get();
    users.emplace(created->registeredHash, std::move(user));
    return created;
}

ShaderUser* ShaderManager::LoadShaderUser(const std::string& path, bool mipMapping)
{
    std::unique_ptr<ShaderDescriptor> descriptor;
    try
    {
        descriptor = std::make_unique<ShaderDescriptor>(path);
    }
    catch (const FatalError&)
    {
        // Handled ahead of Error so that a fatal error leaves this function and does not end in a
        // default material.
        throw;
    }
    catch (const Error&)
    {
        descriptor = std::make_unique<ShaderDescriptor>();
    }
    return CreateShaderUser(*descriptor, mipMapping);
}

void ShaderManager::RemoveShaderUser(ShaderUser* user)
{
    if (user == nullptr)
        return;
    // Looks under the hash stored at creation, since the instance's own hash field is public and
    // may have changed.
    const auto [first, last] = users.equal_range(user->registeredHash);
    for (auto it = first; it != last; ++it)
    {
        if (it->second.get() != user)
            continue;
        // A count of 1 means that erasing this user deletes the texture set, so it must be read
        // before the erase.
        if (user->shader != nullptr && user->shader->useCount == 1)
            --shaderCount;
        users.erase(it);
        return;
    }
    static const std::string kNotHeld = "Shader Manager: Failed to remove shader";
    if (MessageManager* log = MessageManager::Get())
        log->LogFatalError(kNotHeld);
    throw FatalError(kNotHeld);
}

void ShaderManager::UpdateUsers()
{
    // Read once, so all instances advance by the same time.
    const float deltaTime = FrameTime();
    for (auto& entry : users)
        entry.second->Update(deltaTime);
}

} // namespace Nerovane
