/*
 * Checks pack files from two sides. The first two tests call the writer in memory and compare the
 * entry count or the raw bytes, while the last two run the built programs and compare exit codes
 * with printed text. Those program tests work in a temporary folder: source files go in, a pack or
 * a program with a pack appended comes out, and later commands read that result, so their order
 * matters.
 */
#include "formats/PackWriter.h"
#include "core/Error.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using Formats::Bytes;
using Formats::PackWriter;
using TestSupport::TempFolder;

TEST(PackWriter, RefusesNamesAPackMustNotHold)
{
    PackWriter writer;
    writer.Add("ui/windows/main.xml", {});
    // The last two names show the less obvious rules. The upper-case path matches the entry added
    // above once case and slash direction are ignored, and 256 characters is one more than the 255
    // accepted below.
    for (const std::string& name :
         std::vector<std::string>{"", "..\\up.txt", "a/../../b", "\\absolute", "/absolute", "c:drive",
                                  "UI\\Windows\\MAIN.XML", std::string(256, 'n')})
        EXPECT_THROW(writer.Add(name, {}), Nerovane::Error) << name;
    writer.Add(std::string(255, 'n'), {});
    // Two entries are main.xml and the 255-character name, so a refused name leaves nothing
    // behind.
    EXPECT_EQ(writer.GetEntryCount(), 2u);
}

TEST(PackWriter, AppendsWithTheTrailer)
{
    PackWriter writer;
    writer.Add("a", {'x'});
    const Bytes pack = writer.Build();
    const Bytes joined = Formats::AppendPack({'E', 'X', 'E'}, pack);
    // The 3 is the program's own bytes and the 7 is the trailer: four bytes of pack size, lowest
    // byte first, then three letters.
    ASSERT_EQ(joined.size(), 3 + pack.size() + 7);
    // Casting the size to one byte holds while this small pack stays under 256 bytes; a bigger
    // fixture would need the upper size bytes filled in as well.
    EXPECT_EQ(Bytes(joined.end() - 7, joined.end()),
              (Bytes{static_cast<std::uint8_t>(pack.size()), 0, 0, 0, 'A', 'P', 'C'}));
}

using TestSupport::RunTool;

TEST(PackTool, CreatesListsAndExtractsPacksAndAppendedPacks)
{
    TempFolder temp;
    temp.Write("src/UI/Windows/Main.xml", "<main/>");
    temp.Write("src/empty.bin", "");
    const std::string root = temp.Path().string();

    EXPECT_EQ(RunTool("pack create " + root + "/data.pak " + root + "/src"),
              std::make_pair(0, std::string("2 files\n")));
    // Stored names come out in lower case with backslashes, and the 7 is the byte count of
    // "<main/>".
    EXPECT_EQ(RunTool("pack list " + root + "/data.pak").second, "         7  ui\\windows\\main.xml\n"
                                                                 "         0  empty.bin\n");
    EXPECT_EQ(RunTool("pack extract " + root + "/data.pak " + root + "/out").first, 0);
    EXPECT_EQ(temp.Read("out/ui/windows/main.xml"), "<main/>");
    EXPECT_TRUE(std::filesystem::is_regular_file(temp.Path() / "out/empty.bin"));

    temp.Write("program", "not really a program");
    EXPECT_EQ(
        RunTool("pack create " + root + "/game " + root + "/src --append-to " + root + "/program").first, 0);
    // Both exit code and text are compared, so an appended pack has to list exactly like the plain
    // one.
    EXPECT_EQ(RunTool("pack list " + root + "/game"), RunTool("pack list " + root + "/data.pak"));

    temp.Write("bad.pak", temp.Read("data.pak").substr(0, 30));
    EXPECT_EQ(RunTool("pack list " + root + "/bad.pak"),
              std::make_pair(1, std::string("nerovane-tool pack: Incorrect pack file format\n")));
    // Code 1 means that a known command failed, here for lack of arguments, and code 2 that the
    // command is unknown.
    EXPECT_EQ(RunTool("pack create").first, 1);
    EXPECT_EQ(RunTool("nonsense").first, 2);
}

TEST(PackTool, APackAppendedToTheHostServesFilesWithoutALooseCopy)
{
    TempFolder temp;
    temp.Write("src/Data/Inside.txt", "from the host");
    // both.txt exists packed and loose with different text, which shows below that the loose copy
    // wins.
    temp.Write("src/data/both.txt", "packed");
    temp.Write("base/data/both.txt", "loose");
    const std::string root = temp.Path().string();
    ASSERT_EQ(RunTool("pack create " + root + "/host " + root + "/src --append-to " + NEROVANE_BINARY_DIR +
                      "/bin/nerovane-host")
                  .first,
              0);
    // The joined file is started as a program below, so its owner needs the right to execute it.
    std::filesystem::permissions(temp.Path() / "host", std::filesystem::perms::owner_all);
    const auto host = [&](const std::string& name)
    {
        return TestSupport::RunCommand("XDG_DATA_HOME='" + root + "/user' '" + root +
                                       "/host' --headless --frames 1 --base '" + root +
                                       "/base' --print-file '" + name + "'");
    };
    EXPECT_EQ(host("DATA\\inside.TXT"), std::make_pair(0, std::string("from the host")));
    EXPECT_EQ(host("data\\both.txt"), std::make_pair(0, std::string("loose")));
    const auto missing = host("data\\missing.txt");
    EXPECT_EQ(missing.first, 1);
    EXPECT_NE(missing.second.find("Failed to open \"Z:"), std::string::npos) << missing.second;
}
