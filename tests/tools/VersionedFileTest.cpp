#include "tools/VersionedFile.h"

#include "core/BinaryValues.h"
#include "core/Error.h"
#include "core/FileBinary.h"
#include "core/FileManager.h"
#include "formats/PackWriter.h"
#include "formats/VersionedFileWriter.h"
#include "platform/FailureInjection.h"
#include "support/FileErrorText.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using GameTools::VersionedFile;
using Nerovane::FileError;
using Nerovane::FileManager;
using Platform::FailureInjection;
using TestSupport::ErrorOf;
using TestSupport::TempFolder;

namespace
{

std::string Text(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::string Fixture(Formats::VersionedFileRecord record)
{
    return Text(Formats::WriteVersionedFile(record));
}

constexpr const char* kSavePath = "saves\\profile.prf";

/// A profile-like owner's save: the body in three writes, as owners write field by field.
void Save(VersionedFile& file, const std::string& body)
{
    file.Open(VersionedFile::Writing, kSavePath);
    const std::size_t third = body.size() / 3;
    file.GetFile()->Write(static_cast<std::uint32_t>(third), body.data());
    file.GetFile()->Write(static_cast<std::uint32_t>(third), body.data() + third);
    file.GetFile()->Write(static_cast<std::uint32_t>(body.size() - 2 * third), body.data() + 2 * third);
    file.Close();
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class VersionedFileTest : public ::testing::Test
{
protected:
    VersionedFileTest() { FileManager::Publish(&files); }
    ~VersionedFileTest() override { FailureInjection::DisarmAll(); }

    std::string Saved() const { return temp.Read("saves/profile.prf"); }

    TempFolder temp;
    FileManager files{"data", 0, temp.DrivePath(), true};
};

TEST_F(VersionedFileTest, ReadingChecksLengthMagicSizeAndVersionInTurn)
{
    const std::string path = "saves\\x.prf";
    const std::string format = "Incorrect + \"saves\\x.prf\" file format";
    const struct
    {
        const char* what;
        std::string bytes;
        std::string error;
    } cases[] = {
        {"header only", Fixture({"PTPRF", 108}), "no error"},
        {"body", Fixture({"PTPRF", 108, {1, 2, 3}}), "no error"},
        {"12 valid bytes", Fixture({"PTPRF", 108}).substr(0, 12), "Failed to read 13 bytes from \"saves\\x.prf\" file"},
        {"12 zero bytes", std::string(12, '\0'), "Failed to read 13 bytes from \"saves\\x.prf\" file"},
        {"empty", "", "Failed to read 13 bytes from \"saves\\x.prf\" file"},
        {"size one more", Fixture({"PTPRF", 108, {1, 2}, 16}), format},
        {"size one less", Fixture({"PTPRF", 108, {1, 2}, 14}), format},
        {"magic", Fixture({"PTPRX", 108, {1, 2}}), format},
        {"magic and version", Fixture({"FLPMF", 107}), format},
        {"version", Fixture({"PTPRF", 107}), "Incorrect \"saves\\x.prf\" format version (107), current is 108"},
        {"negative version", Fixture({"PTPRF", 0xFFFFFFFF}),
         "Incorrect \"saves\\x.prf\" format version (-1), current is 108"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        temp.Write("saves/x.prf", c.bytes);
        VersionedFile file("PTPRF", 108);
        EXPECT_EQ(ErrorOf([&] { file.Open(VersionedFile::Reading, path); }), c.error);
        if (c.error != "no error")
            continue;
        EXPECT_EQ(file.GetFile()->GetPosition(), 13);
        EXPECT_EQ(file.GetFile()->GetSize(), static_cast<std::int32_t>(c.bytes.size()));
        file.Close();
        EXPECT_EQ(file.GetFile(), nullptr);
    }
}

TEST_F(VersionedFileTest, PackedFilesAreCheckedAgainstTheEntrysSize)
{
    Formats::PackWriter pack;
    pack.Add("good.pmf", Formats::WriteVersionedFile({"FLPMF", 100, {7, 7, 7}}));
    // The size of the file as a whole would be 13 + 3 + 1: only the entry counts.
    pack.Add("lying.pmf", Formats::WriteVersionedFile({"FLPMF", 100, {7, 7, 7}, 17}));
    temp.Write("data/x.pak", Text(pack.Build()));
    FileManager packed("data", 0, temp.DrivePath(), true);
    FileManager::Publish(&packed);

    VersionedFile file("FLPMF", 100);
    file.Open(VersionedFile::Reading, "data\\good.pmf");
    std::uint8_t body[3] = {};
    file.GetFile()->Read(3, body);
    EXPECT_EQ(body[2], 7);
    EXPECT_EQ(ErrorOf([&] { file.Open(VersionedFile::Reading, "data\\lying.pmf"); }),
              "Incorrect + \"data\\lying.pmf\" file format");
    file.Close();
    EXPECT_EQ(ErrorOf([&] { file.Open(VersionedFile::Reading, "data\\missing.pmf"); }),
              "Failed to open \"" + temp.DrivePath() + "\\data\\missing.pmf\" file");
}

TEST_F(VersionedFileTest, WritingFillsInTheHeaderAtClose)
{
    VersionedFile never("GFHSF", 101);
    never.Close();
    never.Abandon();

    const std::string body(300, 'b');
    VersionedFile file("GFHSF", 101);
    file.Open(VersionedFile::Writing, "high_scores.hsf");
    file.GetFile()->Write(static_cast<std::uint32_t>(body.size()), body.data());
    // Opening the next file completes the first one.
    file.Open(VersionedFile::Writing, "other\\empty.hsf");
    file.Close();

    EXPECT_EQ(temp.Read("high_scores.hsf"), Fixture({"GFHSF", 101, std::vector<std::uint8_t>(300, 'b')}));
    EXPECT_EQ(Nerovane::DecodeValue<std::uint32_t>(
                  reinterpret_cast<const std::uint8_t*>(temp.Read("high_scores.hsf").data())),
              313u);
    EXPECT_EQ(temp.Read("other/empty.hsf"), Fixture({"GFHSF", 101}));

    // What was written reads back through the same checks.
    file.Open(VersionedFile::Reading, "high_scores.hsf");
    EXPECT_EQ(file.GetFile()->GetSize() - file.GetFile()->GetPosition(), 300);
}

TEST_F(VersionedFileTest, EveryFailedOrInterruptedSaveLeavesThePreviousFile)
{
    VersionedFile file("PTPRF", 108);
    Save(file, "previous profile");
    const std::string previous = Saved();
    const std::string body = "a new profile of some length";

    const auto expectPrevious = [&](const std::string& what)
    {
        EXPECT_EQ(Saved(), previous) << what;
        EXPECT_EQ(FilesIn(temp.Path() / "saves"), std::vector<std::string>{"profile.prf"}) << what;
    };

    // Each write of the save fails in turn, then the owner closes as it would after catching.
    int writes = 0;
    for (;; ++writes)
    {
        FailureInjection::ArmAfter("fwrite", writes, 1);
        if (ErrorOf([&] { Save(file, body); }) == "no error")
            break;
        ErrorOf([&] { file.Close(); });
        expectPrevious("write " + std::to_string(writes));
    }
    EXPECT_GE(writes, 9) << "header, body and header again";
    FailureInjection::DisarmAll();
    Save(file, "previous profile");

    for (const char* step : {"fopen", "_commit", "MoveFileExA"})
    {
        FailureInjection::Arm(step, 1);
        EXPECT_NE(ErrorOf([&] { Save(file, body); }), "no error") << step;
        expectPrevious(step);
    }

    // A body write fails; the owner goes on to Close (which reports the loss) or Abandon.
    const std::function<void(VersionedFile&)> followUps[] = {
        [](VersionedFile& f) { EXPECT_NE(ErrorOf([&] { f.Close(); }), "no error"); },
        [](VersionedFile& f) { f.Abandon(); },
        [](VersionedFile& f) { f.Open(VersionedFile::Reading, kSavePath); },
    };
    for (const auto& followUp : followUps)
    {
        file.Open(VersionedFile::Writing, kSavePath);
        FailureInjection::Arm("fwrite", 1);
        EXPECT_NE(ErrorOf([&] { file.GetFile()->Write(4, "body"); }), "no error");
        file.GetFile()->Write(4, "more");
        ErrorOf([&] { followUp(file); });
        expectPrevious("follow-up");
    }

    {
        VersionedFile dropped("PTPRF", 108);
        dropped.Open(VersionedFile::Writing, kSavePath);
        dropped.GetFile()->Write(static_cast<std::uint32_t>(body.size()), body.data());
    }
    expectPrevious("destroyed before Close");

    Save(file, body);
    EXPECT_EQ(Saved(), Fixture({"PTPRF", 108, {body.begin(), body.end()}}));
}

TEST_F(VersionedFileTest, AStaleTemporaryFileIsIgnoredThenReplaced)
{
    VersionedFile file("PTPRF", 108);
    Save(file, "saved");
    temp.Write("saves/profile.prf.tmp", "left by a crash");

    file.Open(VersionedFile::Reading, kSavePath);
    file.Close();
    std::vector<std::string> listed;
    files.ListFiles("*.prf", listed, "saves");
    EXPECT_EQ(listed.size(), 1u);
    EXPECT_TRUE(listed.at(0).ends_with("\\saves\\profile.prf")) << listed.at(0);

    Save(file, "saved again");
    EXPECT_EQ(FilesIn(temp.Path() / "saves"), std::vector<std::string>{"profile.prf"});
    EXPECT_EQ(Saved(), Fixture({"PTPRF", 108, {'s', 'a', 'v', 'e', 'd', ' ', 'a', 'g', 'a', 'i', 'n'}}));
}

} // namespace
