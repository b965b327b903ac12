/// @file
/// The screens' content on the built data, as the game starts on it: every
/// window description builds, shows and hides through the window layer; every
/// control a screen looks up is there with its kind; the faders the code and
/// the in-day dialogs' backdrops name exist; every text key the code and the
/// descriptions name has an "en" text in both text tables; each font sits in
/// the table it is needed from; the loading window and the menu background's
/// first layers need only what is made before loading ends; name boxes fit a
/// profile file; the day-won title gives each letter its own rule run; and
/// the keeper holds every resource the screens draw by name. Every line the
/// game's log receives meanwhile is a fault.
///
/// Runs on the engine the caller started over the data's base folder; the
/// engine's file service and GUI must be up.
#pragma once

#include <string>
#include <vector>

namespace Lint
{

/// One message per fault, each naming its file, control, key or resource.
std::vector<std::string> CheckWindows();

} // namespace Lint
