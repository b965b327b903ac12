/// @file
/// The engine-wide particle system service: loads templates from files,
/// keeps the registered copies and simulates them once per frame, and hides
/// one-shot effects once they have finished.
#pragma once

#include "core/GlobalPointerHolder.h"
#include "core/ObjectManager.h"

#include <memory>
#include <string>
#include <vector>

namespace Nerovane
{

class ParticleSystem;

class ParticleSystemManager : public GlobalPointerHolder<ParticleSystemManager>
{
public:
    ParticleSystemManager();
    ParticleSystemManager(const ParticleSystemManager&) = delete;
    ParticleSystemManager& operator=(const ParticleSystemManager&) = delete;
    /// Deletes every system still registered.
    virtual ~ParticleSystemManager();

    /// A template read from a file, owned by the caller and not simulated; a file that cannot be read gives
    /// the default system (the reason is in the log).
    std::unique_ptr<ParticleSystem> LoadParticleSystem(const std::string& path, bool mipMapping);
    /// A registered copy of a template.
    ParticleSystem* CreateParticleSystem(const ParticleSystem& source);
    /// Takes a registered system out of the service (and the one-shot list); the caller then owns it. False
    /// when it is not registered.
    bool RemoveParticleSystem(ParticleSystem* system);
    /// Once per frame with the frame's time step: every registered system in slot order, then the one-shot
    /// systems that stopped with no live particle are hidden and leave the list.
    void Update();
    void Update(float seconds);
    /// A system that goes away leaves the one-shot list, finished or not.
    void ForgetOneShot(const ParticleSystem* system);

    /// Systems their starters show as one-shot effects (not owned).
    std::vector<ParticleSystem*> oneShotSystems;
    /// Declared after the list, so the systems it deletes still find the list to leave.
    ObjectManager<ParticleSystem> systems;
};

} // namespace Nerovane
