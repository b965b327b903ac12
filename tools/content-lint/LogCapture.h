/// @file
/// The game's log taken over while a check runs the game's code: every line
/// it receives then is a fault of the data.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Nerovane
{
class MessageManager;
}

namespace Lint
{

class LogCapture
{
public:
    /// Publishes a log of its own.
    LogCapture();
    /// Gives the engine its log back.
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Appends the lines received since the last call as "log: <line>", each line once.
    void TakeLines(std::vector<std::string>& faults);

private:
    Nerovane::MessageManager* engineLog;
    std::unique_ptr<Nerovane::MessageManager> log;
};

} // namespace Lint
