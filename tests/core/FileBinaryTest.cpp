/*
 * Checks that values and short strings keep one byte layout whether they are read from disk, from
 * a block in memory or from a slice of a larger open file. WriteEveryForm and ExpectEveryForm are
 * a matched pair: a change to the values or their order in one needs the same change in the other.
 * Failures are compared as full text, so the wording, the byte count and the file name in a
 * message are all part of the contract. The writing tests check when a target is replaced and when
 * the old file must survive, and the last test covers the header that versioned files start with.
 */
#include "core/FileBinary.h"
#include "core/BinaryValues.h"
#include "core/Error.h"
#include "core/VersionedFileHeader.h"
#include "platform/FailureInjection.h"
#include "support/FileErrorText.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>

using Nerovane::FileBinary;
using Nerovane::FileError;
using Nerovane::ReadValue;
using Nerovane::WriteValue;
using TestSupport::ErrorOf;
using TestSupport::TempFolder;

namespace
{

// Taking ints allows values above 127 without narrowing errors, and adding them one by one keeps
// zero bytes, at which a plain C string would end.
std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (const int v : values)
        bytes.push_back(static_cast<char>(v));
    return bytes;
}

// Text with a character outside the basic plane (U+1F600 as a surrogate pair) and a Latin-1 letter.
const std::wstring kWide = {L'x', 0xD83D, 0xDE00, 0x00E9};

// Negative numbers, limits and values with distinct bytes make mistakes in sign or byte order
// visible. The strings cover the shortest and longest lengths: one length byte allows 255 narrow
// characters, but just 254 wide ones, because the wide count includes a closing zero.
void WriteEveryForm(FileBinary& file)
{
    WriteValue<std::uint8_t>(file, 0xFE);
    WriteValue<std::int16_t>(file, -2);
    WriteValue<std::uint16_t>(file, 0xBEEF);
    WriteValue<std::int32_t>(file, std::numeric_limits<std::int32_t>::min());
    WriteValue<std::uint32_t>(file, 0xDEADBEEF);
    WriteValue<std::int64_t>(file, -1234567890123LL);
    WriteValue<std::uint64_t>(file, 0x0102030405060708ULL);
    WriteValue(file, 1.5f);
    WriteValue(file, -0.1);
    file.WriteString("");
    file.WriteString(std::string(255, 'n'));
    file.WriteWString(L"");
    file.WriteWString(kWide);
    file.WriteWString(std::wstring(254, L'w'));
}

void ExpectEveryForm(FileBinary& file)
{
    EXPECT_EQ(ReadValue<std::uint8_t>(file), 0xFE);
    EXPECT_EQ(ReadValue<std::int16_t>(file), -2);
    EXPECT_EQ(ReadValue<std::uint16_t>(file), 0xBEEF);
    EXPECT_EQ(ReadValue<std::int32_t>(file), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(ReadValue<std::uint32_t>(file), 0xDEADBEEF);
    EXPECT_EQ(ReadValue<std::int64_t>(file), -1234567890123LL);
    EXPECT_EQ(ReadValue<std::uint64_t>(file), 0x0102030405060708ULL);
    // Exact comparison is right here, even for -0.1, because the stored bits must come back
    // unchanged.
    EXPECT_EQ(ReadValue<float>(file), 1.5f);
    EXPECT_EQ(ReadValue<double>(file), -0.1);
    // Starting with junk proves that reading an empty string clears the target.
    std::string narrow = "junk";
    file.ReadString(narrow);
    EXPECT_EQ(narrow, "");
    file.ReadString(narrow);
    EXPECT_EQ(narrow, std::string(255, 'n'));
    std::wstring wide = L"junk";
    file.ReadWString(wide);
    EXPECT_EQ(wide, L"");
    file.ReadWString(wide);
    EXPECT_EQ(wide, kWide);
    file.ReadWString(wide);
    EXPECT_EQ(wide, std::wstring(254, L'w'));
    // Ending exactly at the size shows that no form consumed too few bytes.
    EXPECT_EQ(file.GetPosition(), file.GetSize());
}

} // namespace

