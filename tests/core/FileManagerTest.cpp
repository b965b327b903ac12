/*
 * Checks how a file name is resolved among loose files on disk, packs in the root folder and a
 * pack appended to the running executable, and tests the path helpers this relies on. The fixture
 * fills a temporary folder with names that overlap on purpose, and a test then builds its own
 * FileManager over it, since packs must exist before the manager looks for them. The final test
 * cannot run within one process: it copies its own program, appends data, starts the copy and
 * learns the result from a report file that the child writes.
 */
#include "core/FileManager.h"
#include "core/Error.h"
#include "core/FileBinary.h"
#include "core/FilePaths.h"
#include "core/MessageManager.h"
#include "core/StringUtils.h"
#include "formats/PackWriter.h"
#include "platform/win32/Shell32.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

using Formats::Bytes;
using Formats::PackWriter;
using Nerovane::FileBinary;
using Nerovane::FileManager;
using Nerovane::MessageManager;
using TestSupport::TempFolder;
namespace fs = std::filesystem;

namespace
{

// The read passes no count, so a file that delivers less than its stated size throws instead of
// returning padded text.
std::string ReadAll(FileBinary& file)
{
    std::string text(static_cast<std::size_t>(file.GetSize()), '\0');
    file.Read(static_cast<std::uint32_t>(text.size()), text.data());
    return text;
}

Bytes PackOf(const std::vector<std::pair<std::string, std::string>>& entries)
{
    PackWriter writer;
    for (const auto& [name, text] : entries)
        writer.Add(name, Bytes(text.begin(), text.end()));
    return writer.Build();
}

class FileManagerTest : public ::testing::Test
{
protected:
    // The log is published before a test creates its manager, because messages about broken packs
    // arise during that construction.
    FileManagerTest()
    {
        MessageManager::Publish(&log);
        // Both packs hold the same main.xml in different case, and b.pak is written first. Getting
        // the text of a.pak later therefore proves an order by name and not by creation.
        WritePack("Data/b.pak",
                  {{"ui\\windows\\main.xml", "packed b"}, {"both.txt", "packed"}, {"B-only.txt", "b"}});
        WritePack("Data/a.pak", {{"UI\\Windows\\Main.xml", "packed a"}, {"ui\\windows\\packed.xml", "p"}});
        temp.Write("Data/broken.pak", "NVPAK but not a pack");
        // This name also exists in b.pak with other text, which shows whether the loose file wins.
        temp.Write("Data/Both.TXT", "loose");
        temp.Write("Data/UI/Windows/Loose.XML", "l");
        temp.Write("Data/UI/Windows/notes.txt", "n");
    }

    void WritePack(const std::string& relative,
                   const std::vector<std::pair<std::string, std::string>>& entries)
    {
        const Bytes bytes = PackOf(entries);
        temp.Write(relative, std::string(bytes.begin(), bytes.end()));
    }

    // Errors come back as their message, so a test can compare a successful and a failed lookup in
    // the same way.
    std::string Open(FileManager& files, const std::string& name, std::uint32_t threshold = 0)
    {
        try
        {
            const auto file = files.OpenFile(name, false, threshold);
            return ReadAll(*file);
        }
        catch (const Nerovane::FileError& error)
        {
            return error.message;
        }
    }

    MessageManager log{"", "", "Test", false, false};
    TempFolder temp;
};

} // namespace

