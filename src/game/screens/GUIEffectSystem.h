/// @file
/// Particle systems drawn in the GUI: registered copies of the keeper's
/// templates on the GUI camera at a fixed depth key, given back to the
/// particle-system service before they are deleted.
#pragma once

#include <string>

namespace GameTools
{
class DataKeeper;
}

namespace Nerovane
{
class ParticleSystem;
}

namespace Pastrino
{

/// A registered copy of the keeper's system `name` (its logged fallback when missing), drawn visible with the
/// GUI camera at the depth key `depth`. It draws from a sequence of its own seeded from `name`: an effect of the
/// interface looks the same whatever else drew before it.
Nerovane::ParticleSystem* CreateGUIEffectSystem(const GameTools::DataKeeper& keeper, const std::string& name,
                                                float depth);
/// Takes the system out of the service and deletes it. A system the service no longer holds is left alone:
/// the service deletes what it still holds when it goes, so a system of a service already gone is no more.
void DeleteGUIEffectSystem(Nerovane::ParticleSystem* system);

} // namespace Pastrino