TEST(FileBinary, EveryFormRoundTripsThroughDiskMemoryAndPackSlices)
{
    TempFolder temp;
    const std::string path = temp.DrivePath() + "\\Forms.bin";
    {
        // The block ends the writer before the file is read back.
        FileBinary out(path, true);
        WriteEveryForm(out);
        out.Close();
    }
    const std::string bytes = temp.Read("Forms.bin");
    // The little-endian layout, checked once at the start and at the empty ShortWString.
    EXPECT_EQ(bytes.substr(0, 5), Bytes({0xFE, 0xFE, 0xFF, 0xEF, 0xBE}));
    // The empty wide string is a count of 1 and one zero unit. The next count is 5, four units
    // plus the closing zero, and each unit takes two bytes with the low byte first, so 0xD83D
    // appears as 3D D8.
    EXPECT_NE(bytes.find(Bytes({0x01, 0x00, 0x00, 0x05, 'x', 0, 0x3D, 0xD8, 0x00, 0xDE, 0xE9, 0x00, 0, 0})),
              std::string::npos);

    // A threshold of 0 leaves this file on disk, and one mebibyte pulls it into memory; both ways
    // must read alike. The name differs in case from the one written, so opening has to ignore
    // case.
    for (const std::uint32_t threshold : {0u, 1u << 20})
    {
        FileBinary disk(temp.DrivePath() + "\\FORMS.BIN", false, threshold);
        EXPECT_EQ(disk.IsInMemory(), threshold != 0);
        ExpectEveryForm(disk);
    }
    FileBinary memory("block", false, 0, static_cast<std::int32_t>(bytes.size()),
                      reinterpret_cast<const std::uint8_t*>(bytes.data()));
    ExpectEveryForm(memory);

    // A pack slice: the same bytes inside a larger file, read from the shared stream and copied out.
    temp.Write("pack.bin", "prefix" + bytes + "suffix");
    std::FILE* pack = std::fopen((temp.Path() / "pack.bin").c_str(), "rb");
    for (const std::uint32_t threshold : {0u, 1u << 20})
    {
        // The slice starts at 6, the length of "prefix"; the suffix catches a slice that reads
        // beyond its size.
        FileBinary slice("slice", false, threshold, static_cast<std::int32_t>(bytes.size()), nullptr, false,
                         pack, 6);
        ExpectEveryForm(slice);
    }
    // Both slices are destroyed by now. Getting a byte or a plain end of file shows that they did
    // not close the caller's stream, which is closed below.
    EXPECT_EQ(std::fgetc(pack) != EOF || std::feof(pack), true) << "the borrowed stream stays open";
    std::fclose(pack);
}

TEST(FileBinary, ShortStringsKeepTextBeforeTheFirstZeroButConsumeAllBytes)
{
    // The first string claims 4 bytes, so reading ends at 5 although the text stops after "ab".
    // The wide one claims 3 units, which is 1 + 6 bytes and ends at 12. The last claims 121 bytes
    // with one left.
    const std::string bytes = Bytes({4, 'a', 'b', 0, 'c', 3, 'x', 0, 0, 0, 'y', 0, 121, 'z'});
    FileBinary file("strings", false, 0, static_cast<std::int32_t>(bytes.size()),
                    reinterpret_cast<const std::uint8_t*>(bytes.data()));
    std::string narrow;
    file.ReadString(narrow);
    EXPECT_EQ(narrow, "ab");
    EXPECT_EQ(file.GetPosition(), 5);
    std::wstring wide;
    file.ReadWString(wide);
    EXPECT_EQ(wide, L"x");
    EXPECT_EQ(file.GetPosition(), 12);
    EXPECT_EQ(ErrorOf([&] { file.ReadString(narrow); }), "Failed to read 121 bytes from \"strings\" file");
}

