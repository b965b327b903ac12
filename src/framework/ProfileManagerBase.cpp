/// @file
/// The profile list: loading the profiles and the list file, keeping them in
/// order, and the best-time table.
#include "framework/ProfileManagerBase.h"

#include "core/BinaryValues.h"
#include "core/Error.h"
#include "core/FileBinary.h"
#include "core/FileManager.h"
#include "core/FilePaths.h"
#include "core/StringUtils.h"
#include "framework/GameAudio.h"
#include "framework/ProfileBase.h"
#include "tools/UnreadableFile.h"

#include <algorithm>
#include <set>

namespace GameFramework
{

namespace
{

constexpr const char* kMagic = "FLPMF";
constexpr std::int32_t kVersion = 100;

// Folds case the same way as FindProfile, so DeleteProfile removes the same profile that a lookup
// by that name returns.
bool SameName(const std::wstring& a, const std::wstring& b)
{
    return Nerovane::ToLowerW(a) == Nerovane::ToLowerW(b);
}

} // namespace

ProfileManagerBase::ProfileManagerBase(const std::string& givenFolder, GameAudio* givenAudio)
    : audio(givenAudio), listFile(kMagic, kVersion), folder(givenFolder)
{
}

ProfileManagerBase::~ProfileManagerBase()
{
    // A list file still open, for instance after an exception other than FileError, is given up
    // here instead of being completed.
    listFile.Abandon();
}

void ProfileManagerBase::ApplyAudioSettings()
{
    // The manager also works without an audio player; the volumes then stay in the profiles only.
    if (current == nullptr || audio == nullptr)
        return;
    audio->SetMusicVolume(current->GetMusicVolume());
    audio->SetSoundVolume(current->GetSoundVolume());
}

void ProfileManagerBase::LoadProfiles()
{
    // The order matters: ReadList turns the stored current name into a pointer through
    // FindProfile, so the profiles must be loaded and sorted before the list file is read.
    LoadProfileFiles();
    SortProfiles();
    ReadListFile();
    // Reached when the list held an empty name, a name no loaded profile has, or could not be
    // read. The first profile in sort order takes over and is stored at once.
    if (current == nullptr && !profiles.empty())
    {
        current = profiles.front().get();
        SaveList();
    }
}

void ProfileManagerBase::LoadProfileFiles()
{
    const Nerovane::FileManager* files = Nerovane::FileManager::Get();
    if (files == nullptr)
        return;
    const std::string profilesFolder = folder + "\\profiles";
    std::vector<std::string> listed;
    files->ListFiles("*.prf", listed, profilesFolder);
    // The listing also descends into folders named like profiles: only files directly inside the folder
    // are profiles, each file name once, so no file is loaded under another's name or twice.
    // Loose files come with the folder made absolute against the file manager's base folder.
    const std::string inside = Nerovane::ToLower(profilesFolder);
    // A folder with a colon is taken as already absolute, so both spellings are the same.
    // Otherwise the base folder goes in front: base "C:\Game" and folder "save" give
    // "c:\game\save\profiles".
    const std::string insideOnDisk = profilesFolder.find(':') == std::string::npos
                                         ? Nerovane::ToLower(files->GetBaseFolder() + "\\" + profilesFolder)
                                         : inside;
    std::set<std::string> seen;
    for (const std::string& entry : listed)
    {
        const std::string fileName = Nerovane::GetFileName(entry);
        const std::string directory = Nerovane::ToLower(Nerovane::GetFileDirectory(entry));
        // The folder test comes first and short-circuits, so a file in a subfolder never claims
        // its name in seen and cannot hide the real one. Names are lower-cased: of "Anna.prf" and
        // "anna.prf" only the first listed is loaded.
        if ((directory != inside && directory != insideOnDisk) || !seen.insert(Nerovane::ToLower(fileName)).second)
            continue;
        try
        {
            if (std::unique_ptr<ProfileBase> profile = CreateProfileForLoad(fileName))
                profiles.push_back(std::move(profile));
        }
        catch (const Nerovane::Error&)
        {
            // Logged by the profile; the others still load.
        }
    }
}

void ProfileManagerBase::ReadListFile()
{
    const std::string path = GetListPath();
    try
    {
        listFile.Open(GameTools::VersionedFile::Reading, path);
        ReadList(*listFile.GetFile());
        listFile.Close();
    }
    catch (const Nerovane::FileError&)
    {
        // Must come before SaveList below, which opens the same listFile object for writing.
        listFile.Abandon();
        firstRun = true;
        // ReadList may have set the current profile and some records before it failed, so both are
        // reset rather than kept half read.
        current = nullptr;
        records.clear();
        // With no current profile and no records left, this writes an empty name and a count of 0.
        if (GameTools::KeepUnreadableFile(path))
            SaveList();
    }
}

void ProfileManagerBase::ReadList(Nerovane::FileBinary& in)
{
    std::wstring currentName;
    in.ReadWString(currentName);
    // An empty name is what WriteList stores when there is no current profile. A name without a
    // matching profile gives null, which LoadProfiles then replaces.
    if (!currentName.empty())
        current = FindProfile(currentName);
    const auto count = Nerovane::ReadValue<std::uint32_t>(in);
    // Appended one by one: a lying count ends at the file's end, never in a huge reservation.
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // The record joins the list before its fields are read. A file that ends inside it leaves
        // it half filled, and ReadListFile then clears the whole list.
        BestRecord& record = *records.emplace_back(std::make_unique<BestRecord>());
        record.stage = Nerovane::ReadValue<std::int32_t>(in);
        record.level = Nerovane::ReadValue<std::int32_t>(in);
        in.ReadWString(record.name);
        record.mode = Nerovane::ReadValue<std::int32_t>(in);
        record.time = Nerovane::ReadValue<float>(in);
    }
}

