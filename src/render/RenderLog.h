/// @file
/// Log calls of the render layer: they go to the engine's log when one exists
/// (tools and tests may run the readers without an engine).
#pragma once

#include <string>

namespace Nerovane::RenderLog
{

void Message(const std::string& text);
void Warning(const std::string& text);
void Error(const std::string& text);
/// Logs the fatal line and throws FatalError (without an engine log: only throws).
[[noreturn]] void Fatal(const std::string& text);

} // namespace Nerovane::RenderLog
