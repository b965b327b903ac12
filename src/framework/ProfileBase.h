/// @file
/// A player's saved state: name, volumes, progress and best times, kept in
/// one "PTPRF" file in the "profiles" folder of the saved-games folder. The
/// game derives its profile from this class and appends its own fields
/// behind the volumes through the virtual Write and Read.
///
/// Every change is saved at once (the café day saves on every frame), so a
/// save is safe against interruption, keeps the old file on any failure, and
/// skips the disk entirely when the bytes equal those of the last save.
#pragma once

#include "framework/GameStateRecord.h"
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

class ProfileBase
{
public:
    /// Longest name a file can hold: its count byte includes the terminator.
    static constexpr std::size_t kMaxNameUnits = 254;

    /// Neither creates nor reads a file: the derived constructors call Create or Load next.
    explicit ProfileBase(const std::string& folder);
    /// Abandons any file a failed operation left open.
    virtual ~ProfileBase();
    ProfileBase(const ProfileBase&) = delete;
    ProfileBase& operator=(const ProfileBase&) = delete;

    /// A new game's counters; not saved.
    virtual void Reset();
    /// Reads the profile from its file. Logs the file error and throws Nerovane::Error("") when it cannot.
    virtual void Load(const std::string& fileName);
    /// A new profile under a file name no file has yet, saved at once.
    virtual void Create(const std::wstring& name);
    /// The body: name to gameInProgress, then WriteSettings.
    virtual void Write(Nerovane::FileBinary& file);
    /// The mirror of Write; throws Nerovane::FileError on a short file.
    virtual void Read(Nerovane::FileBinary& file);
    /// Music volume, then sound volume.
    virtual void WriteSettings(Nerovane::FileBinary& file);
    virtual void ReadSettings(Nerovane::FileBinary& file);

    /// Writes the whole profile; never throws and logs nothing. On failure the old file stays as it was.
    void Save();
    /// Sets the trimmed name (at most kMaxNameUnits units) and saves; the file name stays.
    void Rename(const std::wstring& name);
    /// Deletes the profile's file and its companion folder, never anything outside the "profiles" folder.
    void DeleteFiles();
    /// Keeps the smaller time for a known mode, stage and level, else appends the record; saves.
    void AddResult(std::unique_ptr<GameStateRecord> record);
    /// The saved-games folder + "\profiles\" + `file`.
    std::string GetProfilePath(const std::string& file) const;

    const std::string& GetFolder() const { return folder; }
    const std::wstring& GetName() const { return name; }
    const std::string& GetFileName() const { return fileName; }
    const std::string& GetCompanionPath() const { return companionPath; }
    float GetSoundVolume() const { return volumes.sound; }
    float GetMusicVolume() const { return volumes.music; }
    std::int32_t GetMode() const { return mode; }
    std::int32_t GetCarriedValue() const { return carriedValue; }
    std::int32_t GetScore() const { return score; }
    std::int32_t GetStage() const { return stage; }
    std::int32_t GetLevel() const { return level; }
    std::int32_t GetFurthestStage() const { return furthestStage; }
    std::int32_t GetFurthestLevel() const { return furthestLevel; }
    bool IsCompleted() const { return completed; }
    const std::vector<std::unique_ptr<GameStateRecord>>& GetResults() const { return results; }
    std::int32_t GetTutorialFlags() const { return tutorialFlags; }
    bool IsGameInProgress() const { return gameInProgress; }

    /// The game sets these directly and then calls Save.
    void SetCarriedValue(std::int32_t value) { carriedValue = value; }
    void SetScore(std::int32_t value) { score = value; }
    void SetStage(std::int32_t value) { stage = value; }
    void SetLevel(std::int32_t value) { level = value; }
    void SetFurthestStage(std::int32_t value) { furthestStage = value; }
    void SetFurthestLevel(std::int32_t value) { furthestLevel = value; }
    void SetCompleted(bool value) { completed = value; }
    void SetTutorialFlags(std::int32_t value) { tutorialFlags = value; }
    void SetGameInProgress(bool value) { gameInProgress = value; }
    void SetMusicVolume(float value) { volumes.music = value; }
    void SetSoundVolume(float value) { volumes.sound = value; }

private:
    struct Volumes
    {
        float sound = 1.0f;
        float music = 1.0f;
    };

    std::string ChooseFileName(const std::string& base) const;
    std::string FindFreeCandidate(const std::string& base) const;
    /// True when the body just written equals the last successful save of the same file.
    bool IsUnchanged(Nerovane::FileBinary& written) const;
    void RememberSaved();
    void SetFileName(const std::string& file);
    bool LiesInsideProfiles(const std::string& path) const;

    GameTools::VersionedFile file;
    std::string folder;
    std::wstring name;
    std::string fileName;
    std::string companionPath;
    Volumes volumes;
    std::int32_t mode = 0;
    std::int32_t carriedValue = 0;
    std::int32_t score = 0;
    std::int32_t stage = 0;
    std::int32_t level = 0;
    std::int32_t furthestStage = 0;
    std::int32_t furthestLevel = 0;
    bool completed = false;
    std::vector<std::unique_ptr<GameStateRecord>> results;
    std::int32_t tutorialFlags = 0;
    bool gameInProgress = false;
    /// The body of the last successful save and its path: an equal save is skipped.
    std::vector<std::uint8_t> savedBody;
    std::string savedPath;
};

} // namespace GameFramework
