/// @file
/// Where the house scene shows each picture of the house page pack, read from
/// the house upgrades file ("HSUPT", version 100). Body, little endian: u32
/// record count, then per record the layer name and the pack rectangle's name
/// (each a length byte and its characters), x and y (f32, GUI units) and two
/// spare u32.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Pastrino
{

struct HousePlacement
{
    /// The picture's name in the house page pack.
    std::string rect;
    /// The layer window's position in GUI units.
    float x = 0.0f;
    float y = 0.0f;
    /// Carried by the file, unused.
    std::uint32_t extra1 = 0;
    std::uint32_t extra2 = 0;
};

/// Layer name to placement; a later record of a layer already read is left out.
using HousePlacements = std::map<std::string, HousePlacement>;

/// Reads the file at the data-relative `path`. Throws Nerovane::FileError with the versioned file's texts when
/// it is missing, of another magic, size or version, or cut short; a record count the remaining bytes cannot
/// hold and a position that is no finite number fail with its format text, before anything is kept.
HousePlacements ReadHousePlacements(const std::string& path);

} // namespace Pastrino