TEST_F(FileManagerTest, LooseFilesWinThenPacksInFolderOrder)
{
    FileManager files("Data", 1u << 20, temp.DrivePath(), true);
    // The root is reduced to lower case and gets a closing separator, which is the form pack
    // lookups compare against.
    EXPECT_EQ(files.GetPackRootPrefix(), "data\\");
    EXPECT_EQ(files.GetPackCount(), 2u) << "the broken pack is skipped";

    // Running both thresholds covers files that are streamed and files that are held in memory.
    for (const std::uint32_t threshold : {0u, 1u << 20})
    {
        EXPECT_EQ(Open(files, "data\\both.txt", threshold), "loose");
        EXPECT_EQ(Open(files, "DATA\\UI\\windows\\main.xml", threshold), "packed a");
        // Doubled separators and different case must still lead to the same packed entry.
        EXPECT_EQ(Open(files, "data\\\\ui\\\\windows\\\\MAIN.XML", threshold), "packed a");
        EXPECT_EQ(Open(files, "data\\b-only.txt", threshold), "b");
        EXPECT_EQ(Open(files, "data\\ui\\windows\\loose.xml", threshold), "l");
    }
    // The entry exists in b.pak, but packs are searched only for names under the root prefix. The
    // message gives the full path that was tried on disk.
    EXPECT_EQ(Open(files, "b-only.txt"), "Failed to open \"" + temp.DrivePath() + "\\b-only.txt\" file");
    EXPECT_EQ(Open(files, "data\\nothing.txt"),
              "Failed to open \"" + temp.DrivePath() + "\\data\\nothing.txt\" file");
    // A full path is used as it stands, without the base folder in front.
    EXPECT_EQ(Open(files, temp.DrivePath() + "\\DATA\\both.txt"), "loose");

    EXPECT_TRUE(files.FileExists("data\\B-ONLY.TXT"));
    EXPECT_TRUE(files.FileExists("data\\both.txt"));
    // The beginning of an entry's name is not a match; packed.xml exists, "packed" does not.
    EXPECT_FALSE(files.FileExists("data\\ui\\windows\\packed"));
    EXPECT_FALSE(files.FileExists("data\\missing.txt"));

    // The text is joined because one visible line may be spread over several log entries.
    std::string logged;
    for (const auto& entry : log.messages)
        logged += entry->text;
    EXPECT_NE(logged.find("Initialization of File Manager...\n"), std::string::npos);
    EXPECT_NE(logged.find("......\nError: Incorrect pack file format!\n"), std::string::npos);
}

TEST_F(FileManagerTest, WithoutPacksOrWithAnEmptyRoot)
{
    FileManager loose("data", 0, temp.DrivePath(), false);
    EXPECT_EQ(loose.GetPackCount(), 0u);
    // The pack is in the folder, but the last constructor argument keeps packs from being opened.
    EXPECT_FALSE(loose.FileExists("data\\b-only.txt"));

    // With an empty root every name is looked up in the packs unchanged.
    const Bytes root = PackOf({{"top.txt", "top"}});
    temp.Write("root.pak", std::string(root.begin(), root.end()));
    FileManager rooted("", 0, temp.DrivePath(), true);
    EXPECT_EQ(rooted.GetPackRootPrefix(), "");
    EXPECT_EQ(Open(rooted, "TOP.txt"), "top");

    // The packs of an empty root are found by names with single separators.
    std::vector<std::string> packs;
    // The folder ends in a separator already, so the result would show a doubled one if another
    // were added.
    Nerovane::ListDiskFiles(temp.DrivePath() + "\\", "*.pak", packs);
    EXPECT_EQ(packs, std::vector<std::string>{Nerovane::ToLower(temp.DrivePath()) + "\\root.pak"});
}

TEST_F(FileManagerTest, ListsLooseAndPackedFilesSortedWithoutDuplicates)
{
    FileManager files("data", 0, temp.DrivePath(), true);
    // The old content must disappear: ListFiles replaces the list and does not add to it.
    std::vector<std::string> out = {"replaced"};
    files.ListFiles("*.xml", out, "data\\ui\\windows");
    const std::string loose = Nerovane::ToLower(temp.DrivePath()) + "\\data\\ui\\windows\\loose.xml";
    // Packed files are listed relative to the base, loose ones by their full path in lower case.
    // The main.xml found in both packs appears once, and notes.txt does not match the pattern.
    const std::vector<std::string> expected = {"data\\ui\\windows\\main.xml", "data\\ui\\windows\\packed.xml",
                                               loose};
    std::vector<std::string> sorted = expected;
    // Where the loose path sorts depends on the temporary folder, so the expected list is sorted
    // here instead of being written in a fixed order.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(out, sorted);

    // The root prefix is compared with case: "Data" finds only loose files.
    files.ListFiles("*.xml", out, "Data\\ui\\windows");
    EXPECT_EQ(out, std::vector<std::string>{loose});

    EXPECT_TRUE(files.PathExists("data\\ui\\windows"));
    EXPECT_TRUE(files.PathExists("data\\UI"));
    EXPECT_FALSE(files.PathExists("Data\\ui\\nowhere"));
    // Writing an empty file is just a way to create the folder, whose name must then be found in
    // any case.
    temp.Write("Data/Elsewhere/x.txt", "");
    EXPECT_TRUE(files.PathExists("DATA\\elsewhere"));
}

