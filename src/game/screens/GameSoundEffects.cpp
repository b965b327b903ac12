/// @file
/// Registering the game's sound effects.
#include "GameSoundEffects.h"

#include "GameSounds.h"

#include "framework/GameAudio.h"

namespace Pastrino
{

// Registers the effects by using each id of the load order as a row of the table, so every id
// there must be a valid row; nonzero creation flags reach the player as a plain true.
void LoadGameSoundEffects(GameFramework::GameAudio& audio)
{
    for (const std::int32_t id : kGameSoundLoadOrder)
    {
        const GameSoundEffect& effect = kGameSoundEffects[static_cast<std::size_t>(id)];
        audio.LoadSound(effect.id, GameFramework::GameAudio::MakeSoundPath(effect.name, effect.group),
                        effect.looping, effect.instances, effect.flags != 0);
    }
}

} // namespace Pastrino
