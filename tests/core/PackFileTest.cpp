/*
 * Builds small packs in memory with PackWriter, writes them to a temporary folder and opens them
 * with PackFile to check lookup, listing and validation. Entries are read back through FileBinary
 * from the location the pack reports, once with a threshold below the pack's size and once far
 * above it. Damaged packs come from patching the bytes of a good one, and the reason for refusal
 * is looked up in the published log. The log therefore has to be published before a pack is
 * opened.
 */
#include "core/PackFile.h"
#include "core/BinaryValues.h"
#include "core/Error.h"
#include "core/FileBinary.h"
#include "core/MessageManager.h"
#include "formats/PackWriter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

using Formats::Bytes;
using Formats::PackWriter;
using Nerovane::FileBinary;
using Nerovane::MessageManager;
using Nerovane::PackEntryLocation;
using Nerovane::PackFile;
using TestSupport::TempFolder;

namespace
{

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

std::string Read(FileBinary& file)
{
    // The buffer takes its length from the file before reading, so an empty entry gives an empty
    // string and binary zeros would survive.
    std::string text(static_cast<std::size_t>(file.GetSize()), '\0');
    file.Read(static_cast<std::uint32_t>(text.size()), text.data());
    return text;
}

class PackFileTest : public ::testing::Test
{
protected:
    // The log member is fully built by the time this body runs, so publishing its address here is
    // in order.
    PackFileTest() { MessageManager::Publish(&log); }

    /// A pack of the given entries, as bytes, with the offset of each name's length byte.
    static Bytes Pack(const std::vector<std::pair<std::string, std::string>>& entries)
    {
        PackWriter writer;
        for (const auto& [name, text] : entries)
            writer.Add(name, Text(text));
        return writer.Build();
    }

    std::string Write(const Bytes& bytes, const std::string& name = "test.pak")
    {
        // The default name is reused, so a second call in the same test replaces the earlier pack.
        temp.Write(name, std::string(bytes.begin(), bytes.end()));
        return temp.DrivePath() + "\\" + name;
    }

    // Looks up size and location separately and opens the entry from both. A name missing from
    // either lookup gives "<absent>", which keeps it distinct from an entry that exists but is
    // empty.
    std::string Entry(const PackFile& pack, const std::string& name) const
    {
        std::uint32_t size = 0;
        PackEntryLocation where;
        if (!pack.GetEntrySize(name, size) || !pack.GetEntryLocation(name, where))
            return "<absent>";
        FileBinary file(name, false, 0, static_cast<std::int32_t>(size), where.memory, where.owns,
                        where.stream, where.offset);
        return Read(file);
    }

    /// The text of every log entry, joined.
    std::string Logged() const
    {
        std::string all;
        for (const auto& entry : log.messages)
            all += entry->text;
        return all;
    }

    MessageManager log{"", "", "Test", false, false};
    TempFolder temp;
};

} // namespace

TEST_F(PackFileTest, FindsEntriesByAnyCapitalisationInMemoryAndOnStream)
{
    const std::string path =
        Write(Pack({{"UI\\Windows\\Main.xml", "<main/>"}, {"empty.bin", ""}, {"Profiles/Old/a.prf", "old"}}));
    // The pack is larger than the first limit and far smaller than the second, 1048576, so the
    // same lookups run on both sides of the threshold.
    for (const std::uint32_t threshold : {0u, 1u << 20})
    {
        const PackFile pack(path, 0, 0, threshold);
        EXPECT_EQ(Entry(pack, "ui\\windows\\main.xml"), "<main/>");
        EXPECT_EQ(Entry(pack, "UI\\WINDOWS\\MAIN.XML"), "<main/>");
        // The entry was added as "Profiles/Old/a.prf", so a lookup has to bridge both the letter
        // case and the direction of the slashes.
        EXPECT_EQ(Entry(pack, "profiles\\old\\A.PRF"), "old");
        EXPECT_EQ(Entry(pack, "empty.bin"), "");
        // A bare file name does not find an entry stored under a directory; the whole path is
        // needed.
        EXPECT_EQ(Entry(pack, "main.xml"), "<absent>");
    }
    EXPECT_NE(Logged().find("...Pack file " + path + " found...\n......It contains 3 files...\n"),
              std::string::npos);
}

