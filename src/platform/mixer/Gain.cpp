/// @file
/// The attenuation-to-gain table, built once.
#include "platform/mixer/Gain.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Platform
{

namespace
{

using GainTable = std::array<std::int32_t, 10001>;

// Indexed by the attenuation's magnitude. Built at run time from the C library's
// pow, which is the same for every build on a machine; entries are integers from
// then on.
GainTable BuildTable()
{
    GainTable table{};
    for (std::size_t i = 0; i + 1 < table.size(); ++i)
    {
        const double gain = std::pow(10.0, -static_cast<double>(i) / 2000.0);
        table[i] = static_cast<std::int32_t>(std::lround(gain * kUnityGain));
    }
    table.back() = 0;
    return table;
}

} // namespace

std::int32_t GainFromAttenuation(int hundredths)
{
    static const GainTable table = BuildTable();
    const int clamped = std::clamp(hundredths, kSilentAttenuation, 0);
    return table[static_cast<std::size_t>(-clamped)];
}

} // namespace Platform
