/// @file
/// The game's sound effects registered with an audio player, as the game
/// does at start-up, so that tools running the café's classes hear (and
/// find) every sound the game would.
#pragma once

namespace GameFramework
{
class GameAudio;
}

namespace Pastrino
{

/// Loads every effect of kGameSoundEffects in kGameSoundLoadOrder, each under its id; a file that cannot be
/// read is logged by the player.
void LoadGameSoundEffects(GameFramework::GameAudio& audio);

} // namespace Pastrino