TEST_F(FileManagerTest, ListsAFileBothLooseAndPackedOnceAsTheLooseCopy)
{
    // The same name lies in a.pak in lower case, so the two copies must be recognised as one file
    // despite the difference.
    temp.Write("Data/UI/Windows/Packed.XML", "loose copy");
    FileManager files("data", 0, temp.DrivePath(), true);
    std::vector<std::string> out;
    files.ListFiles("*.xml", out, "data\\ui\\windows");
    const std::string folder = Nerovane::ToLower(temp.DrivePath()) + "\\data\\ui\\windows\\";
    EXPECT_EQ(out, (std::vector<std::string>{"data\\ui\\windows\\main.xml", folder + "loose.xml",
                                             folder + "packed.xml"}));
    // A listed name can be handed straight back to OpenFile and leads to the copy that was listed.
    EXPECT_EQ(Open(files, out.back()), "loose copy");
}

TEST_F(FileManagerTest, ListingStopsAtSymbolicLinks)
{
    temp.Write("Data/deep/a.dat", "a");
    // This link points back to a parent folder. Following it would list the same tree again and
    // again, so the listing must not enter it.
    fs::create_directory_symlink(temp.Path() / "Data", temp.Path() / "Data/deep/loop.dat");
    // A link to itself cannot be resolved to a folder, so it is listed like a file.
    fs::create_directory_symlink(temp.Path() / "Data/deep/self.dat", temp.Path() / "Data/deep/self.dat");
    // A real folder whose name matches the pattern is not listed itself, but the files inside it
    // are.
    fs::create_directory(temp.Path() / "Data/deep/sub.dat");
    temp.Write("Data/deep/sub.dat/b.dat", "b");
    FileManager files("data", 0, temp.DrivePath(), false);
    std::vector<std::string> out;
    files.ListFiles("*.dat", out, "data\\deep");
    const std::string deep = Nerovane::ToLower(temp.DrivePath()) + "\\data\\deep\\";
    EXPECT_EQ(out, (std::vector<std::string>{deep + "a.dat", deep + "self.dat", deep + "sub.dat\\b.dat"}));
}

TEST_F(FileManagerTest, WritingCreatesTheFoldersOnTheWay)
{
    FileManager files("data", 0, temp.DrivePath(), true);
    {
        // Neither folder exists yet. A FileBinary opened directly would not create them, so the
        // manager must do it first, and the name needs no root prefix.
        const auto file = files.OpenFile("Profiles\\Anna\\settings.prf", true);
        file->Write(2, "ok");
        file->Close();
    }
    EXPECT_EQ(temp.Read("Profiles/Anna/settings.prf"), "ok");
}

TEST(FilePaths, HelpersFollowTheirRules)
{
    using namespace Nerovane;
    // The extension is whatever follows the last dot, without regard to separators.
    EXPECT_EQ(GetFileExtension("a.b\\c"), "b\\c");
    EXPECT_EQ(GetFileExtension("noext"), "");
    EXPECT_TRUE(HasFileExtension("XML", "a\\B.Xml"));
    EXPECT_FALSE(HasFileExtension("xml", "a.xmlx"));
    // An empty extension removes the dot as well, a missing one is added, and of several just the
    // last is changed.
    const struct
    {
        std::string extension;
        std::string path;
        std::string result;
    } changes[] = {
        {"", "a.txt", "a"}, {"png", "a", "a.png"}, {"", "a", "a"}, {"dds", "t\\a.b.jpg", "t\\a.b.dds"}};
    for (const auto& c : changes)
    {
        std::string path = c.path;
        ChangeFileExtension(c.extension, path);
        EXPECT_EQ(path, c.result) << c.path;
    }
    EXPECT_EQ(GetFileName("a\\b\\c.txt"), "c.txt");
    EXPECT_EQ(GetFileName("c.txt"), "c.txt");
    EXPECT_EQ(GetFileDirectory("a\\b\\c.txt"), "a\\b");
    EXPECT_EQ(GetFileDirectory("c.txt"), "");
    EXPECT_EQ(AddDataFolder("ui\\a.xml"), "data\\ui\\a.xml");
    // Names with a drive are left alone by both helpers, and the prefix is removed only when it
    // matches in case.
    EXPECT_EQ(AddDataFolder("c:\\a.xml"), "c:\\a.xml");
    EXPECT_EQ(RemoveDataFolder("data\\ui\\a.xml"), "ui\\a.xml");
    EXPECT_EQ(RemoveDataFolder("Data\\ui"), "Data\\ui");
    EXPECT_EQ(RemoveDataFolder("z:\\data\\ui"), "z:\\data\\ui");

    // Each ".." takes away one folder: "..\\..\\x" in "a\\b" leaves "x". With no folder left to
    // remove, the dots stay in the name. An empty name gives an empty result, not the directory.
    const struct
    {
        std::string name;
        std::string directory;
        std::string result;
    } combined[] = {
        {"b.txt", "", "b.txt"},
        {"b.txt", "a\\", "a\\b.txt"},
        {"b.txt", "a", "a\\b.txt"},
        {"", "a", ""},
        {"..\\textures\\a.dds", "models", "textures\\a.dds"},
        {"..\\textures\\a.dds", "data\\models", "data\\textures\\a.dds"},
        {"..\\..\\x", "a\\b", "x"},
        {"..\\a", "", "..\\a"},
        {"x\\..", "", ""},
    };
    for (const auto& c : combined)
        EXPECT_EQ(CombinePath(c.name, c.directory), c.result) << c.name << " in " << c.directory;
}

