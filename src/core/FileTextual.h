/// @file
/// Line-oriented text over a binary file it owns: the encoding is recognised
/// by its byte-order mark when reading and its mark is written first when
/// writing; bytes move through a 1024-byte buffer. Narrow (ANSI) text is in
/// the current code page; wide text is UTF-16 units.
///
/// A written file must be finished with `Close`, which writes what is
/// buffered and commits the file (see FileBinary) or throws FileError. The
/// destructor never throws: without `Close` it still writes the rest
/// best-effort, and a failure leaves the old target as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Nerovane
{

class FileBinary;

enum TextEncoding : std::int32_t
{
    EncodingAnsi = 0,
    EncodingUtf16BigEndian = 1,
    EncodingUtf16LittleEndian = 2,
    EncodingUtf8 = 3,
};

class FileTextual
{
public:
    enum Mode : std::int32_t
    {
        ModeRead = 0,
        ModeWrite = 1,
    };

    /// Reading straight from disk: no pack lookup, a relative path resolves against the executable's folder.
    /// Throws FileError.
    explicit FileTextual(const std::string& path);
    /// Takes an open file. In read mode `encoding` is ignored: it is detected.
    FileTextual(std::unique_ptr<FileBinary> file, Mode mode, TextEncoding encoding);
    virtual ~FileTextual();
    FileTextual(const FileTextual&) = delete;
    FileTextual& operator=(const FileTextual&) = delete;

    /// False at the end of the file; the line is cut at its first "//".
    bool ReadLine(std::string& out);
    /// False at the end of the file; the whole line.
    bool ReadLine(std::wstring& out);
    /// Every remaining line, joined with CR LF.
    void ReadAll(std::wstring& out);
    /// The whole text after the mark as raw bytes of the file's encoding, in
    /// one read. False, with nothing read, once a line has been read.
    bool ReadRemainingBytes(std::string& out);

    /// The encoding the first bytes of a file announce, and its mark's length.
    static TextEncoding EncodingOfMark(std::string_view bytes, std::size_t& markLength);
    /// One character of ANSI or UTF-8 bytes as the reader decodes it; the
    /// bytes it takes go to `length`. A character longer than the `available`
    /// bytes is not read: 0, with the length it would take.
    static wchar_t DecodeCharacter(TextEncoding encoding, const char* at, std::size_t available, std::size_t& length);
    /// ANSI or UTF-8 bytes as `ReadAll` decodes them, for text without NUL,
    /// lone CR or cut characters: each line feed, after a CR or not, as CR LF.
    static void DecodeText(TextEncoding encoding, std::string_view bytes, std::wstring& out);

    /// The text in the file's encoding. Throws FileError when a full buffer cannot be written.
    void Write(const std::string& text);
    /// CR LF in the file's encoding.
    void WriteLine();
    /// Writes the buffered bytes and commits the file; throws FileError on any failure. Later calls do nothing.
    void Close();

    TextEncoding GetEncoding() const { return encoding; }
    /// A wide character without an ANSI form was read as "?".
    bool IsLossy() const { return lossy; }

private:
    static constexpr std::int32_t kBufferSize = 1024;
    static constexpr char kReplacement = '?';

    void Start();
    void DetectEncoding();
    void Rewind();

    /// Unread bytes in the buffer, refilled once all of a full buffer is read; 0 at the end of the file.
    std::int32_t Fill();
    std::uint8_t NextByte();
    std::uint16_t NextCharacter();
    std::uint16_t NextUtf8();
    void PutByte(std::uint8_t byte);
    void PutCharacter(std::uint16_t character);
    void FlushBuffer();

    template <typename Text, typename Next, typename Scan>
    bool ReadRawLine(Text& out, bool stripComment, Next next, Scan scan);
    /// Appends the rest of a line straight from the buffer; returns the line break read (0 at the end of the file).
    std::uint16_t ScanNarrow(std::string& out);
    std::uint16_t ScanWide(std::wstring& out);
    /// Decodes whole characters of the buffer into `run` up to a line break, which it consumes and returns;
    /// 0 when the buffer runs out or ends inside a character.
    std::uint16_t DecodeBuffered(wchar_t* run, std::size_t& count);
    bool ReadNarrowRaw(std::string& out, bool stripComment);
    bool ReadWideRaw(std::wstring& out, bool stripComment);
    /// `narrow` holds an ANSI line before decoding; passing the same one keeps its storage between lines.
    bool ReadWideLine(std::wstring& out, std::string& narrow);
    std::string ToAnsi(const std::wstring& text);

    Mode mode = ModeRead;
    TextEncoding encoding = EncodingAnsi;
    std::unique_ptr<FileBinary> file;
    bool endOfFile = false;
    std::unique_ptr<std::uint8_t[]> buffer;
    /// Reading: the next unread byte. Writing: unused.
    std::int32_t index = 0;
    /// Reading: bytes the last refill delivered. Writing: bytes waiting in the buffer.
    std::int32_t valid = 0;
    bool lossy = false;
    bool atStart = true;
    bool hasPushedBack = false;
    std::uint16_t pushedBack = 0;
    bool closed = false;
    /// Exceptions in flight at construction; more at destruction means the writer is unwinding.
    int exceptionsAtStart = 0;
};

} // namespace Nerovane