TEST_F(PackFileTest, DirectoriesAndListings)
{
    const PackFile pack(Write(Pack({{"ui\\windows\\main.xml", "1"},
                                    {"profiles\\x.prf", "2"},
                                    {"profiles\\old\\a.prf", "3"},
                                    {"profiles\\x.prf.bak", "4"},
                                    {"profiles\\readme.txt", "5"},
                                    {"profilesextra\\b.prf", "6"}})),
                        0, 0, 0);
    EXPECT_TRUE(pack.HasDirectory("UI"));
    EXPECT_TRUE(pack.HasDirectory("ui\\windows"));
    // A directory matches on any part of a stored path, not just on whole components: "i\win"
    // occurs inside "ui\windows".
    EXPECT_TRUE(pack.HasDirectory("i\\win"));
    EXPECT_FALSE(pack.HasDirectory("models"));

    // The earlier element shows that ListDirectory appends to the caller's list without clearing
    // it.
    std::vector<std::string> listed = {"kept"};
    // Results keep the pack's order and include subdirectories. "x.prf.bak" is listed because
    // ".prf" may stand anywhere in the name, while "profilesextra" is left out because the
    // directory has to end at a separator.
    pack.ListDirectory("*.PRF", "Profiles", listed);
    const std::vector<std::string> expected = {"kept", "profiles\\x.prf", "profiles\\old\\a.prf",
                                               "profiles\\x.prf.bak"};
    EXPECT_EQ(listed, expected);
    listed.clear();
    pack.ListDirectory("*", "profiles\\old\\", listed);
    EXPECT_EQ(listed, std::vector<std::string>{"profiles\\old\\a.prf"});
    listed.clear();
    pack.ListDirectory("read*.bak", "profiles", listed);
    EXPECT_EQ(listed, std::vector<std::string>{"profiles\\readme.txt"})
        << "the pattern is cut at its first wildcard";
}

TEST_F(PackFileTest, TheFirstOfTwoEqualNamesWins)
{
    Bytes bytes = Pack({{"a.txt", "first"}, {"b.txt", "second"}});
    const auto b = std::search(bytes.begin(), bytes.end(), std::begin("b.txt"), std::end("b.txt") - 1);
    *b = 'A';
    // The second entry now reads "A.txt" in the bytes, which becomes "a.txt" once case is folded.
    // Both names stay in the list, but a lookup returns the data of the earlier one.
    const PackFile pack(Write(bytes), 0, 0, 0);
    EXPECT_EQ(Entry(pack, "a.txt"), "first");
    EXPECT_EQ(pack.GetNames(), (std::vector<std::string>{"a.txt", "a.txt"}));
}

