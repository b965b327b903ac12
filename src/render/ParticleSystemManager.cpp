/// @file
/// The particle system service.
#include "render/ParticleSystemManager.h"

#include "core/Error.h"
#include "core/TimerManager.h"
#include "render/Model.h"
#include "render/ParticleSystem.h"
#include "render/SpriteGroup.h"

namespace Nerovane
{

// Loads templates, registers running copies and advances them once per frame. Templates belong to
// the caller, copies to the service until RemoveParticleSystem hands them back. Update simulates
// before it checks the one-shot list, so the check sees this frame's playing and liveCount.
ParticleSystemManager::ParticleSystemManager() = default;

ParticleSystemManager::~ParticleSystemManager() = default;

std::unique_ptr<ParticleSystem> ParticleSystemManager::LoadParticleSystem(const std::string& path,
                                                                          bool mipMapping)
{
    try
    {
        return std::make_unique<ParticleSystem>(path, mipMapping);
    }
    catch (const FatalError&)
    {
        throw;
    }
    catch (const Error&)
    {
        return std::make_unique<ParticleSystem>();
    }
}

ParticleSystem* ParticleSystemManager::CreateParticleSystem(const ParticleSystem& source)
{
    auto system = std::make_unique<ParticleSystem>(source);
    // The unique_ptr keeps the copy until Add has returned, so an exception there does not leak
    // it.
    systems.Add(system.get());
    return system.release();
}

bool ParticleSystemManager::RemoveParticleSystem(ParticleSystem* system)
{
    ForgetOneShot(system);
    return systems.Remove(system);
}

void ParticleSystemManager::Update()
{
    const TimerManager* timers = TimerManager::Get();
    Update(timers != nullptr ? timers->frameTime : 0.0f);
}

void ParticleSystemManager::Update(float seconds)
{
    for (ParticleSystem* system : systems.GetSlots())
        if (system != nullptr)
            system->Update(seconds);
    std::erase_if(oneShotSystems,
                  [](ParticleSystem* system)
                  {
                      if (system->playing || system->liveCount != 0)
                          return false;
                      // The system stays registered, but its own Update does nothing while the
                      // model is hidden. Whoever starts it again has to show the model and list it
                      // again.
                      system->spriteGroup->model->flags &= ~ModelVisible;
                      return true;
                  });
}

void ParticleSystemManager::ForgetOneShot(const ParticleSystem* system)
{
    std::erase(oneShotSystems, system);
}

} // namespace Nerovane
