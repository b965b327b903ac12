/// @file
/// The money earned during one day: the level logic makes it empty, paying
/// customers add to it and the day's end copies it into the profile. Food
/// sales of the day are money - tips.
#pragma once

#include <cstdint>

namespace Pastrino
{

class Finances
{
public:
    Finances() = default;
    virtual ~Finances() = default;

    /// Everything earned this day, tips included.
    std::int32_t money = 0;
    /// The tips part of money.
    std::int32_t tips = 0;
};

} // namespace Pastrino
