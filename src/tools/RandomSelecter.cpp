/// @file
/// Weighted random choice with a repeat limit.
#include "tools/RandomSelecter.h"
#include "core/Random.h"

namespace GameTools
{

RandomSelecter::RandomSelecter(std::int32_t maximumRepeats) : maximumRepeats(maximumRepeats)
{
}

void RandomSelecter::AddEntry(std::int32_t value, std::uint32_t weight)
{
    entries.push_back({value, weight});
    totalWeight += weight;
}

// One draw; the first entry of non-zero weight whose running sum reaches it, or -1. The modulus
// and the running sum are 64-bit: a total of 2^32 - 1 would make a 32-bit modulus zero.
std::int32_t RandomSelecter::WeightedCandidate() const
{
    const std::uint64_t draw = Nerovane::RandomStep() % (std::uint64_t{totalWeight} + 1);
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        sum += entries[i].weight;
        if (entries[i].weight != 0 && sum >= draw)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

bool RandomSelecter::RepeatsTooOften(std::int32_t candidate) const
{
    return candidate == lastIndex && repeatCount >= maximumRepeats && entries.size() != 1;
}

std::int32_t RandomSelecter::Select()
{
    if (entries.empty())
        return 0;
    // An attempt whose draw qualifies no entry keeps the previous attempt's candidate; the
    // uniform fallback (with its extra draw) serves only while there is none at all.
    std::int32_t candidate = -1;
    for (int attempt = 0; attempt < kMaximumAttempts; ++attempt) {
        const std::int32_t weighted = WeightedCandidate();
        if (weighted >= 0)
            candidate = weighted;
        if (candidate < 0)
            candidate = static_cast<std::int32_t>(Nerovane::RandomStep() % entries.size());
        if (!RepeatsTooOften(candidate))
            break;
    }
    if (candidate == lastIndex) {
        ++repeatCount;
    } else {
        lastIndex = candidate;
        repeatCount = 0;
    }
    return entries[static_cast<std::size_t>(candidate)].value;
}

} // namespace GameTools
