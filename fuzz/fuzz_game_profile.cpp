// The café's profiles: the input is a profile file in the "profiles" folder of a
// temporary saved-games folder, loaded by the café's profile manager with every
// other profile there. A profile that loads is saved and loaded again, and must
// come back the same.
#include "FuzzGameFolder.h"
#include "FuzzTarget.h"

#include "core/Error.h"
#include "formats/ProfileWriter.h"
#include "game/simulation/Profile.h"
#include "game/simulation/ProfileManager.h"

#include <bit>
#include <cstdlib>
#include <limits>

namespace
{

bool SameProfile(const Pastrino::Profile& a, const Pastrino::Profile& b)
{
    return a.GetName() == b.GetName() && a.GetFlags() == b.GetFlags() && a.GetDays() == b.GetDays() &&
           a.GetMoney() == b.GetMoney() &&
           std::bit_cast<std::uint32_t>(a.GetStoredMood()) ==
               std::bit_cast<std::uint32_t>(b.GetStoredMood()) &&
           a.GetTips() == b.GetTips() && a.GetUpgrades() == b.GetUpgrades() &&
           a.GetHouseParts() == b.GetHouseParts() && a.GetLastBuildDay() == b.GetLastBuildDay();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzGameFolder folder("game_profile", "profiles/input.prf");
    folder.Write(data, size);
    try
    {
        Pastrino::ProfileManager manager("data", nullptr);
        manager.LoadProfiles();
        if (manager.GetProfiles().size() > 1)
            std::abort();
        if (manager.GetProfiles().empty())
            return 0;
        auto& loaded = dynamic_cast<Pastrino::Profile&>(*manager.GetProfiles().front());
        loaded.Save();
        const Pastrino::Profile again("input.prf", "data");
        if (!SameProfile(loaded, again) || again.GetDayFlag() != 1 || again.GetHubValue() != 0)
            std::abort();
    }
    catch (const Nerovane::Error&)
    {
        // Only the reload of a file the manager had read may fail here: the save that would change it may
        // itself have been refused, never the read of what it wrote.
        std::abort();
    }
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    Formats::ProfileRecord plain;
    plain.name = u"Anna";
    plain.extra = Formats::WriteProfileGamePart({});
    Formats::ProfileRecord full = plain;
    full.results = {{0, 0, 1, 12.5f}, {0, 1, 0, 99.0f}};
    full.extra = Formats::WriteProfileGamePart({0x80000003u,
                                                41,
                                                123456,
                                                std::numeric_limits<float>::quiet_NaN(),
                                                77,
                                                {{"espresso_02"}, {"oven"}, {std::string("a\0b", 3)}},
                                                std::nullopt,
                                                {{"roof"}, {"gate", std::nullopt, false}, {"", 0, false}},
                                                std::nullopt,
                                                40});
    Formats::ProfileRecord lying = plain;
    lying.extra =
        Formats::WriteProfileGamePart({1, 2, 3, 0.5f, 4, {{"oven"}}, 0x40000000u, {}, std::nullopt, 5});
    Formats::ProfileRecord longest = plain;
    longest.extra = Formats::WriteProfileGamePart(
        {0,
         0,
         0,
         1.7f,
         0,
         {{std::string(254, 'u')}, {std::string(255, 'v'), std::nullopt, false}},
         std::nullopt,
         {},
         std::nullopt,
         0});
    return {Formats::WriteProfile(plain), Formats::WriteProfile(full), Formats::WriteProfile(lying),
            Formats::WriteProfile(longest)};
}
