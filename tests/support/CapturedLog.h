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
    void Clear() { log.messages.clear(); }

    Nerovane::MessageManager log{"", "", "Test", false, false};
};

} // namespace TestSupport
