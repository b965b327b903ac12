/// @file
/// An engine log kept in memory and published for the code under test.
#pragma once

#include "core/MessageManager.h"

#include <string>

namespace TestSupport
{

class CapturedLog
{
public:
    CapturedLog() { Nerovane::MessageManager::Publish(&log); }

    /// True when some entry's text contains `text`.
    bool Contains(const std::string& text) const
    {
        for (const auto& entry : log.messages)
            if (entry->text.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::size_t Count(const std::string& text) const
    {
        std::size_t count = 0;
        for (const auto& entry : log.messages)
            count += entry->text.find(text) != std::string::npos;
        return count;
    }
    /// True when an error entry carries exactly `message`, in either of the log's decorations.
    bool HasError(const std::string& message) const
    {
        for (const auto& entry : log.messages)
            if (entry->level == Nerovane::LevelError &&
                (entry->text == "\nError: " + message + "!\n\n" || entry->text == "Error: " + message + "!\n"))
                return true;
        return false;
    }
    /// Every entry's text, one a line, for failure messages.
    std::string Text() const
    {
        std::string text;
        for (const auto& entry : log.messages)
            text += entry->text + "\n";
        return text;
    }
    void Clear() { log.messages.clear(); }

    Nerovane::MessageManager log{"", "", "Test", false, false};
};

} // namespace TestSupport
