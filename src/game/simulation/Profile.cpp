/// @file
/// The café's profile fields and their part of the profile file.
#include "game/simulation/Profile.h"

#include "core/BinaryValues.h"
#include "core/FileBinary.h"

#include <algorithm>

namespace Pastrino
{

namespace
{

void WriteList(Nerovane::FileBinary& out, const std::vector<std::string>& list)
{
    Nerovane::WriteValue(out, static_cast<std::uint32_t>(list.size()));
    // The count byte covers the characters and their zero byte; an entry over 254 characters throws the
    // write message, and the save keeps the old file.
    for (const std::string& entry : list)
        out.WriteString(entry + '\0');
}

/// Entries are appended one by one: a count larger than the file ends at the first missing entry's count
/// byte, never in a reservation for the count.
void ReadList(Nerovane::FileBinary& in, std::vector<std::string>& list)
{
    const auto count = Nerovane::ReadValue<std::uint32_t>(in);
    list.clear();
    for (std::uint32_t i = 0; i < count; ++i)
        in.ReadString(list.emplace_back());
}

} // namespace

Profile::Profile(const std::wstring& name, const std::string& folder) : ProfileBase(folder)
{
    Create(name);
}

Profile::Profile(const std::string& fileName, const std::string& folder) : ProfileBase(folder)
{
    Load(fileName);
}

void Profile::Create(const std::wstring& name)
{
    SetNewGameValues();
    ProfileBase::Create(name);
}

void Profile::Load(const std::string& fileName)
{
    ProfileBase::Load(fileName);
    ForgetRunFields();
}

void Profile::Write(Nerovane::FileBinary& out)
{
    ProfileBase::Write(out);
    for (const std::uint32_t value : {flags, days, money})
        Nerovane::WriteValue(out, value);
    Nerovane::WriteValue(out, mood);
    Nerovane::WriteValue(out, tips);
    WriteList(out, upgrades);
    WriteList(out, houseParts);
    Nerovane::WriteValue(out, lastBuildDay);
}

void Profile::Read(Nerovane::FileBinary& in)
{
    ProfileBase::Read(in);
    for (std::uint32_t* value : {&flags, &days, &money})
        *value = Nerovane::ReadValue<std::uint32_t>(in);
    mood = Nerovane::ReadValue<float>(in);
    tips = Nerovane::ReadValue<std::uint32_t>(in);
    ReadList(in, upgrades);
    ReadList(in, houseParts);
    lastBuildDay = Nerovane::ReadValue<std::uint32_t>(in);
}

void Profile::ResetGame()
{
    SetNewGameValues();
    Save();
}

float Profile::GetMood() const
{
    return std::clamp(mood, 0.0f, 1.0f);
}

void Profile::SetMood(float value)
{
    mood = value < 0.0f ? 0.0f : value;
    Save();
}

void Profile::SetNewGameValues()
{
    flags = 0;
    days = 0;
    money = 0;
    mood = 0.5f;
    tips = 0;
    upgrades.clear();
    houseParts.clear();
    lastBuildDay = 0;
    ForgetRunFields();
}

void Profile::ForgetRunFields()
{
    hubValue = 0;
    hubCounter = 0;
    dayFlag = 1;
}

} // namespace Pastrino
