/// @file
/// Writes the house upgrades file "house_upgrades.hsu" ("HSUPT", version 100):
/// where each picture of the house page pack stands in the house scene. Body,
/// little endian: u32 record count, then per record the layer name and the
/// pack rectangle's name (each a length byte and its characters), x and y
/// (f32, GUI units, the picture's lower-left corner) and two spare u32. Every
/// field is free to lie, for damaged files in tests and fuzz seeds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Formats
{

struct HousePlacementRecord
{
    std::string layer;
    std::string rect;
    float x = 0.0f;
    float y = 0.0f;
    std::uint32_t extra1 = 0;
    std::uint32_t extra2 = 0;
};

struct HouseUpgradesRecord
{
    std::vector<HousePlacementRecord> placements;
    /// The record count field; the number of placements when absent.
    std::optional<std::uint32_t> recordCount;

    std::string magic = "HSUPT";
    std::uint32_t version = 100;
    std::optional<std::uint32_t> sizeField;
    std::optional<std::size_t> truncatedTo;
};

/// The smallest record: two empty names, two floats and two spare values.
inline constexpr std::size_t kHousePlacementMinBytes = 1 + 1 + 4 + 4 + 4 + 4;

/// Throws Nerovane::Error for a name over 255 bytes.
std::vector<std::uint8_t> WriteHouseUpgrades(const HouseUpgradesRecord& record);

} // namespace Formats
