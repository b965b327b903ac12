// The house upgrades file: the input is "data\house\house_upgrades.hsu", read as
// the house background reads it. Either it is refused with a file error or every
// placement it keeps has a finite position, and no more placements than records
// the input can hold.
#include "FuzzGameFolder.h"
#include "FuzzTarget.h"

#include "core/Error.h"
#include "formats/HouseUpgradesWriter.h"
#include "game/screens/HousePlacement.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzGameFolder folder("house_upgrades", "house/house_upgrades.hsu");
    folder.Write(data, size);
    try
    {
        const Pastrino::HousePlacements placements = Pastrino::ReadHousePlacements("data\\house\\house_upgrades.hsu");
        if (placements.size() * Formats::kHousePlacementMinBytes > size)
            std::abort();
        for (const auto& [layer, placement] : placements)
            if (!std::isfinite(placement.x) || !std::isfinite(placement.y))
                std::abort();
    }
    catch (const Nerovane::FileError&)
    {
        // The background's answer: the fatal message with this text.
    }
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    using Formats::HousePlacementRecord;
    using Formats::HouseUpgradesRecord;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::string longest(255, 'u');
    HouseUpgradesRecord house{{{"house_base", "house_base", 253.0f, 122.0f},
                               {"upgrade_walls", "upgrade_walls", 270.0f, 144.0f, 1, 2},
                               {"upgrade_roof", "Upgrade_Roof", 248.0f, 286.0f},
                               {"upgrade_walls", "upgrade_door", 0.0f, 0.0f}}};
    HouseUpgradesRecord lying = house;
    lying.recordCount = 0xFFFFFFFFu;
    HouseUpgradesRecord oneMore{std::vector<HousePlacementRecord>(3)};
    oneMore.recordCount = 4;
    HouseUpgradesRecord cut = house;
    cut.truncatedTo = 40;
    cut.sizeField = 40;
    HouseUpgradesRecord wrongVersion = house;
    wrongVersion.version = 101;
    return {
        Formats::WriteHouseUpgrades(house),
        Formats::WriteHouseUpgrades({{{"", "", 0.0f, 0.0f}, {longest, longest, -1.0f, 1e30f}}}),
        Formats::WriteHouseUpgrades({{{"upgrade_pool", "upgrade_pool", nan, 0.0f}}}),
        Formats::WriteHouseUpgrades({}),
        Formats::WriteHouseUpgrades(lying),
        Formats::WriteHouseUpgrades(oneMore),
        Formats::WriteHouseUpgrades(cut),
        Formats::WriteHouseUpgrades(wrongVersion),
    };
}
