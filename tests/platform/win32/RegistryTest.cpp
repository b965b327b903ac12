/*
 * Checks the registry model from three sides: the parser for assignments given as text, the Win32
 * calls that read it, and the configuration that fills it when a session starts. The API tests put
 * values straight into the model of a headless session and read them back through the Reg
 * functions, so both must see the same store. Handles opened there are closed in the test that
 * opened them.
 */
#include "platform/RegistryModel.h"
#include "platform/FailureInjection.h"
#include "platform/win32/Advapi32.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using Platform::RegistryRoot;

namespace
{

// For a line that must be refused, the fields after `valid` are left out and become zero or null,
// so they may be read only when `valid` is true.
struct AssignmentCase
{
    const char* text;
    bool valid;
    RegistryRoot root;
    const char* key;
    const char* name;
    const char* value;
};

class RegistryAssignmentText : public testing::TestWithParam<AssignmentCase>
{
};

TEST_P(RegistryAssignmentText, ParsesRootKeyNameAndText)
{
    const AssignmentCase& c = GetParam();
    const auto parsed = Platform::ParseRegistryAssignment(c.text);
    ASSERT_EQ(parsed.has_value(), c.valid) << c.text;
    if (!c.valid)
        return;
    EXPECT_EQ(parsed->root, c.root);
    EXPECT_EQ(parsed->key, c.key);
    EXPECT_EQ(parsed->name, c.name);
    EXPECT_EQ(parsed->text, c.value);
}

// The value begins after the first equals sign, so "Language=ru=x" gives "ru=x"; the name is what
// follows the last backslash before it. Key and value may be empty, the name may not. Refused are
// an unknown root, a missing equals sign, an empty name and a line without a root.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryAssignmentText,
    testing::Values(
        AssignmentCase{"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vantor Games\\Pastrino\\Version=205", true,
                       RegistryRoot::LocalMachine, "SOFTWARE\\Vantor Games\\Pastrino", "Version", "205"},
        AssignmentCase{"hkcu\\SOFTWARE\\P\\Language=ru=x", true, RegistryRoot::CurrentUser, "SOFTWARE\\P", "Language",
                       "ru=x"},
        AssignmentCase{"HKCR\\Name=", true, RegistryRoot::ClassesRoot, "", "Name", ""},
        AssignmentCase{"HKEY_NOWHERE\\Key\\Name=1", false}, AssignmentCase{"HKLM\\Key\\Name", false},
        AssignmentCase{"HKLM\\Key\\=1", false}, AssignmentCase{"Version=1", false}));

class Registry : public testing::Test
{
protected:
    Testing::HeadlessSession session;
    // Refers into `session`, which must stay declared first: members are initialized in the order
    // of their declaration.
    Platform::RegistryModel& model = session.Session().Registry();
};

TEST_F(Registry, OpensKeysWithoutRegardToCaseAndOnlyForReading)
{
    model.SetString(RegistryRoot::LocalMachine, "SOFTWARE\\Vantor Games\\Pastrino", "Version", "205");
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\VANTOR GAMES", 0, KEY_READ, &key), ERROR_SUCCESS);
    HKEY below = nullptr;
    EXPECT_EQ(RegOpenKeyExA(key, "pastrino\\", 0, KEY_READ, &below), ERROR_SUCCESS);
    // Closing the parent must not affect `below`, which is queried further down. The second close
    // shows that the handle is no longer known.
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);

    HKEY missing = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Vantor Games", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
    // "Vantor" is just the beginning of an existing key's name; whole names must match.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vantor", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, 0xF003F, &missing), ERROR_ACCESS_DENIED);
    // This key opens without the injected failure, as its children did above. `missing` must still
    // be null after all the failed calls.
    Platform::FailureInjection::Arm("RegOpenKeyExA", 1);
    EXPECT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, &missing), ERROR_SUCCESS);
    EXPECT_EQ(missing, nullptr);

    DWORD type = REG_NONE;
    char data[8] = {};
    DWORD size = sizeof data;
    EXPECT_EQ(RegQueryValueExA(below, "VERSION", nullptr, &type, reinterpret_cast<LPBYTE>(data), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    // Three characters and the terminating null.
    EXPECT_EQ(size, 4u);
    EXPECT_STREQ(data, "205");
    EXPECT_EQ(RegCloseKey(below), ERROR_SUCCESS);
}

TEST_F(Registry, QueryAnswersTheSizeAndRefusesASmallBuffer)
{
    model.Set(RegistryRoot::CurrentUser, "K", "Raw", Platform::RegistryValue{REG_BINARY, {1, 2, 3, 4, 5}});
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "K", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "Raw", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 5u);
    std::uint8_t small[4] = {9, 9, 9, 9};
    // On the way in, `size` is the room in the buffer, 4 bytes; on the way out it is the size
    // needed, 5, so a caller can allocate and ask again.
    size = sizeof small;
    EXPECT_EQ(RegQueryValueExA(key, "Raw", nullptr, nullptr, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(small[0], 9) << "nothing is copied into a buffer that is too small";
    EXPECT_EQ(RegQueryValueExA(key, "Other", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST(RegistrySession, HeadlessConfigurationFillsTheNewSessionsRegistry)
{
    Platform::HeadlessConfig config;
    config.registry.push_back(*Platform::ParseRegistryAssignment("HKLM\\SOFTWARE\\P\\Version=7"));
    Testing::HeadlessSession session(config);
    const Platform::RegistryValue* value =
        session.Session().Registry().Find(RegistryRoot::LocalMachine, "software\\p", "version");
    ASSERT_NE(value, nullptr);
    // The explicit length keeps the null in the expected text: the stored data includes the
    // terminator.
    EXPECT_EQ(std::string(value->data.begin(), value->data.end()), std::string("7\0", 2));
    // Started without a configuration while the first session still exists, so it also shows that
    // sessions do not share their registry.
    Testing::HeadlessSession next;
    EXPECT_FALSE(next.Session().Registry().HasKey(RegistryRoot::LocalMachine, "SOFTWARE"));
}

} // namespace