TEST(FilePaths, DiskOperationsRelativeToTheExecutable)
{
    using namespace Nerovane;
    TempFolder temp;
    temp.Write("Tree/Sub/file.txt", "x");
    EXPECT_TRUE(FileExistsOnDisk(temp.DrivePath() + "\\tree\\SUB"));
    EXPECT_TRUE(FileExistsOnDisk(temp.DrivePath() + "\\tree\\sub\\FILE.txt"));
    EXPECT_FALSE(FileExistsOnDisk(temp.DrivePath() + "\\tree\\none"));
    // A bare file name is looked for beside the executable, so the test program must find itself.
    EXPECT_TRUE(FileExistsOnDisk(fs::path(fs::canonical("/proc/self/exe")).filename().string()));

    // Relative to the executable, an empty name would mean the program's own folder, so it must be
    // refused; the next line checks that the program is still there. Zero means success.
    EXPECT_NE(DeleteDirectory(""), 0);
    EXPECT_TRUE(fs::exists("/proc/self/exe"));
    EXPECT_NE(DeleteDirectory(temp.DrivePath() + "\\" + std::string(300, 'x')), 0);
    EXPECT_EQ(DeleteDirectory(temp.DrivePath() + "\\TREE"), 0);
    EXPECT_FALSE(fs::exists(temp.Path() / "Tree"));

    // The last part is taken as a file name, so the folders before it are created and nothing
    // else.
    CreateDirectories(temp.DrivePath() + "\\One\\Two\\three.txt");
    EXPECT_TRUE(fs::is_directory(temp.Path() / "One/Two"));
    EXPECT_FALSE(fs::exists(temp.Path() / "One/Two/three.txt"));

    setenv("XDG_DATA_HOME", (temp.Path() / "appdata").c_str(), 1);
    EXPECT_EQ(GetAppDataFolder(), temp.DrivePath() + "\\appdata");
    // The variable belongs to the whole process, so it is removed before later tests run.
    unsetenv("XDG_DATA_HOME");
}

