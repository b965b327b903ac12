/// @file
/// Making and giving back the GUI's particle systems.
#include "game/screens/GUIEffectSystem.h"

#include "core/Random.h"
#include "gui/GUIManager.h"
#include "render/Model.h"
#include "render/ParticleSystem.h"
#include "render/ParticleSystemManager.h"
#include "render/SpriteGroup.h"
#include "tools/DataKeeper.h"

namespace Pastrino
{

// Builds particle systems for the interface and takes them back. Creation has the particle-system
// manager make a system from a named template, then sets its camera, flags, depth and random
// sequence; the caller keeps the pointer and hands it to the delete function when done.
Nerovane::ParticleSystem* CreateGUIEffectSystem(const GameTools::DataKeeper& keeper, const std::string& name,
                                                float depth)
{
    Nerovane::ParticleSystem* system =
        Nerovane::ParticleSystemManager::Get()->CreateParticleSystem(*keeper.GetParticleSystem(name));
    Nerovane::SpriteGroup& sprites = *system->spriteGroup;
    Nerovane::Camera* camera = Nerovane::GUIManager::Get()->GetCamera();
    // The group and its model each hold a camera pointer, so both are set.
    sprites.camera = camera;
    sprites.model->camera = camera;
    sprites.model->flags |= Nerovane::ModelFixedDepth | Nerovane::ModelVisible;
    sprites.model->depth = depth;
    system->UseOwnRandom(Nerovane::RandomSeedFor(name));
    return system;
}

void DeleteGUIEffectSystem(Nerovane::ParticleSystem* system)
{
    Nerovane::ParticleSystemManager* systems = Nerovane::ParticleSystemManager::Get();
    // A null system returns here, so callers need no test of their own.
    if (system == nullptr || systems == nullptr || !systems->RemoveParticleSystem(system))
        return;
    delete system;
}

} // namespace Pastrino
