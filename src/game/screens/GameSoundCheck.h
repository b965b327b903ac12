/// @file
/// The check of the built sounds against the game's sound lists: every file
/// the game loads is where the path builder looks, in its format and length,
/// unclipped, loaded whole or streamed as it should be, and every loop joins
/// without a click. Files are read through the engine's file service (which
/// must be published) and its sound readers, so what passes is what the game
/// hears.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace Pastrino
{

/// The faults found, one message per fault naming the file; empty when the sounds are sound.
/// `machineSeconds`: for a machine sound (by name), the animation time of the machines that play it, which the
/// sound may not outlast; a machine sound without an entry is held to its planned length.
std::vector<std::string> CheckGameSounds(const std::map<std::string, double>& machineSeconds);

} // namespace Pastrino
