/// @file
/// The log taken over by a check.
#include "LogCapture.h"

#include "core/MessageManager.h"

#include <algorithm>

namespace Lint
{

LogCapture::LogCapture()
    : engineLog(Nerovane::MessageManager::Get()),
      log(std::make_unique<Nerovane::MessageManager>("", "", "pastrino-lint", false, false))
{
    Nerovane::MessageManager::Publish(log.get());
}

LogCapture::~LogCapture()
{
    Nerovane::MessageManager::Publish(engineLog);
}

void LogCapture::TakeLines(std::vector<std::string>& faults)
{
    for (const auto& entry : log->messages)
    {
        std::string line = "log: " + entry->text;
        std::erase(line, '\n');
        // A name looked up many times is reported once.
        if (std::ranges::find(faults, line) == faults.end())
            faults.push_back(std::move(line));
    }
    log->ClearMessages();
}

} // namespace Lint
