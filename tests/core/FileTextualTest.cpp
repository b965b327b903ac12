/*
 * Checks text reading and writing down to the byte. Reading tests wrap a byte string in an
 * in-memory file, let the reader pick the encoding from the leading mark, then drain it through
 * wide lines, which keep remarks, or narrow lines, which cut them. Writing tests use a real temp
 * folder, because new content replaces the old file only when the writer is closed or destroyed.
 * The failure test depends on arming each injected failure at the right moment.
 */
#include "core/FileTextual.h"
#include "core/Error.h"
#include "core/FileBinary.h"
#include "platform/FailureInjection.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using Nerovane::EncodingAnsi;
using Nerovane::EncodingUtf16BigEndian;
using Nerovane::EncodingUtf16LittleEndian;
using Nerovane::EncodingUtf8;
using Nerovane::FileBinary;
using Nerovane::FileError;
using Nerovane::FileTextual;
using Nerovane::TextEncoding;
using TestSupport::TempFolder;

namespace
{

/// A reader over a copy of `bytes` held in memory.
std::unique_ptr<FileTextual> Reader(const std::string& bytes)
{
    // The extra byte keeps the array non-empty for an empty input. The size passed on is still the
    // real byte count.
    auto* copy = new std::uint8_t[bytes.size() + 1];
    std::copy(bytes.begin(), bytes.end(), copy);
    auto file = std::make_unique<FileBinary>("text", false, 0, static_cast<std::int32_t>(bytes.size()), copy, true);
    // The encoding given here stands only when no mark is found: the tests get UTF-8 and UTF-16
    // back from GetEncoding through this same call.
    return std::make_unique<FileTextual>(std::move(file), FileTextual::ModeRead, EncodingAnsi);
}

// Collects lines until ReadLine returns false. An empty line still returns true, so a break at the
// end of the text adds an empty entry.
std::vector<std::wstring> WideLines(FileTextual& text)
{
    std::vector<std::wstring> lines;
    for (std::wstring line; text.ReadLine(line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> NarrowLines(FileTextual& text)
{
    std::vector<std::string> lines;
    for (std::string line; text.ReadLine(line);)
        lines.push_back(line);
    return lines;
}

// Encodes one unit at a time behind the byte order mark: U+00E9 becomes E9 00 little-endian and 00
// E9 big-endian.
std::string Utf16(const std::wstring& text, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const wchar_t unit : text)
    {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        // Braces build a two-character string, zero bytes included; parentheses would mean a
        // repeat count and a fill character.
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

std::string WriteFile(const TempFolder& temp, TextEncoding encoding, const std::vector<std::string>& lines)
{
    const std::string path = temp.DrivePath() + "\\out.txt";
    FileTextual text(std::make_unique<FileBinary>(path, true), FileTextual::ModeWrite, encoding);
    for (const std::string& line : lines)
    {
        text.Write(line);
        text.WriteLine();
    }
    // Close comes before the read: until then text may still sit in the buffer and the target file
    // keeps its old content.
    text.Close();
    return temp.Read("out.txt");
}

} // namespace

TEST(FileTextual, EveryEncodingReadsToTheSameWideText)
{
    // "Café" and "über" in code page 1252, in UTF-8 with its mark, and in UTF-16 both ways.
    const std::wstring wide = L"Caf\u00E9 au lait\r\n\r\n\u00FCber // kept\r\nlast";
    // Some literals are split because a hex escape takes in as many hex digits as follow: without
    // the split, the b and e of "ber" would join FC.
    const std::vector<std::string> files = {
        "Caf\xE9 au lait\r\n\r\n\xFC" "ber // kept\r\nlast",
        "\xEF\xBB\xBF" "Caf\xC3\xA9 au lait\r\n\r\n\xC3\xBC" "ber // kept\r\nlast",
        Utf16(wide, false),
        Utf16(wide, true),
    };
    const TextEncoding expected[] = {EncodingAnsi, EncodingUtf8, EncodingUtf16LittleEndian, EncodingUtf16BigEndian};
    for (std::size_t i = 0; i < files.size(); ++i)
    {
        SCOPED_TRACE(i);
        auto text = Reader(files[i]);
        EXPECT_EQ(text->GetEncoding(), expected[i]);
        std::wstring all;
        text->ReadAll(all);
        EXPECT_EQ(all, wide);
        // A fresh reader is needed since ReadAll has consumed the first one. All four inputs must
        // give the same code page 1252 bytes.
        EXPECT_EQ(NarrowLines(*Reader(files[i])),
                  (std::vector<std::string>{"Caf\xE9 au lait", "", "\xFC" "ber ", "last"}));
    }
}

TEST(FileTextual, WrittenLinesReadBackInEveryEncoding)
{
    TempFolder temp;
    // Longer than the buffer, so the round trip crosses buffer boundaries at odd byte offsets.
    const std::vector<std::string> lines = {"v_mode 1024x768x32", "", "Caf\xE9 \xFC\xDF", std::string(3001, 'k') + "\xE9",
                                            "tab\there // remark"};
    for (const TextEncoding encoding : {EncodingAnsi, EncodingUtf8, EncodingUtf16LittleEndian, EncodingUtf16BigEndian})
    {
        SCOPED_TRACE(encoding);
        const std::string bytes = WriteFile(temp, encoding, lines);
        auto text = Reader(bytes);
        EXPECT_EQ(text->GetEncoding(), encoding);
        std::vector<std::string> expected = lines;
        // The last line break leaves one empty line after it.
        expected.push_back("");
        std::vector<std::string> read;
        // Wide lines are compared because narrow ones would lose the remark in the last line.
        for (const std::wstring& line : WideLines(*text))
        {
            std::string narrow;
            // Units up to FF become the byte of the same value. That matches code page 1252 for
            // E9, FC and DF, but not for the characters it puts at 80 to 9F.
            for (const wchar_t unit : line)
                narrow += static_cast<char>(unit <= 0xFF ? unit : '?');
            read.push_back(narrow);
        }
        EXPECT_EQ(read, expected);
    }
}

TEST(FileTextual, MarksLineEndsAndDecodingEdges)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
        std::vector<std::wstring> lines;
    };
    // A mark counts only when whole: EF BB 41 stays ANSI and its first two bytes come out as text.
    // A four-byte UTF-8 sequence is not decoded, so each of F0 9F 98 80 becomes its own U+FFFD.
    // The odd tail needs an explicit length of 5, because the zero byte would otherwise end the
    // string early.
    const Case cases[] = {
        {"big-endian mark alone", "\xFE\xFF", EncodingUtf16BigEndian, {}},
        {"empty file", "", EncodingAnsi, {}},
        {"UTF-8 mark cut short", "\xEF\xBB\x41", EncodingAnsi, {L"\u00EF\u00BB" L"A"}},
        {"lone byte", "A", EncodingAnsi, {L"A"}},
        {"empty line between", "a\n\nb", EncodingAnsi, {L"a", L"", L"b"}},
        {"trailing CR LF", "a\r\n", EncodingAnsi, {L"a", L""}},
        {"CR alone ends lines", "a\r\rb", EncodingAnsi, {L"a", L"", L"b"}},
        {"four-byte lead", "\xEF\xBB\xBF\xF0\x9F\x98\x80!", EncodingUtf8,
         {L"\uFFFD\uFFFD\uFFFD\uFFFD!"}},
        // A character cut short by the end of the file is dropped.
        {"sequence cut by the end", "\xEF\xBB\xBFok\xE2\x82", EncodingUtf8, {L"ok"}},
        {"odd UTF-16 tail", std::string("\xFF\xFEh\0i", 5), EncodingUtf16LittleEndian, {L"h"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto text = Reader(c.bytes);
        EXPECT_EQ(text->GetEncoding(), c.encoding);
        EXPECT_EQ(WideLines(*text), c.lines);
        std::wstring again;
        EXPECT_FALSE(text->ReadLine(again));
    }
}

TEST(FileTextual, LineBreaksAndCharactersSplitByABufferRefill)
{
    // The buffer holds 1024 bytes: each case puts its bytes across the end of the first fill.
    const std::string utf8Mark = "\xEF\xBB\xBF";
    // The 3-byte mark and 1020 letters make 1023 bytes, so one byte of the next character fits in
    // the first fill. With 1019 letters, two fit.
    const std::string pad1020(1020, 'p');
    const std::wstring widePad1020(1020, L'p');
    struct Case
    {
        const char* name;
        std::string bytes;
        std::vector<std::wstring> lines;
    };
    // In the first case CR is byte 1024 and LF opens the next fill, yet the pair must end one
    // line, not two. In UTF-16 the mark, 510 letters and CR also make 1024 bytes. C3 0A decodes to
    // 3 * 64 + 10 = CA, so no line ends there, while C0 8D decodes to 0D and does end one.
    const Case cases[] = {
        {"CR | LF", std::string(1023, 'p') + "\r\nb", {std::wstring(1023, L'p'), L"b"}},
        {"CR LF | text", std::string(1022, 'p') + "\r\nb", {std::wstring(1022, L'p'), L"b"}},
        {"UTF-8 two bytes split", utf8Mark + pad1020 + "\xC3\xA9\r\nz", {widePad1020 + L"\u00E9", L"z"}},
        {"UTF-8 three bytes, one before", utf8Mark + pad1020 + "\xE2\x82\xAC!", {widePad1020 + L"\u20AC!"}},
        {"UTF-8 three bytes, two before", utf8Mark + pad1020.substr(1) + "\xE2\x82\xAC!",
         {widePad1020.substr(1) + L"\u20AC!"}},
        {"UTF-16 CR | LF", Utf16(std::wstring(510, L'p') + L"\r\nz", false), {std::wstring(510, L'p'), L"z"}},
        // Continuation bytes are taken as they come: a line feed there is part of the character.
        {"UTF-8 line feed swallowed", utf8Mark + "a\xC3\nb", {L"a\u00CA" L"b"}},
        {"UTF-8 overlong CR ends the line", utf8Mark + "a\xC0\x8D" "b", {L"a", L"b"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WideLines(*Reader(c.bytes)), c.lines);
    }
}

TEST(FileTextual, NarrowLinesCutCommentsAndReplaceWhatTheCodePageLacks)
{
    auto ansi = Reader("value // remark\r\nplain");
    EXPECT_EQ(NarrowLines(*ansi), (std::vector<std::string>{"value ", "plain"}));
    EXPECT_EQ(WideLines(*Reader("value // remark")), (std::vector<std::wstring>{L"value // remark"}));

    // U+4E2D is not in code page 1252, so it becomes a question mark and the reader reports the
    // loss.
    auto unicode = Reader(Utf16(L"\u4E2D\u00E9 // x", false));
    std::string line;
    ASSERT_TRUE(unicode->ReadLine(line));
    EXPECT_EQ(line, "?\xE9 ");
    EXPECT_TRUE(unicode->IsLossy());
    EXPECT_FALSE(Reader("plain")->IsLossy());
}

TEST(FileTextual, MarksWrittenFirst)
{
    TempFolder temp;
    // The explicit length of 8 keeps the zero bytes: 2 for the mark and 2 each for A, CR and LF.
    EXPECT_EQ(WriteFile(temp, EncodingUtf16LittleEndian, {"A"}), std::string("\xFF\xFE" "A\0\r\0\n\0", 8));
    EXPECT_EQ(WriteFile(temp, EncodingUtf16BigEndian, {"A"}), std::string("\xFE\xFF\0A\0\r\0\n", 8));
    EXPECT_EQ(WriteFile(temp, EncodingUtf8, {"\xE9"}), "\xEF\xBB\xBF\xC3\xA9\r\n");
    EXPECT_EQ(WriteFile(temp, EncodingAnsi, {"\xE9"}), "\xE9\r\n");
}

TEST(FileTextual, FailedWritesKeepTheOldFile)
{
    TempFolder temp;
    temp.Write("out.txt", "old");
    const std::string path = temp.DrivePath() + "\\out.txt";
    const std::string longLine(5000, 'z');

    // A full disk part-way through: the second buffer write fails; Close reports it.
    Platform::FailureInjection::ArmAfter("fwrite", 1, 1);
    {
        FileTextual text(std::make_unique<FileBinary>(path, true), FileTextual::ModeWrite, EncodingAnsi);
        // 5000 letters overflow the 1024-byte buffer, so Write itself has to flush and meets the
        // failure. Close must then throw as well, and the partial text must not replace the old
        // file.
        EXPECT_THROW(text.Write(longLine), FileError);
        EXPECT_THROW(text.Close(), FileError);
    }
    EXPECT_EQ(temp.Read("out.txt"), "old");

    // Failing at the end: the sync, then the rename.
    for (const char* call : {"_commit", "MoveFileExA", "fwrite"})
    {
        SCOPED_TRACE(call);
        FileTextual text(std::make_unique<FileBinary>(path, true), FileTextual::ModeWrite, EncodingAnsi);
        text.Write("new");
        // Armed after Write: the three letters are still in the buffer, so the fwrite that fails
        // is the one made by Close.
        Platform::FailureInjection::Arm(call, 1);
        EXPECT_THROW(text.Close(), FileError);
        EXPECT_EQ(temp.Read("out.txt"), "old");
    }

    // Destroyed without Close: the rest is written best-effort, and a failure there never throws.
    {
        FileTextual text(std::make_unique<FileBinary>(path, true), FileTextual::ModeWrite, EncodingAnsi);
        text.Write("lost");
        // Armed last, so the failure hits the flush made by the destructor at the closing brace.
        Platform::FailureInjection::Arm("fwrite", 1);
    }
    EXPECT_EQ(temp.Read("out.txt"), "old");
    {
        FileTextual text(std::make_unique<FileBinary>(path, true), FileTextual::ModeWrite, EncodingAnsi);
        text.Write("kept");
    }
    EXPECT_EQ(temp.Read("out.txt"), "kept");
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "out.txt.tmp"));
    // Clears whatever is still armed, so that it cannot fail a call in a later test.
    Platform::FailureInjection::DisarmAll();
}

TEST(FileTextual, OpensByPathAndReportsAMissingFile)
{
    TempFolder temp;
    temp.Write("in.txt", "\xEF\xBB\xBFone\ntwo");
    // The file was created as in.txt, so opening it also relies on the lookup ignoring case.
    FileTextual text(temp.DrivePath() + "\\IN.TXT");
    EXPECT_EQ(WideLines(text), (std::vector<std::wstring>{L"one", L"two"}));
    EXPECT_THROW(FileTextual(temp.DrivePath() + "\\missing.txt"), FileError);
}
