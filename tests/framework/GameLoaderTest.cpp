/*
 * Checks which installed version and publisher name a shell loader reports, using values planted
 * in a headless session's registry and a publisher.xml written to a temporary folder. Each test
 * opens the session and plants its input before it builds the loader on the folder's path, so the
 * input is in place whenever the loader reads it. The expected values 101 and "default" are the
 * fallbacks for input that is absent or refused.
 */
#include "framework/GameLoaderBase.h"
#include "platform/win32/Advapi32.h"
#include "support/HeadlessSession.h"
#include "support/TempFolder.h"
#include "support/shell/ShellTestGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Platform::RegistryRoot;

namespace
{

// Values are planted under this key and it is also compared with GetRegistryKey, so a loader that
// reads elsewhere fails on the key itself and not just by falling back to 101.
constexpr const char* kKey = "SOFTWARE\\Vantor Games\\Pastrino";

struct VersionCase
{
    const char* what;
    // Null means that nothing is written to that root, which is how a case makes the value absent
    // there.
    const char* machine;
    const char* user;
    int version;
};

class LoaderVersion : public testing::TestWithParam<VersionCase>
{
};

TEST_P(LoaderVersion, ReadsTheInstalledVersionAsItsLeadingNumber)
{
    const VersionCase& c = GetParam();
    Testing::HeadlessSession session;
    if (c.machine != nullptr)
        session.Session().Registry().SetString(RegistryRoot::LocalMachine, kKey, "Version", c.machine);
    if (c.user != nullptr)
        session.Session().Registry().SetString(RegistryRoot::CurrentUser, kKey, "Version", c.user);
    const TestSupport::TempFolder base;
    const TestSupport::ShellTestLoader loader({base.DrivePath()});
    EXPECT_EQ(loader.GetInstalledVersion(), c.version) << c.what;
    EXPECT_EQ(loader.GetRegistryKey(), kKey);
}

// "abc" is present but has no digits and gives 0, while a missing value gives 101. "  42nd" skips
// the blanks and stops at the n, giving 42. With 205 for the machine and 300 for the user, the
// machine's value wins.
INSTANTIATE_TEST_SUITE_P(Cases, LoaderVersion,
                         testing::Values(VersionCase{"205", "205", nullptr, 205},
                                         VersionCase{"absent", nullptr, nullptr, 101},
                                         VersionCase{"no number", "abc", nullptr, 0},
                                         VersionCase{"number first", "  42nd", nullptr, 42},
                                         VersionCase{"user only", nullptr, "300", 300},
                                         VersionCase{"both roots", "205", "300", 205}));

// The DWORD's bytes hold 205 in little-endian order and the long string is all digits, so 101
// shows that type and length are checked before any number is parsed.
TEST(LoaderVersion, ANumericOrOverlongValueCountsAsAbsent)
{
    for (const Platform::RegistryValue& value :
         {Platform::RegistryValue{REG_DWORD, {205, 0, 0, 0}},
          Platform::RegistryValue{REG_SZ, std::vector<std::uint8_t>(5000, '7')}})
    {
        Testing::HeadlessSession session;
        session.Session().Registry().Set(RegistryRoot::LocalMachine, kKey, "Version", value);
        const TestSupport::TempFolder base;
        EXPECT_EQ(TestSupport::ShellTestLoader({base.DrivePath()}).GetInstalledVersion(), 101);
    }
}

// The three bytes have no closing zero, so the reader has to stop at the stored length to get 207.
TEST(LoaderVersion, AnUnterminatedValueReadsToItsStoredLength)
{
    Testing::HeadlessSession session;
    session.Session().Registry().Set(RegistryRoot::LocalMachine, kKey, "Version",
                                     Platform::RegistryValue{REG_SZ, {'2', '0', '7'}});
    const TestSupport::TempFolder base;
    EXPECT_EQ(TestSupport::ShellTestLoader({base.DrivePath()}).GetInstalledVersion(), 207);
}

struct PublisherCase
{
    const char* what;
    // When this is empty, no publisher.xml is written at all.
    std::string file;
    std::string name;
};

class LoaderPublisher : public testing::TestWithParam<PublisherCase>
{
};

TEST_P(LoaderPublisher, TakesOneSafeFolderNameFromPublisherXml)
{
    const PublisherCase& c = GetParam();
    Testing::HeadlessSession session;
    const TestSupport::TempFolder base;
    if (!c.file.empty())
        base.Write("data/publisher.xml", c.file);
    // The added backslash must be gone from GetExecutableFolder, which is compared with the bare
    // path.
    const TestSupport::ShellTestLoader loader({base.DrivePath() + "\\"});
    EXPECT_EQ(loader.GetPublisherName(), c.name) << c.what;
    EXPECT_EQ(loader.GetExecutableFolder(), base.DrivePath());
}

// The name goes in unescaped, so a quote in it would end the attribute early.
std::string Publisher(const std::string& name)
{
    return "<publisher name=\"" + name + "\"/>";
}

// A refused name is replaced as a whole, never trimmed: 64 characters pass unchanged, but 65 give
// "default". The binary case passes its length of 5 because the text holds a zero byte, at which a
// plain C string would end.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoaderPublisher,
    testing::Values(
        PublisherCase{"named", Publisher("acme"), "acme"},
        PublisherCase{"after other elements", "<?xml version=\"1.0\"?>\r\n<other/><publisher name=\"Big Co-2_x.y\"/>",
                      "Big Co-2_x.y"},
        PublisherCase{"no file", "", "default"}, PublisherCase{"no publisher", "<vendor name=\"acme\"/>", "default"},
        PublisherCase{"no name", "<publisher title=\"acme\"/>", "default"},
        PublisherCase{"empty name", Publisher(""), "default"},
        PublisherCase{"malformed", "<publisher name=\"acme\"", "default"},
        PublisherCase{"parent folder", Publisher(".."), "default"}, PublisherCase{"own folder", Publisher("."), "default"},
        PublisherCase{"backslash", Publisher("..\\..\\evil"), "default"},
        PublisherCase{"slash", Publisher("a/b"), "default"}, PublisherCase{"drive", Publisher("C:x"), "default"},
        PublisherCase{"control character", Publisher("a\tb"), "default"},
        PublisherCase{"64 characters", Publisher(std::string(64, 'p')), std::string(64, 'p')},
        PublisherCase{"65 characters", Publisher(std::string(65, 'p')), "default"},
        PublisherCase{"over 64 KiB", Publisher("acme") + "<!--" + std::string(70000, '-') + "-->", "default"},
        PublisherCase{"binary", std::string("\xff\xfe\x00\x01\x02", 5), "default"}));

} // namespace
