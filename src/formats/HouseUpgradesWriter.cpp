/// @file
/// House upgrades files for the content build, tests and fuzz seeds.
#include "formats/HouseUpgradesWriter.h"

#include "formats/ByteWriter.h"
#include "formats/VersionedFileWriter.h"

namespace Formats
{

// Builds the body in memory first, then passes it with the header fields to WriteVersionedFile, so
// a false magic, size or cut-off needs no special case here.
std::vector<std::uint8_t> WriteHouseUpgrades(const HouseUpgradesRecord& record)
{
    std::vector<std::uint8_t> body;
    // An explicit count wins over the list: 5 with two placements writes 5, followed by two
    // records.
    PutU32(body, record.recordCount.value_or(static_cast<std::uint32_t>(record.placements.size())));
    for (const HousePlacementRecord& placement : record.placements)
    {
        PutShortString(body, placement.layer);
        PutShortString(body, placement.rect);
        PutF32(body, placement.x);
        PutF32(body, placement.y);
        PutU32(body, placement.extra1);
        PutU32(body, placement.extra2);
    }
    return WriteVersionedFile({record.magic, record.version, body, record.sizeField, record.truncatedTo});
}

} // namespace Formats
