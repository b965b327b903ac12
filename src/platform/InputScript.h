/// @file
/// Scripted input for headless runs: a text file of input events keyed by
/// frame number. One event per line, "FRAME WHAT ARGUMENTS"; "#" starts a
/// comment. WHAT is one of:
///   down KEY, up KEY, tap KEY (down and up in the same frame)   keys by name (platform/KeyTable.h)
///   char C                   one typed character (UTF-8 in the file, a byte of the ANSI code page
///                            in the program), or "char space"; at most one per frame
///   move X Y                 the cursor to screen position (X, Y)
///   button down|up BUTTON    left, right, middle, x1 or x2
///   wheel DELTA              wheel movement, 120 per notch (positive = away from the user)
///   focus lost|gained, minimize, restore, maximize, close
#pragma once

#include "platform/backends/headless/HeadlessBackend.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform
{

/// The events of a script in file order; nothing, with `error` naming the line, when a line is malformed.
std::optional<std::vector<ScriptedEvent>> ParseInputScript(std::string_view text, std::string& error);
/// Reads and parses a script file (a native path); nothing, with `error`, when it cannot be read or parsed.
std::optional<std::vector<ScriptedEvent>> LoadInputScript(const std::string& path, std::string& error);

} // namespace Platform
