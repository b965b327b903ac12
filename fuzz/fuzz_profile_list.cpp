// Profile lists: the input is the "profiles.pmf" of a temporary saved-games
// folder that also holds two profiles, loaded through the tests' manager. A
// list that loads is saved and loaded again and must come back the same; an
// unreadable one is kept aside, byte for byte, and replaced by a fresh list.
#include "FuzzGameFolder.h"
#include "FuzzTarget.h"

#include "formats/ProfileListWriter.h"
#include "formats/ProfileWriter.h"
#include "framework/ProfileBase.h"
#include "support/shell/TestProfileManager.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

namespace
{

void WriteProfile(const std::filesystem::path& path, const std::u16string& name)
{
    Formats::ProfileRecord record;
    record.name = name;
    record.extra = {7, 0, 0, 0, 1};
    const auto bytes = Formats::WriteProfile(record);
    // The stream is a temporary, so the file is flushed and closed by the end of this statement.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty string, so a missing file compares equal only to
// empty input.
std::string Contents(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool SameLists(const GameFramework::ProfileManagerBase& a, const GameFramework::ProfileManagerBase& b)
{
    // Sizes and null state are settled first; the dereferences and the indexing into b below rely
    // on it.
    if (a.GetRecords().size() != b.GetRecords().size() || (a.GetCurrent() == nullptr) != (b.GetCurrent() == nullptr))
        return false;
    if (a.GetCurrent() != nullptr && a.GetCurrent()->GetName() != b.GetCurrent()->GetName())
        return false;
    for (std::size_t i = 0; i < a.GetRecords().size(); ++i)
        if (a.GetRecords()[i]->name != b.GetRecords()[i]->name || a.GetRecords()[i]->stage != b.GetRecords()[i]->stage)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzGameFolder folder("profile-list", "profiles.pmf");
    // Runs once, on the first call, after the folder above exists. The two profiles written here
    // are the two that each later run expects to find.
    static const bool profilesWritten = [] {
        std::filesystem::create_directories(folder.DataFolder() / "profiles");
        WriteProfile(folder.DataFolder() / "profiles" / "anna.prf", u"Anna");
        WriteProfile(folder.DataFolder() / "profiles" / "ben.prf", u"Ben");
        return true;
    }();
    (void)profilesWritten;
    const std::filesystem::path backup = folder.DataFolder() / "profiles.pmf.bad";
    // A backup left by an earlier input would otherwise be compared with this one's bytes.
    std::filesystem::remove(backup);
    folder.Write(data, size);
    const std::string saves = folder.BaseFolder() + "\\data";
    TestSupport::TestProfileManager loaded(saves, nullptr);
    loaded.LoadProfiles();
    // Holds for every input: a list that is damaged or names other profiles must still leave both
    // profiles found and one of them current.
    if (loaded.GetProfiles().size() != 2 || loaded.GetCurrent() == nullptr)
        std::abort();
    // A first run means the list was not accepted, so the backup must hold the input unchanged.
    // When the list was accepted the backup is not looked at.
    if (loaded.IsFirstRun() && Contents(backup) != std::string(reinterpret_cast<const char*>(data), size))
        std::abort();
    loaded.SaveList();
    TestSupport::TestProfileManager again(saves, nullptr);
    again.LoadProfiles();
    // Even after a first run the list just saved must load as an ordinary one, with the same
    // current profile and the same names and stages in the same order.
    if (again.IsFirstRun() || !SameLists(loaded, again))
        std::abort();
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    const Formats::ProfileListRecord empty;
    Formats::ProfileListRecord plain;
    plain.current.text = u"Ben";
    plain.records = {{0, 0, {u"Anna"}, 0, 12.5f}, {1, 2, {u"Gone"}, 1, 3.0f}};
    // Names a current profile that is not in the folder, and adds a record with negative numbers,
    // the largest 32-bit signed value, a surrogate pair and a NaN.
    Formats::ProfileListRecord absurd = plain;
    absurd.current.text = u"Vanished";
    absurd.records.push_back({-5, 0x7FFFFFFF, {u"Zo\x00eb \xd83d\xde00"}, -1,
                              std::numeric_limits<float>::quiet_NaN()});
    // The count is set to 1073741824 while only two records follow.
    Formats::ProfileListRecord lying = plain;
    lying.recordCount = 0x40000000;
    Formats::ProfileListRecord unterminated = plain;
    unterminated.records[1].name = {u"Gone", 255, false};
    Formats::ProfileListRecord longest = plain;
    longest.records[0].name.text = std::u16string(254, u'x');
    return {Formats::WriteProfileList(empty),      Formats::WriteProfileList(plain),
            Formats::WriteProfileList(absurd),  Formats::WriteProfileList(lying),
            Formats::WriteProfileList(unterminated), Formats::WriteProfileList(longest)};
}
