/// @file
/// Reading the house upgrades file.
#include "game/screens/HousePlacement.h"

#include "core/BinaryValues.h"
#include "core/Error.h"
#include "core/FileBinary.h"
#include "tools/VersionedFile.h"

#include <cmath>

namespace Pastrino
{

namespace
{

constexpr const char* kMagic = "HSUPT";
constexpr std::int32_t kVersion = 100;
/// The smallest record: two empty names, two positions and two spare values.
constexpr std::uint32_t kMinRecordBytes = 1 + 1 + 4 + 4 + 4 + 4;

float ReadPosition(Nerovane::FileBinary& in, const std::string& path)
{
    const auto value = Nerovane::ReadValue<float>(in);
    if (!std::isfinite(value))
        throw Nerovane::FileError(GameTools::VersionedFile::FormatMessage(path));
    return value;
}

} // namespace

HousePlacements ReadHousePlacements(const std::string& path)
{
    GameTools::VersionedFile file(kMagic, kVersion);
    file.Open(GameTools::VersionedFile::Reading, path);
    Nerovane::FileBinary& in = *file.GetFile();
    const auto count = Nerovane::ReadValue<std::uint32_t>(in);
    // A count the bytes left cannot hold is a lie told before any record is read.
    if (count > static_cast<std::uint32_t>(in.GetSize() - in.GetPosition()) / kMinRecordBytes)
        throw Nerovane::FileError(GameTools::VersionedFile::FormatMessage(path));
    HousePlacements placements;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::string layer;
        HousePlacement placement;
        in.ReadString(layer);
        in.ReadString(placement.rect);
        placement.x = ReadPosition(in, path);
        placement.y = ReadPosition(in, path);
        placement.extra1 = Nerovane::ReadValue<std::uint32_t>(in);
        placement.extra2 = Nerovane::ReadValue<std::uint32_t>(in);
        placements.try_emplace(layer, placement);
    }
    file.Close();
    return placements;
}

} // namespace Pastrino
