/// @file
/// Profile files: creating, reading, saving and deleting them.
#include "framework/ProfileBase.h"

#include "core/BinaryValues.h"
#include "core/Error.h"
#include "core/FileBinary.h"
#include "core/FileManager.h"
#include "core/FilePaths.h"
#include "core/MessageManager.h"
#include "core/Random.h"
#include "core/StringUtils.h"
#include "platform/PathLayer.h"

#include <algorithm>
#include <cstdio>

namespace GameFramework
{

namespace
{

constexpr const char* kMagic = "PTPRF";
constexpr std::int32_t kVersion = 108;
constexpr std::size_t kHeaderSize = 13;
/// Candidates tried per base text; the file name is base text, '_' and digits up to this length.
constexpr int kCandidates = 1024;
constexpr std::size_t kNameLength = 16;
constexpr const char* kExtension = ".prf";
/// Longest path the file calls take.
constexpr std::size_t kMaxPathLength = Platform::PathLayer::kMaxPath - 1;

bool IsHighSurrogate(wchar_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

/// Trimmed, and cut to what a file can hold without splitting a surrogate pair.
std::wstring StorableName(const std::wstring& given)
{
    std::wstring text = Nerovane::Trim(given);
    if (text.size() <= ProfileBase::kMaxNameUnits)
        return text;
    std::size_t length = ProfileBase::kMaxNameUnits;
    if (IsHighSurrogate(text[length - 1]))
        --length;
    text.resize(length);
    return text;
}

/// The lower-cased letters a to z of the name's narrow form, in order.
std::string BaseText(const std::wstring& name)
{
    std::string narrow = Nerovane::ToNarrow(name);
    Nerovane::ToLowerInPlace(narrow);
    std::string base;
    std::copy_if(narrow.begin(), narrow.end(), std::back_inserter(base),
                 [](char c) { return c >= 'a' && c <= 'z'; });
    return base;
}

std::string Candidate(const std::string& base)
{
    std::string candidate = base;
    if (candidate.size() < kNameLength - 1)
    {
        candidate.push_back('_');
        while (candidate.size() < kNameLength)
            candidate.push_back(static_cast<char>('0' + Nerovane::Random(10)));
    }
    return candidate + kExtension;
}

bool Exists(const std::string& path)
{
    const Nerovane::FileManager* files = Nerovane::FileManager::Get();
    return files != nullptr ? files->FileExists(path) : Nerovane::FileExistsOnDisk(path);
}

/// The bytes a written file holds after its header so far, read back from its temporary file.
std::vector<std::uint8_t> WrittenBody(Nerovane::FileBinary& written, const std::string& path)
{
    if (std::fflush(written.GetStream()) != 0)
        throw Nerovane::FileError(Nerovane::WriteErrorMessage(0, path));
    const auto reader = Nerovane::FileManager::Get()->OpenFile(path + ".tmp", false, 0);
    const auto length = static_cast<std::uint32_t>(written.GetPosition());
    if (length < kHeaderSize || static_cast<std::uint32_t>(reader->GetSize()) != length)
        throw Nerovane::FileError(Nerovane::ReadErrorMessage(length, path));
    std::vector<std::uint8_t> body(length - kHeaderSize);
    reader->Seek(static_cast<std::int32_t>(kHeaderSize), Nerovane::FileBinary::FromStart);
    reader->Read(static_cast<std::uint32_t>(body.size()), body.data());
    return body;
}

/// Whatever leaves an operation (a caught file error or anything else a derived profile throws), the file
/// it opened is given up, never completed later by the next Open.
class AbandonOnExit
{
public:
    explicit AbandonOnExit(GameTools::VersionedFile& givenFile) : file(givenFile) {}
    ~AbandonOnExit() { file.Abandon(); }
    AbandonOnExit(const AbandonOnExit&) = delete;
    AbandonOnExit& operator=(const AbandonOnExit&) = delete;

private:
    GameTools::VersionedFile& file;
};

} // namespace

ProfileBase::ProfileBase(const std::string& givenFolder) : file(kMagic, kVersion), folder(givenFolder) {}

ProfileBase::~ProfileBase()
{
    file.Abandon();
}

void ProfileBase::Reset()
{
    carriedValue = 3;
    score = 0;
}

void ProfileBase::Load(const std::string& givenFileName)
{
    SetFileName(givenFileName);
    const AbandonOnExit guard(file);
    try
    {
        file.Open(GameTools::VersionedFile::Reading, GetProfilePath(fileName));
        Read(*file.GetFile());
        file.Close();
    }
    catch (const Nerovane::FileError& error)
    {
        if (Nerovane::MessageManager::Get() != nullptr)
            Nerovane::MessageManager::Get()->LogError(error.message);
        results.clear();
        throw Nerovane::Error("");
    }
}

void ProfileBase::Create(const std::wstring& givenName)
{
    name = StorableName(givenName);
    volumes = Volumes{};
    mode = 0;
    stage = level = furthestStage = furthestLevel = 0;
    completed = false;
    gameInProgress = false;
    Reset();
    SetFileName(ChooseFileName(BaseText(name)));
    Save();
}

void ProfileBase::Write(Nerovane::FileBinary& out)
{
    out.WriteWString(name);
    for (const std::int32_t value : {mode, carriedValue, score, stage, level, furthestStage, furthestLevel})
        Nerovane::WriteValue(out, value);
    Nerovane::WriteValue<std::uint8_t>(out, completed ? 1 : 0);
    Nerovane::WriteValue(out, static_cast<std::uint32_t>(results.size()));
    for (const auto& result : results)
    {
        Nerovane::WriteValue(out, result->mode);
        Nerovane::WriteValue(out, result->stage);
        Nerovane::WriteValue(out, result->level);
        Nerovane::WriteValue(out, result->time);
    }
    Nerovane::WriteValue(out, tutorialFlags);
    Nerovane::WriteValue<std::uint8_t>(out, gameInProgress ? 1 : 0);
    WriteSettings(out);
}

void ProfileBase::Read(Nerovane::FileBinary& in)
{
    in.ReadWString(name);
    for (std::int32_t* value : {&mode, &carriedValue, &score, &stage, &level, &furthestStage, &furthestLevel})
        *value = Nerovane::ReadValue<std::int32_t>(in);
    completed = Nerovane::ReadValue<std::uint8_t>(in) != 0;
    const auto count = Nerovane::ReadValue<std::uint32_t>(in);
    results.clear();
    // Appended one by one: a lying count ends at the file's end, never in a huge reservation.
    for (std::uint32_t i = 0; i < count; ++i)
    {
        GameStateRecord& result = *results.emplace_back(std::make_unique<GameStateRecord>());
        result.mode = Nerovane::ReadValue<std::int32_t>(in);
        result.stage = Nerovane::ReadValue<std::int32_t>(in);
        result.level = Nerovane::ReadValue<std::int32_t>(in);
        result.time = Nerovane::ReadValue<float>(in);
    }
    tutorialFlags = Nerovane::ReadValue<std::int32_t>(in);
    gameInProgress = Nerovane::ReadValue<std::uint8_t>(in) != 0;
    ReadSettings(in);
}

void ProfileBase::WriteSettings(Nerovane::FileBinary& out)
{
    Nerovane::WriteValue(out, volumes.music);
    Nerovane::WriteValue(out, volumes.sound);
}

void ProfileBase::ReadSettings(Nerovane::FileBinary& in)
{
    volumes.music = Nerovane::ReadValue<float>(in);
    volumes.sound = Nerovane::ReadValue<float>(in);
}

void ProfileBase::Save()
{
    const std::string path = GetProfilePath(fileName);
    const AbandonOnExit guard(file);
    try
    {
        file.Open(GameTools::VersionedFile::Writing, path);
        Write(*file.GetFile());
        std::vector<std::uint8_t> body;
        try
        {
            body = WrittenBody(*file.GetFile(), path);
        }
        catch (const Nerovane::FileError&)
        {
            // Unknown bytes: commit them and compare nothing next time.
            savedPath.clear();
        }
        if (!body.empty() && path == savedPath && body == savedBody && Exists(path))
            return;
        savedPath.clear();
        file.Close();
        savedBody = std::move(body);
        savedPath = savedBody.empty() ? std::string() : path;
    }
    catch (const Nerovane::FileError&)
    {
        // A failed save is dropped: the old file stays and the next change saves again.
    }
}

void ProfileBase::Rename(const std::wstring& givenName)
{
    name = StorableName(givenName);
    Save();
}

void ProfileBase::DeleteFiles()
{
    savedPath.clear();
    for (const std::string& path : {GetProfilePath(fileName), companionPath})
    {
        if (LiesInsideProfiles(path))
            Nerovane::DeleteDirectory(path);
    }
}

void ProfileBase::AddResult(std::unique_ptr<GameStateRecord> record)
{
    const auto same = std::find_if(results.begin(), results.end(),
                                   [&](const auto& stored) {
                                       return stored->mode == record->mode &&
                                              stored->stage == record->stage &&
                                              stored->level == record->level;
                                   });
    if (same != results.end())
        (*same)->time = std::min((*same)->time, record->time);
    else
        results.push_back(std::move(record));
    Save();
}

std::string ProfileBase::GetProfilePath(const std::string& givenFile) const
{
    return folder + "\\profiles\\" + givenFile;
}

std::string ProfileBase::ChooseFileName(const std::string& letters) const
{
    // A long name must not make a path the file calls refuse (its temporary file included): such a
    // profile could never be saved.
    const std::size_t used = GetProfilePath(kExtension).size() + std::string(".tmp").size();
    const std::size_t room = used < kMaxPathLength ? kMaxPathLength - used : 0;
    const std::string base = letters.substr(0, std::max(room, kNameLength));
    std::string chosen = FindFreeCandidate(base);
    // A long base text has a single candidate: make room for digits until a name is free.
    for (std::size_t letters = std::min(base.size(), kNameLength - 2); chosen.empty(); --letters)
    {
        chosen = FindFreeCandidate(base.substr(0, letters));
        if (letters == 0 && chosen.empty())
            throw Nerovane::Error("(ProfileBase::Create): no free profile file name");
    }
    return chosen;
}

std::string ProfileBase::FindFreeCandidate(const std::string& base) const
{
    for (int i = 0; i < kCandidates; ++i)
    {
        const std::string candidate = Candidate(base);
        if (!Exists(GetProfilePath(candidate)))
            return candidate;
    }
    return {};
}

void ProfileBase::SetFileName(const std::string& givenFile)
{
    fileName = givenFile;
    std::string stem = givenFile;
    if (const std::size_t dot = stem.rfind('.'); dot != std::string::npos)
        stem.erase(dot);
    companionPath = GetProfilePath(stem);
}

bool ProfileBase::LiesInsideProfiles(const std::string& path) const
{
    // "." and ".." fold before the disk is asked: a companion named "." or ".." would be a folder above.
    const auto folded = Platform::PathLayer::Normalize(path);
    const auto profiles = Platform::PathLayer::Normalize(folder + "\\profiles");
    if (!folded || !profiles || profiles->empty())
        return false;
    const std::string inside = *profiles + "/";
    return folded->size() > inside.size() && folded->compare(0, inside.size(), inside) == 0 &&
           folded->find('/', inside.size()) == std::string::npos;
}

} // namespace GameFramework
