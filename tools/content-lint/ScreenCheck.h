/// @file
/// The screens' content the café does not use, on the built data: the
/// introduction comic (every control its script names, with its kind, in
/// "window_introduction"; each balloon's picture round its text and click
/// symbol wherever the script shows it; every resource it draws in the lists
/// made before loading ends, not the transition picture, which the always-loaded list
/// declares; its fonts in the basic table) and the credits' text keys. Every
/// line the game's log receives meanwhile is a fault.
///
/// Runs on the engine the caller started over the data's base folder; the
/// engine's file service and GUI must be up.
#pragma once

#include <string>
#include <vector>

namespace Lint
{

/// One message per fault, each naming its file, control or key.
std::vector<std::string> CheckScreens();

} // namespace Lint
