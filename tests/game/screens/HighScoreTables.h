/// @file
/// High-score tables for the high-score screen's tests, as the project's writer makes their file.
#pragma once

#include "formats/ProfileListWriter.h"

#include <cstdint>
#include <string>

namespace TestSupport
{

/// Twelve days of key 0 ("Player A" to "L", 120 down to 10) with three of key 1 among them, in table order.
inline Formats::HighScoresRecord TwelveAndThree()
{
    Formats::HighScoresRecord record;
    std::uint32_t sequence = 0;
    for (std::uint32_t i = 0; i < 12; ++i)
    {
        if (i % 4 == 1)
            record.entries.push_back(
                {{u"Other " + std::u16string(1, static_cast<char16_t>(u'A' + i))}, 1, 500 - i, sequence++});
        record.entries.push_back(
            {{u"Player " + std::u16string(1, static_cast<char16_t>(u'A' + i))}, 0, 120 - 10 * i, sequence++});
    }
    record.nextSequence = sequence;
    return record;
}

} // namespace TestSupport
