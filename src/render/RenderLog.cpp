/// @file
/// Log calls of the render layer.
#include "render/RenderLog.h"

#include "core/MessageManager.h"

namespace Nerovane::RenderLog
{

void Message(const std::string& text)
{
    if (MessageManager* log = MessageManager::Get())
        log->LogMessage(text);
}

void Warning(const std::string& text)
{
    if (MessageManager* log = MessageManager::Get())
        log->LogWarning(text);
}

void Error(const std::string& text)
{
    if (MessageManager* log = MessageManager::Get())
        log->LogError(text);
}

} // namespace Nerovane::RenderLog