// The count argument decides how a short read is reported: with it the caller gets the number
// delivered, without it the read throws.
TEST(FileBinary, ShortReadsDeliverWhatIsThereThenFail)
{
    const std::string bytes = "abcdef";
    FileBinary file("six", false, 0, 6, reinterpret_cast<const std::uint8_t*>(bytes.data()));
    char buffer[16] = {};
    std::uint32_t delivered = 99;
    file.Read(0, buffer, &delivered);
    EXPECT_EQ(delivered, 0u);
    // Asking for nothing succeeds even without a count.
    file.Read(0, buffer);
    file.Read(4, buffer, &delivered);
    EXPECT_EQ(delivered, 4u);
    // Four of the six bytes are used, so 2 of the 5 requested remain. They are copied and the
    // position moves to 6 before the error is raised, so a caller that catches it must not assume
    // an unchanged buffer.
    EXPECT_EQ(ErrorOf([&] { file.Read(5, buffer); }), "Failed to read 5 bytes from \"six\" file");
    EXPECT_EQ(std::string(buffer, 2), "ef");
    EXPECT_EQ(file.GetPosition(), 6);
    file.Read(3, buffer, &delivered);
    EXPECT_EQ(delivered, 0u);
    std::string text;
    // At the end of the file the length byte itself is missing, which is why the message speaks of
    // 1 byte.
    EXPECT_EQ(ErrorOf([&] { file.ReadString(text); }), "Failed to read 1 bytes from \"six\" file");
}

TEST(FileBinary, SeekClampsAndNeverLetsAReadLeaveTheFile)
{
    const std::string bytes = "0123456789";
    FileBinary file("ten", false, 0, 10, reinterpret_cast<const std::uint8_t*>(bytes.data()));
    // Positions run from 0 to 9, so the end itself, 10, is not a valid target. Offsets from the
    // end count backwards: 4 gives 10 - 4 = 6, and 11 is clamped to 0. A negative offset from the
    // start lands on the last byte, not the first. The largest offset from the current position
    // must not overflow into a negative one. The result is false whenever the position was
    // adjusted.
    const struct
    {
        std::int32_t offset;
        int origin;
        bool exact;
        std::int32_t position;
    } cases[] = {
        {3, FileBinary::FromStart, true, 3},
        {9, FileBinary::FromStart, true, 9},
        {10, FileBinary::FromStart, false, 9},
        {-1, FileBinary::FromStart, false, 9},
        {0, FileBinary::FromEnd, false, 9},
        {4, FileBinary::FromEnd, true, 6},
        {11, FileBinary::FromEnd, false, 0},
        {-2, FileBinary::FromCurrent, true, 0 + 6 - 2},
        {std::numeric_limits<std::int32_t>::max(), FileBinary::FromCurrent, false, 9},
    };
    for (const auto& c : cases)
    {
        // Rows relative to the current position restart at 6, so they do not depend on the row
        // before.
        if (c.origin == FileBinary::FromCurrent)
            file.Seek(6, FileBinary::FromStart);
        EXPECT_EQ(file.Seek(c.offset, c.origin), c.exact) << c.offset << "/" << c.origin;
        EXPECT_EQ(file.GetPosition(), c.position) << c.offset << "/" << c.origin;
    }

    // An empty file accepts any position; reading there delivers nothing and copies nothing.
    FileBinary empty("empty", false, 0, 0, reinterpret_cast<const std::uint8_t*>(bytes.data()));
    for (const std::int32_t offset : {-5, 0, 7, std::numeric_limits<std::int32_t>::min()})
    {
        EXPECT_TRUE(empty.Seek(offset, FileBinary::FromStart));
        // The block behind the empty file really holds ten characters, so a read that ignored the
        // size of 0 would change this one.
        char c = 'k';
        std::uint32_t delivered = 1;
        empty.Read(1, &c, &delivered);
        EXPECT_EQ(delivered, 0u);
        EXPECT_EQ(c, 'k');
    }
    EXPECT_TRUE(empty.Seek(-3, FileBinary::FromEnd));
}

TEST(FileBinary, OpeningFailsWithTheOpenMessageForMissingFilesAndFolders)
{
    TempFolder temp;
    // On some systems fopen succeeds on a folder, so a folder has to be refused explicitly with
    // the same message as a missing file.
    std::filesystem::create_directory(temp.Path() / "folder");
    for (const std::string name : {"\\missing.bin", "\\folder"})
        EXPECT_EQ(ErrorOf([&] { FileBinary(temp.DrivePath() + name, false); }),
                  "Failed to open \"" + temp.DrivePath() + name + "\" file");
    // Opening for writing does not create missing parent folders at this level.
    EXPECT_EQ(ErrorOf([&] { FileBinary(temp.DrivePath() + "\\no\\such\\folder\\x.bin", true); }),
              "Failed to open \"" + temp.DrivePath() + "\\no\\such\\folder\\x.bin\" file");
}

