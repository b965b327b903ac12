/// @file
/// Weighted random choice among integer values, over the engine's one global
/// random sequence, with a limit on how often the same entry may come up
/// again in a row. The customer manager picks the next customer kind with it.
#pragma once

#include <cstdint>
#include <vector>

namespace GameTools
{

class RandomSelecter
{
public:
    struct Entry
    {
        std::int32_t value = 0;
        std::uint32_t weight = 0;
    };

    /// maximumRepeats: how many extra times in a row the last entry may be picked again.
    explicit RandomSelecter(std::int32_t maximumRepeats);
    virtual ~RandomSelecter() = default;

    /// Appends an entry and adds its weight to the total (modulo 2^32, as the total is stored).
    void AddEntry(std::int32_t value, std::uint32_t weight);

    /// The chosen entry's value; 0, drawing nothing, when there are no entries. Each attempt draws
    /// once from the global sequence, and once more when it falls back to a uniform choice.
    std::int32_t Select();

    std::int32_t GetMaximumRepeats() const { return maximumRepeats; }
    std::uint32_t GetTotalWeight() const { return totalWeight; }
    const std::vector<Entry>& GetEntries() const { return entries; }
    /// -1 before the first pick.
    std::int32_t GetLastIndex() const { return lastIndex; }
    std::int32_t GetRepeatCount() const { return repeatCount; }

private:
    static constexpr int kMaximumAttempts = 1000;

    std::int32_t WeightedCandidate() const;
    bool RepeatsTooOften(std::int32_t candidate) const;

    std::int32_t maximumRepeats = 0;
    std::uint32_t totalWeight = 0;
    std::vector<Entry> entries;
    std::int32_t lastIndex = -1;
    std::int32_t repeatCount = 0;
};

} // namespace GameTools
