// Profiles: the input is loaded as a profile file through the tests' derived
// profile, from the "profiles" folder of a temporary saved-games folder. A
// profile that loads is saved and loaded again, and must come back the same.
#include "FuzzGameFolder.h"
#include "FuzzTarget.h"

#include "core/Error.h"
#include "formats/ProfileWriter.h"
#include "support/shell/TestProfile.h"

#include <cstdlib>
#include <limits>
#include <string>

namespace
{

bool SameProfile(const TestSupport::TestProfile& a, const TestSupport::TestProfile& b)
{
    if (a.GetName() != b.GetName() || a.GetResults().size() != b.GetResults().size() || a.days != b.days ||
        a.GetScore() != b.GetScore() || a.GetTutorialFlags() != b.GetTutorialFlags())
        return false;
    for (std::size_t i = 0; i < a.GetResults().size(); ++i)
        if (a.GetResults()[i]->level != b.GetResults()[i]->level)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzGameFolder folder("profile", "profiles/input.prf");
    folder.Write(data, size);
    try
    {
        TestSupport::TestProfile loaded("input.prf", "data");
        loaded.Save();
        const TestSupport::TestProfile again("input.prf", "data");
        if (!SameProfile(loaded, again))
            std::abort();
    }
    catch (const Nerovane::Error&)
    {
        // The reader's answer to bad data.
    }
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    const std::vector<std::uint8_t> derived = {7, 0, 0, 0, 1};
    Formats::ProfileRecord plain;
    plain.name = u"Anna";
    plain.extra = derived;
    Formats::ProfileRecord full = plain;
    full.name = u"Zo\x00eb \xd83d\xde00";
    full.results = {{0, 0, 1, 12.5f}, {0, 1, 0, 99.0f}, {1, 2, 3, -1.0f}};
    full.completed = 1;
    full.gameInProgress = 1;
    full.tutorialFlags = 0x10049;
    full.musicVolume = std::numeric_limits<float>::quiet_NaN();
    Formats::ProfileRecord lying = full;
    lying.resultCount = 0x40000000;
    Formats::ProfileRecord unterminated = plain;
    unterminated.nameTerminator = false;
    Formats::ProfileRecord longest = plain;
    longest.name = std::u16string(254, u'x');
    Formats::ProfileRecord empty = plain;
    empty.name.clear();
    empty.nameCount = 0;
    return {Formats::WriteProfile(plain),   Formats::WriteProfile(full),
            Formats::WriteProfile(lying),   Formats::WriteProfile(unterminated),
            Formats::WriteProfile(longest), Formats::WriteProfile(empty)};
}
