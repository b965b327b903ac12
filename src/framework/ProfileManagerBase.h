/// @file
/// Every player profile of the installation, the current player, and the best
/// time per stage, level and mode over all players. The profiles live in the
/// "profiles" folder of the saved-games folder; "profiles.pmf" beside that
/// folder names the current player and holds the best times ("FLPMF", 100).
///
/// The game derives its manager and supplies the two profile factories. Every
/// change rewrites the list file at once; nothing is written at exit.
#pragma once

#include "tools/VersionedFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Nerovane
{
class FileBinary;
}

namespace GameFramework
{

class GameAudio;
class ProfileBase;

struct BestRecord
{
    std::int32_t stage = 0;
    std::int32_t level = 0;
    /// The player who made the time.
    std::wstring name;
    /// That player's mode.
    std::int32_t mode = 0;
    /// Seconds.
    float time = 0.0f;
};

class ProfileManagerBase
{
public:
    static constexpr const char* kListFileName = "profiles.pmf";

    /// Empty lists and no current profile; the game's factory calls LoadProfiles next. `audio` is not owned.
    ProfileManagerBase(const std::string& folder, GameAudio* audio);
    /// Deletes the profile objects, never their files.
    virtual ~ProfileManagerBase();
    ProfileManagerBase(const ProfileManagerBase&) = delete;
    ProfileManagerBase& operator=(const ProfileManagerBase&) = delete;

    /// The current player's music volume, then sound volume, to the audio player; nothing without a current
    /// profile.
    virtual void ApplyAudioSettings();
    /// Every profile file directly inside the "profiles" folder, then the list file. An unreadable list file
    /// is kept aside, and a fresh one written with firstRun set.
    virtual void LoadProfiles();
    /// The game's profile read from `fileName` in the "profiles" folder; throws Nerovane::Error when it cannot.
    virtual std::unique_ptr<ProfileBase> CreateProfileForLoad(const std::string& fileName) = 0;
    /// The game's new profile for `name`, given its file and saved.
    virtual std::unique_ptr<ProfileBase> CreateProfile(const std::wstring& name) = 0;
    virtual void WriteList(Nerovane::FileBinary& file);
    /// Throws Nerovane::FileError on a short file.
    virtual void ReadList(Nerovane::FileBinary& file);
    /// The audio player's current volumes into the profile, which is saved.
    virtual void StoreAudioSettings(ProfileBase& profile);

    /// The first profile in list order whose lower-cased name equals the lower-cased `name`; null if none.
    ProfileBase* FindProfile(const std::wstring& name) const;
    /// The existing profile of that name, else a new one with the player's volumes, inserted in order; the
    /// list file is saved. The current profile stays.
    ProfileBase* AddProfile(const std::wstring& name);
    /// Deletes the profile's files and object; the first remaining profile becomes current when it was.
    /// Its best times stay.
    void DeleteProfile(const std::wstring& name);
    /// Nothing when another profile has `newName` in any case, or none has `oldName`.
    void RenameProfile(const std::wstring& oldName, const std::wstring& newName);
    /// True when `time` became the best time of its stage, level and mode (the list file is then saved).
    bool UpdateRecord(std::int32_t stage, std::int32_t level, const std::wstring& name, std::int32_t mode,
                      float time);
    /// Writes the list file; never throws and logs nothing. On failure the old file stays as it was.
    void SaveList();

    const std::vector<std::unique_ptr<ProfileBase>>& GetProfiles() const { return profiles; }
    ProfileBase* GetCurrent() const { return current; }
    /// Callers save the list afterwards.
    void SetCurrent(ProfileBase* profile) { current = profile; }
    const std::vector<std::unique_ptr<BestRecord>>& GetRecords() const { return records; }
    const std::string& GetFolder() const { return folder; }
    bool IsFirstRun() const { return firstRun; }
    GameAudio* GetAudio() const { return audio; }

protected:
    /// The saved-games folder + "\" + "profiles.pmf".
    std::string GetListPath() const;

private:
    void LoadProfileFiles();
    void ReadListFile();
    void SortProfiles();

    GameAudio* audio = nullptr;
    GameTools::VersionedFile listFile;
    std::vector<std::unique_ptr<ProfileBase>> profiles;
    ProfileBase* current = nullptr;
    std::vector<std::unique_ptr<BestRecord>> records;
    std::string folder;
    bool firstRun = false;
};

} // namespace GameFramework
