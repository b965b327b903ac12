/*
 * Runs the Windows-style file, shell and module calls against real files in a temporary folder.
 * Paths go in with a drive letter and backslashes, often in the wrong case, and the outcome is
 * checked through std::filesystem or the folder's own Read and Write. Injected failures show that
 * a failed call leaves the files as they were. The ShellOpen tests instead look at what the
 * headless backend was asked to open.
 */
#include "platform/FailureInjection.h"
#include "platform/PathLayer.h"
#include "platform/PathTranslation.h"
#include "platform/crt/Io.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/Shell32.h"
#include "support/HeadlessSession.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

using namespace Crt;
using TestSupport::TempFolder;
namespace fs = std::filesystem;

namespace
{

/// Every match of a _findfirst pattern: name -> attributes.
std::map<std::string, unsigned> FindAll(const std::string& spec)
{
    std::map<std::string, unsigned> found;
    _finddata_t data{};
    const std::intptr_t handle = _findfirst(spec.c_str(), &data);
    // No match gives no handle to close, so the result is just empty.
    if (handle == -1)
        return found;
    do
        found[data.name] = data.attrib;
    while (_findnext(handle, &data) == 0);
    EXPECT_EQ(_findclose(handle), 0);
    // The first close has used up the handle, so a second one must be refused.
    EXPECT_EQ(_findclose(handle), -1);
    return found;
}

int Delete(const std::string& path)
{
    std::string list = path;
    // The shell expects a list of paths closed by an empty one. This zero ends the path, and the
    // one c_str() adds ends the list.
    list.push_back('\0');
    SHFILEOPSTRUCTA operation{nullptr, FO_DELETE, list.c_str(), nullptr, FOF_SILENT | FOF_NOCONFIRMATION};
    return SHFileOperationA(&operation);
}

// Sets a variable for the length of a scope, or removes it when value is null, and puts the old
// state back at the end. An unset variable and an empty one are kept apart, so the first is
// removed again rather than set to nothing.
class EnvironmentVariable
{
public:
    EnvironmentVariable(const char* name, const char* value) : name(name)
    {
        // Has to be read and copied before the variable is changed, because setenv may invalidate
        // the pointer getenv returned.
        if (const char* old = std::getenv(name))
            previous = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvironmentVariable()
    {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }

private:
    // The pointer is kept, not the text, so the name has to outlive the object; string literals
    // do.
    const char* name;
    std::optional<std::string> previous;
};

} // namespace

TEST(FindFiles, ListsMatchesWithAttributesWithoutRegardToCase)
{
    TempFolder temp;
    temp.Write("Data/One.XML", "1");
    temp.Write("Data/two.xml", "22");
    temp.Write("Data/three.txt", "3");
    temp.Write("Data/Sub.xml/inner.xml", "4");
    fs::create_directory_symlink(temp.Path() / "Data", temp.Path() / "Data/loop");

    const std::string data = temp.DrivePath() + "\\DATA\\";
    const auto xml = FindAll(data + "*.xml");
    // A folder matches like a file, but its contents are not searched, so inner.xml is absent.
    const std::map<std::string, unsigned> expected = {
        {"One.XML", _A_ARCH}, {"two.xml", _A_ARCH}, {"Sub.xml", _A_SUBDIR}};
    EXPECT_EQ(xml, expected);

    const auto all = FindAll(data + "*");
    EXPECT_EQ(all.at("."), _A_SUBDIR);
    EXPECT_EQ(all.at(".."), _A_SUBDIR);
    EXPECT_EQ(all.at("loop"), _A_SUBDIR | FILE_ATTRIBUTE_REPARSE_POINT);
    // Four entries written above, the link, and the two dot entries.
    EXPECT_EQ(all.size(), 7u);

    _finddata_t first{};
    EXPECT_EQ(_findfirst((data + "two.XML").c_str(), &first) != -1, true);
    EXPECT_EQ(first.size, 2u);
    EXPECT_EQ(_findfirst((data + "*.none").c_str(), &first), -1);
    EXPECT_EQ(_findfirst((temp.DrivePath() + "\\missing\\*").c_str(), &first), -1);
    EXPECT_EQ(_findnext(12345, &first), -1);
}

TEST(FileCalls, AccessCreateMoveAndDelete)
{
    TempFolder temp;
    temp.Write("Save/Config.ini", "old");
    const std::string save = temp.DrivePath() + "\\save\\";

    EXPECT_EQ(_access((save + "CONFIG.INI").c_str(), 0), 0);
    EXPECT_EQ(_access((save + "CONFIG.INI").c_str(), 6), 0);
    EXPECT_EQ(_access((save + "missing").c_str(), 0), -1);
    // Existence (0) and read with write (6) are granted for this file, mode 1 is not.
    EXPECT_EQ(_access((save + "config.ini").c_str(), 1), -1);

    EXPECT_TRUE(CreateDirectoryA((save + "Profiles").c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryA((save + "PROFILES").c_str(), nullptr));
    // Creates one level at a time: the parent a does not exist, so b cannot be made.
    EXPECT_FALSE(CreateDirectoryA((save + "a\\b").c_str(), nullptr));
    Platform::FailureInjection::Arm("CreateDirectoryA", 1);
    EXPECT_FALSE(CreateDirectoryA((save + "other").c_str(), nullptr));
    EXPECT_TRUE(fs::is_directory(temp.Path() / "Save/Profiles"));

    temp.Write("Save/config.tmp", "new");
    // Without the replace flag an existing target stops the move, even though it is spelled
    // Config.ini on disk.
    EXPECT_FALSE(MoveFileExA((save + "config.tmp").c_str(), (save + "config.ini").c_str(), 0));
    Platform::FailureInjection::Arm("MoveFileExA", 1);
    EXPECT_FALSE(
        MoveFileExA((save + "config.tmp").c_str(), (save + "config.ini").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(temp.Read("Save/Config.ini"), "old");
    EXPECT_TRUE(MoveFileExA((save + "config.tmp").c_str(), (save + "config.ini").c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    // Read under the spelling the file had before: the replacement takes over the existing name
    // instead of adding a second file that differs in case.
    EXPECT_EQ(temp.Read("Save/Config.ini"), "new");
    EXPECT_FALSE(fs::exists(temp.Path() / "Save/config.tmp"));

    // Names a folder, which DeleteFileA refuses.
    EXPECT_FALSE(DeleteFileA((save + "profiles").c_str()));
    EXPECT_TRUE(DeleteFileA((save + "CONFIG.ini").c_str()));
    EXPECT_FALSE(DeleteFileA((save + "CONFIG.ini").c_str()));
}

TEST(ShellDelete, RemovesATreeButNeverFollowsALink)
{
    TempFolder temp;
    temp.Write("Profiles/Anna/a.prf", "a");
    temp.Write("Outside/keep.txt", "keep");
    fs::create_directory_symlink(temp.Path() / "Outside", temp.Path() / "Profiles/Anna/link");
    // Points back to a parent of the tree being deleted, so following it would never come to an
    // end or would delete beyond Anna.
    fs::create_directory_symlink(temp.Path() / "Profiles", temp.Path() / "Profiles/Anna/loop");

    EXPECT_EQ(Delete(temp.DrivePath() + "\\profiles\\ANNA"), 0);
    EXPECT_FALSE(fs::exists(temp.Path() / "Profiles/Anna"));
    EXPECT_EQ(temp.Read("Outside/keep.txt"), "keep");
    // The folder is gone by now; deleting something absent counts as success.
    EXPECT_EQ(Delete(temp.DrivePath() + "\\profiles\\anna"), 0);

    fs::create_directory_symlink(temp.Path() / "Outside", temp.Path() / "Profiles/direct");
    // Here the link itself is the path to delete, and its target must still keep its contents.
    EXPECT_EQ(Delete(temp.DrivePath() + "\\Profiles\\direct"), 0);
    EXPECT_EQ(temp.Read("Outside/keep.txt"), "keep");
}

TEST(ShellDelete, RefusesPathsThatNameTooMuchOrNothing)
{
    TempFolder temp;
    temp.Write("keep.txt", "keep");
    const struct
    {
        std::string path;
        int result;
    } cases[] = {
        {"", DE_INVALIDFILES},
        {"Z:\\", DE_ROOTDIR},
        {"z:", DE_INVALIDFILES},
        {"keep.txt", DE_INVALIDFILES},
        {temp.DrivePath() + "\\..\\..\\..\\..\\..\\..\\..", DE_ROOTDIR},
        {temp.DrivePath() + "\\*", DE_INVALIDFILES},
        {"C:\\Windows", DE_INVALIDFILES},
        {temp.DrivePath() + "\\" + std::string(300, 'x'), DE_FILENAMETOOLONG},
    };
    const fs::path previous = fs::current_path();
    // Makes the relative keep.txt name a real file, so its refusal cannot come from the file being
    // absent. The old folder is restored before the temporary one goes away.
    fs::current_path(temp.Path());
    for (const auto& c : cases)
        EXPECT_EQ(Delete(c.path), c.result) << c.path;
    fs::current_path(previous);
    EXPECT_EQ(temp.Read("keep.txt"), "keep");

    SHFILEOPSTRUCTA operation{nullptr, FO_DELETE, nullptr, nullptr, 0};
    EXPECT_EQ(SHFileOperationA(&operation), DE_INVALIDFILES);
    Platform::FailureInjection::Arm("SHFileOperationA", 1);
    EXPECT_EQ(Delete(temp.DrivePath() + "\\keep.txt"), DE_ACCESSDENIEDSRC);
    EXPECT_EQ(temp.Read("keep.txt"), "keep");
}

TEST(ShellFolders, ApplicationDataComesFromTheEnvironmentInDriveForm)
{
    TempFolder temp;
    char path[MAX_PATH] = {};
    {
        const EnvironmentVariable dataHome("XDG_DATA_HOME", (temp.Path() / "data/").c_str());
        // Without the create flag an absent folder is an error; with it, the next call makes the
        // folder. The trailing slash of the variable does not appear in the result.
        EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path),
                  HRESULT_FILE_NOT_FOUND);
        EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path), S_OK);
        EXPECT_EQ(std::string(path), temp.DrivePath() + "\\data");
        EXPECT_TRUE(fs::is_directory(temp.Path() / "data"));
        Platform::FailureInjection::Arm("SHGetFolderPathA", 1);
        EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path), E_FAIL);
        EXPECT_EQ(SHGetFolderPathA(nullptr, 0x05, nullptr, 0, path), E_INVALIDARG);
    }
    const EnvironmentVariable relative("XDG_DATA_HOME", "relative/ignored");
    const EnvironmentVariable home("HOME", temp.Path().c_str());
    // A relative XDG_DATA_HOME is ignored, and the path falls back to .local/share under HOME.
    EXPECT_EQ(SHGetFolderPathA(nullptr, 0x801A, nullptr, 0, path), S_OK);
    EXPECT_EQ(std::string(path), temp.DrivePath() + "\\.local\\share");
}