TEST_F(PackFileTest, DamagedPacksAreRefusedWithTheirReason)
{
    // The size field is at 0, the magic at 4, the version at 9 and the count at 13. Each record is
    // a 4-byte offset followed by a 4-byte size, so the first size is at 41 and the second offset
    // at 45. With 6 data bytes the pack is 59 bytes long.
    const Bytes good = Pack({{"one.txt", "1111"}, {"dir\\two.txt", "22"}});
    // Offsets in `good`: names from 17 ("one.txt" at 17, "dir\two.txt" at 25), records from 37, data from 53.
    const auto patched = [&](std::size_t at, std::uint32_t value)
    {
        Bytes bytes = good;
        Nerovane::EncodeValue(value, bytes.data() + at);
        return bytes;
    };
    const auto renamed = [&](const std::string& from, const std::string& to)
    {
        Bytes bytes = good;
        // Bytes are overwritten in place, so the pack keeps its total length and the size field
        // still agrees with the file.
        std::copy(to.begin(), to.end(), std::search(bytes.begin(), bytes.end(), from.begin(), from.end()));
        return bytes;
    };
    const auto cut = [&](std::size_t length)
    {
        Bytes bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        // The size field is rewritten to the shortened length. Otherwise the size check would
        // refuse the pack first, and the test would not reach the truncated records.
        Nerovane::EncodeValue(static_cast<std::uint32_t>(length), bytes.data());
        return bytes;
    };
    const std::string format = "Incorrect pack file format";
    // With a count of 3 the reader takes the first record for a third name: its low byte, 53, is
    // read as the name's length, but only 21 bytes follow it. For "size outside", 59 - 53 + 1 = 7
    // bytes from offset 53 would end at 60, one past the end. Cutting at 40 leaves 3 of the 4
    // bytes of the first offset.
    const struct
    {
        const char* what;
        Bytes bytes;
        // "Z" in the text stands for the pack's path, which is not known until the case has been
        // written.
        std::string error;
    } cases[] = {
        {"size one more than the file", patched(0, static_cast<std::uint32_t>(good.size() + 1)), format},
        {"magic", renamed("NVPAK", "NVPAC"), format},
        {"version 101", patched(9, 101), "Incorrect pack file version, current is 100"},
        {"absurd count", patched(13, 0xFFFFFFFF), format},
        {"count past the names", patched(13, 3), "Failed to read 53 bytes from \"Z\" file"},
        {"offset outside", patched(37, static_cast<std::uint32_t>(good.size())), format},
        {"size outside", patched(41, static_cast<std::uint32_t>(good.size() - 53 + 1)), format},
        {"offset and size wrap", patched(45, 0xFFFFFFF0), format},
        {"records cut short", cut(40), "Failed to read 4 bytes from \"Z\" file"},
        {"header cut short", Bytes(good.begin(), good.begin() + 12),
         "Failed to read 13 bytes from \"Z\" file"},
        {"parent step", renamed("dir\\", "..\\"), format},
        {"absolute", renamed("one.txt", "\\ne.txt"), format},
        {"drive", renamed("one.txt", "c:ne.txt"), format},
        {"parent step with slash", renamed("dir\\two", "d/../wo"), format},
    };
    for (const auto& c : cases)
    {
        // Without this, a message left by an earlier case with the same reason could satisfy the
        // search.
        log.ClearMessages();
        const std::string path = Write(c.bytes);
        std::string error = "no error";
        try
        {
            const PackFile pack(path, 0, 0, 1u << 20);
        }
        catch (const Nerovane::Error& e)
        {
            error = e.message;
        }
        // The exception carries no text of its own, because the reason is in the log. The initial
        // "no error" survives if nothing is thrown, so that outcome fails here.
        EXPECT_EQ(error, "") << c.what;
        std::string expected = c.error;
        if (const auto quote = expected.find("\"Z\""); quote != std::string::npos)
            expected.replace(quote, 3, "\"" + path + "\"");
        EXPECT_NE(Logged().find("......\nError: " + expected + "!\n"), std::string::npos)
            << c.what << ": " << Logged();
    }
}

TEST_F(PackFileTest, APackInsideALargerFileIsMeasuredByItsGivenSize)
{
    const Bytes pack = Pack({{"inside.txt", "packed"}});
    const Bytes executable = Formats::AppendPack(Text("program bytes"), pack);
    const std::string path = Write(executable, "program");
    // The 13 bytes of "program bytes" come before the pack, so this is where it begins within the
    // file.
    const auto base = static_cast<std::int32_t>(13);
    for (const std::uint32_t threshold : {0u, 1u << 20})
    {
        // Entry locations have to account for the base, or the text read back would come from the
        // wrong part of the file.
        const PackFile inside(path, base, static_cast<std::uint32_t>(pack.size()), threshold);
        EXPECT_EQ(Entry(inside, "INSIDE.txt"), "packed");
    }
    // Measured against the rest of the file (trailer included), the size field no longer matches.
    EXPECT_THROW(PackFile(path, base, 0, 0), Nerovane::Error);
    // A size larger than the file holds is refused before any entry is trusted.
    EXPECT_THROW(PackFile(path, base, static_cast<std::uint32_t>(executable.size()), 1u << 20),
                 Nerovane::Error);
}
