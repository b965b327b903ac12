/// @file
/// The tests' derived profile.
#include "support/shell/TestProfile.h"

#include "core/BinaryValues.h"

namespace TestSupport
{

// Records the name of each overridden step in calls, then hands over to ProfileBase. Both
// constructors start their work in the body, when calls, days and flag are initialised and the
// overrides are already in force.
TestProfile::TestProfile(const std::wstring& name, const std::string& folder) : ProfileBase(folder)
{
    Create(name);
}

TestProfile::TestProfile(const std::string& fileName, const std::string& folder) : ProfileBase(folder)
{
    Load(fileName);
}

void TestProfile::Reset()
{
    calls.push_back("Reset");
    ProfileBase::Reset();
}

void TestProfile::Write(Nerovane::FileBinary& file)
{
    calls.push_back("Write");
    ProfileBase::Write(file);
    Nerovane::WriteValue(file, days);
    Nerovane::WriteValue(file, flag);
}

void TestProfile::Read(Nerovane::FileBinary& file)
{
    calls.push_back("Read");
    ProfileBase::Read(file);
    // Mirrors Write: a 32-bit days, then an 8-bit flag, after the base's own data; another order
    // would misread both.
    days = Nerovane::ReadValue<std::int32_t>(file);
    flag = Nerovane::ReadValue<std::uint8_t>(file);
}

void TestProfile::WriteSettings(Nerovane::FileBinary& file)
{
    calls.push_back("WriteSettings");
    ProfileBase::WriteSettings(file);
}

void TestProfile::ReadSettings(Nerovane::FileBinary& file)
{
    calls.push_back("ReadSettings");
    ProfileBase::ReadSettings(file);
}

} // namespace TestSupport