TEST(FileBinary, MemoryThresholdIsInclusive)
{
    TempFolder temp;
    temp.Write("eight.bin", "01234567");
    // Eight bytes fit a threshold of 8 but not one of 7.
    EXPECT_TRUE(FileBinary(temp.DrivePath() + "\\eight.bin", false, 8).IsInMemory());
    EXPECT_FALSE(FileBinary(temp.DrivePath() + "\\eight.bin", false, 7).IsInMemory());
    temp.Write("empty.bin", "");
    // An empty file fits even a threshold of 0.
    EXPECT_TRUE(FileBinary(temp.DrivePath() + "\\empty.bin", false, 0).IsInMemory());
}

TEST(FileBinary, PackSlicesShareOneStreamAndAShortSliceFails)
{
    TempFolder temp;
    temp.Write("pack.bin", "AAAABBBB");
    std::FILE* pack = std::fopen((temp.Path() / "pack.bin").c_str(), "rb");
    FileBinary a("a", false, 0, 4, nullptr, false, pack, 0);
    FileBinary b("b", false, 0, 4, nullptr, false, pack, 4);
    char x[2];
    char y[2];
    // The reads alternate on one stream, so each slice has to go back to its own place first. If
    // it did not, the second read of a would start at 6, where b had stopped, and return "BB".
    for (int i = 0; i < 2; ++i)
    {
        a.Read(2, x);
        b.Read(2, y);
        EXPECT_EQ(std::string(x, 2), "AA");
        EXPECT_EQ(std::string(y, 2), "BB");
    }
    // The slice would end at 4 + 8 = 12 in a file of 8 bytes. The threshold makes it load at once,
    // so the constructor throws.
    EXPECT_EQ(ErrorOf([&] { FileBinary("beyond", false, 100, 8, nullptr, false, pack, 4); }),
              "Failed to read 8 bytes from \"beyond\" file");
    std::fclose(pack);
}

TEST(FileBinary, WritingReplacesTheTargetOnlyWhenComplete)
{
    TempFolder temp;
    temp.Write("Save.bin", "old");
    // The case differs from the existing Save.bin, which must be replaced under its own name and
    // not joined by a second file.
    const std::string path = temp.DrivePath() + "\\save.bin";

    // A writer that fails part-way leaves the old file and no temporary behind.
    EXPECT_THROW(
        {
            FileBinary out(path, true);
            out.Write(3, "new");
            throw FileError("writer gave up");
        },
        FileError);
    EXPECT_EQ(temp.Read("Save.bin"), "old");

    // A failed flush must come out of Close as an error, with the old file still in place.
    Platform::FailureInjection::Arm("_commit", 1);
    EXPECT_EQ(ErrorOf(
                  [&]
                  {
                      FileBinary out(path, true);
                      out.Write(3, "new");
                      out.Close();
                  }),
              "Failed to write 3 bytes from \"" + path + "\" file");
    EXPECT_EQ(temp.Read("Save.bin"), "old");

    {
        // There is no Close here: leaving the block normally completes the file, whereas leaving
        // it through an exception, as above, discards it.
        FileBinary out(path, true);
        WriteValue<std::uint32_t>(out, 0);
        out.Write(4, "body");
        // Rewinding to rewrite a size field, as header writers do.
        EXPECT_TRUE(out.Seek(0, FileBinary::FromStart));
        // The size is 4 + 4 = 8 and includes the field itself. Writing over the start must not cut
        // off the body behind it.
        WriteValue<std::uint32_t>(out, static_cast<std::uint32_t>(out.GetSize()));
        EXPECT_EQ(out.GetSize(), 8);
    }
    EXPECT_EQ(temp.Read("Save.bin"), Bytes({8, 0, 0, 0}) + "body");
    // One directory entry means that no temporary file is left from the failed rounds either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path()), {}), 1);
}