int ShellOpen(LPCSTR operation, LPCSTR file, LPCSTR parameters = nullptr)
{
    // ShellExecuteA returns a number dressed up as a handle: above 32 means success, anything else
    // is an error code.
    return static_cast<int>(reinterpret_cast<std::intptr_t>(
        ShellExecuteA(nullptr, operation, file, parameters, nullptr, SW_SHOWNORMAL)));
}

TEST(ShellOpen, HandsTheDocumentToTheBackendOnlyForAPlainOpen)
{
    Testing::HeadlessSession session;
    EXPECT_GT(ShellOpen("open", "Homepage.url"), 32);
    EXPECT_GT(ShellOpen(nullptr, "Z:\\tmp\\Page.url"), 32);
    // A reference, so the last check of this test sees whether a refused or failed call added an
    // entry.
    const auto& opened = session.Backend().OpenedDocuments();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].operation, "open");
    EXPECT_EQ(opened[0].file, "Homepage.url");
    EXPECT_EQ(opened[0].show, SW_SHOWNORMAL);
    EXPECT_EQ(opened[1].operation, "");

    const struct
    {
        LPCSTR operation;
        LPCSTR file;
        LPCSTR parameters;
        int result;
    } refused[] = {
        {"print", "Homepage.url", nullptr, SE_ERR_NOASSOC},
        {"open", "Homepage.url", "--new-window", SE_ERR_NOASSOC},
        {"open", nullptr, nullptr, SE_ERR_FNF},
        {"open", "", nullptr, SE_ERR_FNF},
    };
    for (const auto& c : refused)
        EXPECT_EQ(ShellOpen(c.operation, c.file, c.parameters), c.result) << (c.operation ? c.operation : "");
    Platform::FailureInjection::Arm("ShellExecuteA", 1);
    EXPECT_EQ(ShellOpen("open", "Homepage.url"), SE_ERR_ACCESSDENIED);
    EXPECT_EQ(opened.size(), 2u);
}

TEST(ShellOpen, FileUrlsEscapeEverythingButPlainCharacters)
{
    EXPECT_EQ(Platform::ToFileUrl("/home/u/Homepage.url"), "file:///home/u/Homepage.url");
    // Escaping works on bytes: the two UTF-8 bytes C3 BC become %C3%BC. Slashes stay, as they
    // separate the parts of the path.
    EXPECT_EQ(Platform::ToFileUrl("/a b/\xC3\xBC%#?.url"), "file:///a%20b/%C3%BC%25%23%3F.url");
}

TEST(ModuleFileName, IsTheExecutableInDriveForm)
{
    char path[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameA(nullptr, path, MAX_PATH), 0u);
    EXPECT_EQ(std::string(path, 3), "Z:\\");
    EXPECT_EQ(Platform::PathLayer::Resolve(path), fs::canonical("/proc/self/exe").string());

    // Too small a buffer: the path is cut, terminated, and the full buffer size reported.
    char small[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), sizeof small);
    EXPECT_EQ(std::string(small), std::string(path, 7));
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, 0), 0u);
}
