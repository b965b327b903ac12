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

} // namespace Nerovane::RenderLog