// The field order and types must match ReadList exactly, since nothing in the body marks where a
// field begins.
void ProfileManagerBase::WriteList(Nerovane::FileBinary& out)
{
    // The current player is stored by name, not by position, because positions shift whenever
    // profiles are sorted, added or deleted.
    out.WriteWString(current != nullptr ? current->GetName() : std::wstring());
    Nerovane::WriteValue(out, static_cast<std::uint32_t>(records.size()));
    for (const auto& record : records)
    {
        Nerovane::WriteValue(out, record->stage);
        Nerovane::WriteValue(out, record->level);
        out.WriteWString(record->name);
        Nerovane::WriteValue(out, record->mode);
        Nerovane::WriteValue(out, record->time);
    }
}

void ProfileManagerBase::StoreAudioSettings(ProfileBase& profile)
{
    // Without an audio player the profile keeps its own volumes, but it is still saved.
    if (audio != nullptr)
    {
        profile.SetMusicVolume(audio->GetMusicVolume());
        profile.SetSoundVolume(audio->GetSoundVolume());
    }
    profile.Save();
}

ProfileBase* ProfileManagerBase::FindProfile(const std::wstring& name) const
{
    const std::wstring key = Nerovane::ToLowerW(name);
    const auto found = std::find_if(profiles.begin(), profiles.end(), [&](const auto& profile) {
        return Nerovane::ToLowerW(profile->GetName()) == key;
    });
    return found != profiles.end() ? found->get() : nullptr;
}

ProfileBase* ProfileManagerBase::AddProfile(const std::wstring& name)
{
    // An existing profile is returned untouched: its volumes are not overwritten and nothing is
    // saved.
    if (ProfileBase* existing = FindProfile(name))
        return existing;
    std::unique_ptr<ProfileBase> created = CreateProfile(name);
    if (!created)
        return nullptr;
    // ProfileBase::Create puts both volumes back to 1.0, so the player's volumes have to be stored
    // after creation.
    StoreAudioSettings(*created);
    // The pointer stays valid through the sort below, which moves the owning pointers and not the
    // profiles themselves.
    ProfileBase* added = profiles.emplace_back(std::move(created)).get();
    SortProfiles();
    SaveList();
    return added;
}

void ProfileManagerBase::DeleteProfile(const std::wstring& name)
{
    const auto found = std::find_if(profiles.begin(), profiles.end(),
                                    [&](const auto& profile) { return SameName(profile->GetName(), name); });
    if (found == profiles.end())
        return;
    (*found)->DeleteFiles();
    // Compared before the erase, which destroys the profile and would leave current dangling.
    const bool wasCurrent = found->get() == current;
    profiles.erase(found);
    // With A, B and C in the list and B current, deleting B makes A current; deleting the last
    // profile leaves null.
    if (wasCurrent)
        current = profiles.empty() ? nullptr : profiles.front().get();
    SaveList();
}

void ProfileManagerBase::RenameProfile(const std::wstring& oldName, const std::wstring& newName)
{
    if (FindProfile(newName) != nullptr)
        return;
    ProfileBase* profile = FindProfile(oldName);
    if (profile == nullptr)
        return;
    profile->Rename(newName);
    // The new name can change the profile's place in the order.
    SortProfiles();
    // The list file holds the current player's name, so without this a renamed current player
    // would not be found at the next load.
    SaveList();
}

bool ProfileManagerBase::UpdateRecord(std::int32_t stage, std::int32_t level, const std::wstring& name,
                                      std::int32_t mode, float time)
{
    const auto found = std::find_if(records.begin(), records.end(), [&](const auto& record) {
        return record->stage == stage && record->level == level && record->mode == mode;
    });
    if (found != records.end())
    {
        // A tie keeps the earlier holder: against a stored 50.0, a time of 49.5 replaces name and
        // time, while 50.0 returns false. A NaN time fails the comparison too.
        if (!(time < (*found)->time))
            return false;
        (*found)->name = name;
        (*found)->time = time;
    }
    else
        records.push_back(std::make_unique<BestRecord>(BestRecord{stage, level, name, mode, time}));
    SaveList();
    return true;
}

void ProfileManagerBase::SaveList()
{
    try
    {
        listFile.Open(GameTools::VersionedFile::Writing, GetListPath());
        WriteList(*listFile.GetFile());
        listFile.Close();
    }
    catch (const Nerovane::FileError&)
    {
        // Given up silently: the old file stays and the next change writes everything again.
        listFile.Abandon();
    }
}

std::string ProfileManagerBase::GetListPath() const
{
    return folder + "\\" + kListFileName;
}

void ProfileManagerBase::SortProfiles()
{
    // Stable: names equal after lower-casing keep their relative order.
    std::stable_sort(profiles.begin(), profiles.end(), [](const auto& a, const auto& b) {
        // Lower-cased like the lookups, so "anna" and "Bert" sort by letter and not by case.
        return Nerovane::ToLowerW(a->GetName()) < Nerovane::ToLowerW(b->GetName());
    });
}

} // namespace GameFramework
