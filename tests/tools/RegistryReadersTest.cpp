/*
 * Checks two ways of reading a text value from the registry, run against the registry model of a
 * headless session. One reader takes no root and tries the local machine before the current user;
 * the other takes the root as a number. Tests fill the model first, then compare both the result
 * and the output string, because a failed read must leave that string alone. A fresh session per
 * test keeps stored values from carrying over.
 */
#include "tools/RegistryReaders.h"
#include "platform/FailureInjection.h"
#include "platform/win32/Advapi32.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Platform::RegistryRoot;
using Platform::RegistryValue;

namespace
{

constexpr const char* kKey = "SOFTWARE\\Vantor Games\\Pastrino";

// The registry does not force a text value to end in a zero, so the terminator is optional here.
// With it, the stored data is one byte longer than the text.
RegistryValue Text(const std::string& text, bool terminated = true)
{
    RegistryValue value{REG_SZ, std::vector<std::uint8_t>(text.begin(), text.end())};
    if (terminated)
        value.data.push_back(0);
    return value;
}

struct StoredValue
{
    RegistryRoot root;
    RegistryValue value;
};

// The text is compared only when the value is found; otherwise the output must keep its earlier
// content.
struct ReadCase
{
    const char* what;
    std::vector<StoredValue> stored;
    bool found;
    std::string text;
};

class RegistryString : public testing::TestWithParam<ReadCase>
{
};

TEST_P(RegistryString, ReadsTheLocalMachineFirstThenTheCurrentUser)
{
    const ReadCase& c = GetParam();
    Testing::HeadlessSession session;
    for (const StoredValue& stored : c.stored)
        session.Session().Registry().Set(stored.root, kKey, "Version", stored.value);
    // A marker that no case stores, so a failed read that clears or partly fills the string is
    // noticed.
    std::string out = "unchanged";
    EXPECT_EQ(GameTools::ReadRegistryString(kKey, out, "Version"), c.found) << c.what;
    EXPECT_EQ(out, c.found ? c.text : "unchanged") << c.what;
}

// The buffer holds 4096 bytes: 4095 characters and their zero fit, 4096 and a zero do not, yet
// 4096 without a zero are read whole. A value of another type counts as a miss, so the search goes
// on to the user. In "both" the user's value is stored first, so the machine wins by root and not
// by order of storing. The explicit length 5 keeps the inner zero in the stored data, and reading
// stops there at "ab".
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryString,
    testing::Values(
        ReadCase{"machine", {{RegistryRoot::LocalMachine, Text("205")}}, true, "205"},
        ReadCase{"user", {{RegistryRoot::CurrentUser, Text("206")}}, true, "206"},
        ReadCase{"both", {{RegistryRoot::CurrentUser, Text("1")}, {RegistryRoot::LocalMachine, Text("2")}}, true, "2"},
        ReadCase{"absent", {}, false, ""},
        ReadCase{"other roots only", {{RegistryRoot::Users, Text("3")}, {RegistryRoot::ClassesRoot, Text("4")}}, false,
                 ""},
        ReadCase{"numeric", {{RegistryRoot::LocalMachine, RegistryValue{REG_DWORD, {205, 0, 0, 0}}}}, false, ""},
        ReadCase{"numeric machine, text user",
                 {{RegistryRoot::LocalMachine, RegistryValue{REG_DWORD, {1, 0, 0, 0}}},
                  {RegistryRoot::CurrentUser, Text("user")}},
                 true, "user"},
        ReadCase{"fills the buffer", {{RegistryRoot::LocalMachine, Text(std::string(4095, 'x'))}}, true,
                 std::string(4095, 'x')},
        ReadCase{"over the buffer", {{RegistryRoot::LocalMachine, Text(std::string(4096, 'x'))}}, false, ""},
        ReadCase{"unterminated", {{RegistryRoot::LocalMachine, Text("abc", false)}}, true, "abc"},
        // A naive copy up to the first zero would run past the buffer here.
        ReadCase{"unterminated, whole buffer", {{RegistryRoot::LocalMachine, Text(std::string(4096, 'y'), false)}},
                 true, std::string(4096, 'y')},
        ReadCase{"inner zero", {{RegistryRoot::LocalMachine, Text(std::string("ab\0cd", 5))}}, true, "ab"}));

TEST(RegistryValue, RootIndexChoosesTheRootAndUnknownIndicesMeanTheCurrentUser)
{
    Testing::HeadlessSession session;
    Platform::RegistryModel& registry = session.Session().Registry();
    const std::vector<std::pair<int, RegistryRoot>> roots{
        {0, RegistryRoot::ClassesRoot}, {1, RegistryRoot::CurrentConfig}, {2, RegistryRoot::CurrentUser},
        {3, RegistryRoot::LocalMachine}, {4, RegistryRoot::Users}};
    // Each root stores its own index under the same key and name, so the text read back tells
    // which root was opened.
    for (const auto& [index, root] : roots)
        registry.SetString(root, kKey, "Index", std::to_string(index));
    for (const auto& [index, root] : roots)
    {
        std::string out;
        EXPECT_TRUE(GameTools::ReadRegistryValue(index, kKey, "Index", out));
        EXPECT_EQ(out, std::to_string(index));
    }
    // Values below and above the known range read "2", the text stored under the current user.
    for (const int other : {-1, 5, 1000})
    {
        std::string out;
        EXPECT_TRUE(GameTools::ReadRegistryValue(other, kKey, "Index", out));
        EXPECT_EQ(out, "2");
    }
}

TEST(RegistryValue, AMachineKeyThatCannotBeOpenedFallsBackToTheUser)
{
    Testing::HeadlessSession session;
    session.Session().Registry().SetString(RegistryRoot::LocalMachine, kKey, "Language", "ru");
    session.Session().Registry().SetString(RegistryRoot::CurrentUser, kKey, "Language", "cz");
    // Only the first open fails, which is the machine's. Reading "cz" instead of "ru" therefore
    // proves that the second root was tried.
    Platform::FailureInjection::Arm("RegOpenKeyExA", 1);
    std::string out;
    EXPECT_TRUE(GameTools::ReadRegistryString(kKey, out, "Language"));
    EXPECT_EQ(out, "cz");
    // With the query failing, neither root gives a value, and the output still holds "cz" from the
    // read before.
    Platform::FailureInjection::Arm("RegQueryValueExA");
    EXPECT_FALSE(GameTools::ReadRegistryString(kKey, out, "Language"));
    EXPECT_EQ(out, "cz");
}

} // namespace
