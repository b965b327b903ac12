/// @file
/// Log calls of the render layer.
#include "render/RenderLog.h"

#include "core/Error.h"
#include "core/MessageManager.h"

namespace Nerovane::RenderLog
{

// Passes each text to the message service if there is one and drops it otherwise; Fatal also
// throws.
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

void Fatal(const std::string& text)
{
    if (MessageManager* log = MessageManager::Get())
        log->LogFatalError(text);
    // Outside the if, so a caller never continues past Fatal, with or without a log.
    throw FatalError(text);
}

} // namespace Nerovane::RenderLog