TEST(FileBinary, AbandonKeepsTheOldTargetAndEndsTheFile)
{
    TempFolder temp;
    temp.Write("save.bin", "old");
    const std::string path = temp.DrivePath() + "\\save.bin";
    {
        FileBinary out(path, true);
        out.Write(3, "new");
        out.Abandon();
        // A second Abandon and a later Close must do nothing; above all, Close must not bring the
        // discarded data back.
        out.Abandon();
        out.Close();
    }
    EXPECT_EQ(temp.Read("save.bin"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path()), {}), 1);

    FileBinary in(path, false);
    in.Abandon();
    // For a reader there is no target to protect, but the stream is given up in the same way.
    EXPECT_EQ(in.GetStream(), nullptr);
}

TEST(FileBinary, RefusedWritesChangeNothing)
{
    TempFolder temp;
    temp.Write("read.bin", "data");
    FileBinary reading(temp.DrivePath() + "\\read.bin", false);
    EXPECT_EQ(ErrorOf([&] { reading.Write(1, "x"); }),
              "Failed to write 1 bytes from \"" + temp.DrivePath() + "\\read.bin\" file");

    FileBinary out(temp.DrivePath() + "\\long.bin", true);
    // The message counts the full encoded size: 1 + 2 * (255 + 1) = 513 for the wide string and 1
    // + 256 = 257 for the narrow one.
    EXPECT_EQ(ErrorOf([&] { out.WriteWString(std::wstring(255, L'w')); }),
              "Failed to write 513 bytes from \"" + temp.DrivePath() + "\\long.bin\" file");
    EXPECT_EQ(ErrorOf([&] { out.WriteString(std::string(256, 'n')); }),
              "Failed to write 257 bytes from \"" + temp.DrivePath() + "\\long.bin\" file");
    // The length is checked before anything is written, so not even a length byte gets out.
    EXPECT_EQ(out.GetSize(), 0);
}

TEST(VersionedFileHeader, ChecksSizeMagicAndVersionWithTheReadersName)
{
    // Builds a header field by field, so a test can damage one part: 4 bytes of size, 5 of magic
    // and 4 of version make 13. The body follows, so a matching size for 3 body bytes is 16.
    const auto make = [](std::uint32_t size, const char* magic, std::uint32_t version, std::size_t bodySize)
    {
        std::string bytes(13, '\0');
        const auto header = Nerovane::VersionedFileHeader::Make(magic, version, size);
        Nerovane::EncodeValue(header.size, reinterpret_cast<std::uint8_t*>(bytes.data()));
        std::memcpy(bytes.data() + 4, header.magic.data(), 5);
        // The version has no alignment padding before it: it starts at 4 + 5 = 9.
        Nerovane::EncodeValue(header.version, reinterpret_cast<std::uint8_t*>(bytes.data()) + 9);
        return bytes + std::string(bodySize, 'b');
    };
    // Each failing row breaks one thing. A size that is too large or too small is a format error
    // like a wrong magic, but an old version has its own message. The header is read as one block,
    // so 12 bytes fail as a read of 13.
    const struct
    {
        std::string bytes;
        std::string error;
    } cases[] = {
        {make(16, "NVSRF", 211, 3), "no error"},
        {make(17, "NVSRF", 211, 3), "Incorrect \"mat.srf\" file format"},
        {make(15, "NVSRF", 211, 3), "Incorrect \"mat.srf\" file format"},
        {make(16, "NVSRX", 211, 3), "Incorrect \"mat.srf\" file format"},
        {make(16, "NVSRF", 210, 3), "Incorrect \"mat.srf\" format version, current is 211"},
        {make(16, "NVSRF", 211, 3).substr(0, 12), "Failed to read 13 bytes from \"mat.srf\" file"},
    };
    for (const auto& c : cases)
    {
        FileBinary file("mat.srf", false, 0, static_cast<std::int32_t>(c.bytes.size()),
                        reinterpret_cast<const std::uint8_t*>(c.bytes.data()));
        EXPECT_EQ(ErrorOf([&] { Nerovane::ReadVersionedFileHeader(file, "NVSRF", 211, "mat.srf"); }),
                  c.error);
    }
}