namespace
{

/// The child's half of the appended-pack test: checks what the copy `expect` names finds, then writes
/// "checked <expect>" to `report` when every check held, so the parent knows the checks ran.
void CheckAppendedPackInChild(const std::string& expect, const std::string& report)
{
    // The child runs without the fixture, so it needs its own log, published before the manager is
    // built, to catch messages about the appended data.
    MessageManager log("", "", "Test", false, false);
    MessageManager::Publish(&log);
    FileManager files("data", 0, std::getenv("NEROVANE_APPENDED_PACK_BASE"), true);
    if (expect == "none")
    {
        // Just the folder's pack counts. The bad data behind the program is logged as a failed
        // read, and the manager must carry on and serve first.txt from the folder.
        EXPECT_EQ(files.GetPackCount(), 1u);
        std::string logged;
        for (const auto& entry : log.messages)
            logged += entry->text;
        EXPECT_NE(logged.find("......\nError: Failed to read 13 bytes from"), std::string::npos) << logged;
        const auto first = files.OpenFile("data\\first.txt", false);
        EXPECT_EQ(ReadAll(*first), "folder");
    }
    else
    {
        const auto inside = files.OpenFile("data\\Inside.txt", false);
        EXPECT_EQ(ReadAll(*inside), "from the executable");
        const auto both = files.OpenFile("data\\both.txt", false);
        // A loose file wins over the appended pack just as it does over packs in the folder.
        EXPECT_EQ(ReadAll(*both), "loose");
        const auto first = files.OpenFile("data\\first.txt", false);
        EXPECT_EQ(ReadAll(*first), "executable") << "the appended pack precedes the folder's packs";
    }
    if (!::testing::Test::HasFailure())
        std::ofstream(report) << "checked " << expect;
}

/// Runs `bytes` as a program filtered to `filter`, its child's half asked to check `expect` in `temp`; succeeds
/// only when it exits 0 and reports that its checks ran and held.
::testing::AssertionResult ChildChecked(const TempFolder& temp, const std::string& expect, const Bytes& bytes,
                                        const std::string& filter)
{
    const fs::path exe = temp.Write("program", std::string(bytes.begin(), bytes.end()));
    // A newly written file is normally not executable, so the shell could not start it.
    fs::permissions(exe, fs::perms::owner_all);
    const fs::path report = temp.Path() / (expect + ".report");
    // The last call of the test reuses the name "served", for which a good report already exists.
    // Without this removal the old report would make that call succeed.
    fs::remove(report);
    // The variables are set for the child alone, not for this process. Its normal test output is
    // discarded so that it does not mix with the parent's.
    const std::string command = "NEROVANE_APPENDED_PACK_EXPECT=" + expect + " NEROVANE_APPENDED_PACK_BASE='" +
                                temp.DrivePath() + "' NEROVANE_APPENDED_PACK_REPORT='" + report.string() +
                                "' '" + exe.string() + "' --gtest_filter=" + filter + " > /dev/null";
    if (const int status = std::system(command.c_str()); status != 0)
        return ::testing::AssertionFailure() << expect << ": the copy exited with status " << status;
    // An exit status of 0 is not enough, since a run that selected no test gives the same status.
    if (temp.Read(report.filename().string()) != "checked " + expect)
        return ::testing::AssertionFailure() << expect << ": the child did not run its checks";
    return ::testing::AssertionSuccess() << expect << ": checked";
}

} // namespace

// A copy of this program with a pack appended: the copy, started filtered to this test with the variables below
// set, runs the child's half and finds the packed file through its own executable.
TEST(AppendedPack, ServesFilesFromTheExecutable)
{
    // The variable tells the child from the parent. The return also keeps the child from building
    // and starting further copies of itself.
    if (const char* expect = std::getenv("NEROVANE_APPENDED_PACK_EXPECT"))
    {
        CheckAppendedPackInChild(expect, std::getenv("NEROVANE_APPENDED_PACK_REPORT"));
        return;
    }

    TempFolder temp;
    // The three names separate the cases: both.txt is loose and appended, first.txt is in the
    // folder's pack and appended, and inside.txt is appended only.
    temp.Write("data/both.txt", "loose");
    const Bytes folderPack = PackOf({{"first.txt", "folder"}});
    temp.Write("data/folder.pak", std::string(folderPack.begin(), folderPack.end()));
    // On Linux this path opens the program that is running now.
    std::ifstream self("/proc/self/exe", std::ios::binary);
    const Bytes program((std::istreambuf_iterator<char>(self)), std::istreambuf_iterator<char>());
    const Bytes pack =
        PackOf({{"inside.txt", "from the executable"}, {"both.txt", "packed"}, {"first.txt", "executable"}});

    // These bytes follow the program without a pack in front of them, so the child must notice the
    // failed read and go on.
    Bytes lying = program;
    for (const int b : {0xFF, 0xFF, 0xFF, 0x7F, int{'A'}, int{'P'}, int{'C'}})
        lying.push_back(static_cast<std::uint8_t>(b));
    const struct
    {
        const char* expect;
        Bytes bytes;
    } copies[] = {{"served", Formats::AppendPack(program, pack)}, {"none", lying}};
    const ::testing::TestInfo& current = *::testing::UnitTest::GetInstance()->current_test_info();
    // Building the filter from the running test's own names keeps it right if the test is renamed.
    const std::string filter = std::string(current.test_suite_name()) + "." + current.name();
    for (const auto& copy : copies)
        EXPECT_TRUE(ChildChecked(temp, copy.expect, copy.bytes, filter));
    // The guard itself: a copy filtered to no test exits 0 having checked nothing, which must not pass.
    EXPECT_FALSE(ChildChecked(temp, copies[0].expect, copies[0].bytes, filter + "Renamed"));
}
