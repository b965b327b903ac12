/// @file
/// Text files: encoding marks, the byte buffer, UTF-8 and UTF-16 coding, lines.
#include "core/FileTextual.h"

#include "core/Error.h"
#include "core/FileBinary.h"
#include "core/StringUtils.h"
#include "platform/crt/Multibyte.h"

#include <algorithm>
#include <exception>

namespace Nerovane
{

namespace
{

// Reads and writes text in four encodings through one block buffer over a binary file.
// Construction ends in Start, which either detects the encoding from the mark or writes the mark.
// Each line read goes through ReadRawLine: it fetches the first character singly, lets a scan
// function take the rest from the buffer in bulk, and holds the line break back for the next call
// to skip. Writing gathers bytes with PutByte and hands them on when the buffer is full or the
// file is closed. Both directions share the buffer and its fill count, so an object serves one
// mode only.
constexpr std::uint16_t kCarriageReturn = 13;
constexpr std::uint16_t kLineFeed = 10;
constexpr std::uint16_t kUnknownCharacter = 0xFFFD;
constexpr std::uint16_t kByteOrderMark = 0xFEFF;

// Works for narrow and wide lines alike, since the searched text is built from the line's own unit
// type. A line such as "speed 5 // fast" keeps everything before the slashes, including the
// trailing space.
template <typename Text> void CutAtComment(Text& line)
{
    using Unit = typename Text::value_type;
    const Unit comment[] = {static_cast<Unit>('/'), static_cast<Unit>('/'), 0};
    const auto at = line.find(comment);
    if (at != Text::npos)
        line.resize(at);
}

// Counts set bits from the top down to the first clear one: 0xE2 is 11100010 and gives 3.
int LeadingOnes(std::uint8_t byte)
{
    int count = 0;
    for (int bit = 7; bit >= 0 && ((byte >> bit) & 1) != 0; --bit)
        ++count;
    return count;
}

bool IsLineBreak(std::uint16_t unit)
{
    return unit == kCarriageReturn || unit == kLineFeed;
}

/// Bytes a UTF-8 character starting with `lead` takes, as the reader decodes it (no check of what follows).
int Utf8Length(std::uint8_t lead)
{
    if (lead < 0x80)
        return 1;
    // A count of 2 or 3 is the length of the character. A stray continuation byte (1) or a longer
    // form (4 and up) counts as a single byte, which DecodeUtf8 then turns into U+FFFD.
    const int ones = LeadingOnes(lead);
    return ones == 2 || ones == 3 ? ones : 1;
}

/// Decodes the `length` bytes at `at`; continuation bytes are taken as they are, like the byte-wise reader does.
std::uint16_t DecodeUtf8(const std::uint8_t* at, int length)
{
    switch (length)
    {
    case 1:
        return at[0] < 0x80 ? at[0] : kUnknownCharacter;
    case 2:
        // The lead gives the top five bits and the next byte the low six: C3 A9 becomes (3 << 6) |
        // 0x29, which is U+00E9.
        return static_cast<std::uint16_t>(((at[0] & 0x1F) << 6) | (at[1] & 0x3F));
    default:
        // Four, six and six bits are joined: E2 82 AC becomes 0x2000 | 0x80 | 0x2C, which is
        // U+20AC.
        return static_cast<std::uint16_t>(((at[0] & 0x0F) << 12) | ((at[1] & 0x3F) << 6) | (at[2] & 0x3F));
    }
}

} // namespace

FileTextual::FileTextual(const std::string& path)
    : file(std::make_unique<FileBinary>(path, false)), exceptionsAtStart(std::uncaught_exceptions())
{
    Start();
}

FileTextual::FileTextual(std::unique_ptr<FileBinary> givenFile, Mode givenMode, TextEncoding givenEncoding)
    : mode(givenMode), encoding(givenEncoding), file(std::move(givenFile)),
      exceptionsAtStart(std::uncaught_exceptions())
{
    Start();
}

FileTextual::~FileTextual()
{
    // A writer that is unwinding leaves its file unfinished, so the old target survives.
    if (mode != ModeWrite || closed || std::uncaught_exceptions() > exceptionsAtStart)
        return;
    try
    {
        // This runs before the members are destroyed, so the binary file is still there to take
        // the last bytes.
        FlushBuffer();
    }
    catch (const Error&)
    {
        // The binary file now knows the write failed and discards its temporary file.
    }
}

void FileTextual::Start()
{
    buffer = std::make_unique<std::uint8_t[]>(kBufferSize);
    index = 0;
    valid = 0;
    endOfFile = false;
    lossy = false;
    atStart = true;
    hasPushedBack = false;
    if (mode == ModeRead)
    {
        DetectEncoding();
        return;
    }
    // Writing U+FEFF through PutCharacter gives FE FF or FF FE according to the byte order. An
    // ANSI file gets no mark.
    if (encoding == EncodingUtf16BigEndian || encoding == EncodingUtf16LittleEndian)
        PutCharacter(kByteOrderMark);
    else if (encoding == EncodingUtf8)
    {
        PutByte(0xEF);
        PutByte(0xBB);
        PutByte(0xBF);
    }
}

// A recognised mark stays consumed, so the first line begins right after it. The third byte is
// read only when the first two are EF BB. Every other outcome, including a file too short for a
// mark, goes back to the start and is read as ANSI.
void FileTextual::DetectEncoding()
{
    const std::uint8_t first = NextByte();
    const std::uint8_t second = NextByte();
    if (first == 0xFF && second == 0xFE)
        encoding = EncodingUtf16LittleEndian;
    else if (first == 0xFE && second == 0xFF)
        encoding = EncodingUtf16BigEndian;
    else if (first == 0xEF && second == 0xBB && NextByte() == 0xBF)
        encoding = EncodingUtf8;
    else
    {
        encoding = EncodingAnsi;
        Rewind();
    }
}

void FileTextual::Rewind()
{
    file->Seek(0, FileBinary::FromStart);
    index = 0;
    // Clearing the count matters as much as the seek: Fill takes a partly filled block for the
    // last one and would otherwise not read a short file again. The end flag is cleared below
    // because probing a file of one byte sets it.
    valid = 0;
    atStart = true;
    hasPushedBack = false;
    endOfFile = false;
}

std::uint8_t FileTextual::NextByte()
{
    if (hasPushedBack)
    {
        hasPushedBack = false;
        return static_cast<std::uint8_t>(pushedBack & 0xFF);
    }
    if (Fill() == 0)
    {
        // The 0 returned here looks the same as a NUL byte in the file, so callers must test
        // endOfFile to tell them apart.
        endOfFile = true;
        return 0;
    }
    return buffer[static_cast<std::size_t>(index++)];
}

std::int32_t FileTextual::Fill()
{
    if (index < valid)
        return valid - index;
    // A block shorter than the buffer was the file's last.
    if (valid != 0 && valid != kBufferSize)
        return 0;
    // Reached when nothing has been read yet or a full block is used up. A file of exactly 1024
    // bytes needs a second read, which delivers 0 and so reports the end.
    std::uint32_t delivered = 0;
    file->Read(kBufferSize, buffer.get(), &delivered);
    valid = static_cast<std::int32_t>(std::min<std::uint32_t>(delivered, kBufferSize));
    index = 0;
    return valid;
}

std::uint16_t FileTextual::NextCharacter()
{
    if (hasPushedBack)
    {
        hasPushedBack = false;
        return pushedBack;
    }
    if (encoding == EncodingUtf8)
        return NextUtf8();
    // The bytes are fetched in separate statements to fix their order. If the file ends after the
    // first, the second call sets endOfFile and the line readers drop the half character.
    const std::uint16_t first = NextByte();
    const std::uint16_t second = NextByte();
    return encoding == EncodingUtf16BigEndian ? static_cast<std::uint16_t>((first << 8) | second)
                                              : static_cast<std::uint16_t>(first | (second << 8));
}

// Byte-wise twin of Utf8Length and DecodeUtf8, able to cross a refill in the middle of a
// character. Both ways must decode alike, or the text would depend on where a block happens to
// end.
std::uint16_t FileTextual::NextUtf8()
{
    const std::uint8_t lead = NextByte();
    if (lead < 0x80)
        return lead;
    switch (LeadingOnes(lead))
    {
    case 2: {
        const std::uint8_t next = NextByte();
        return static_cast<std::uint16_t>(((lead & 0x1F) << 6) | (next & 0x3F));
    }
    case 3: {
        const std::uint8_t middle = NextByte();
        const std::uint8_t last = NextByte();
        return static_cast<std::uint16_t>(((lead & 0x0F) << 12) | ((middle & 0x3F) << 6) | (last & 0x3F));
    }
    default:
        // Only the lead has been consumed, so each continuation byte after it gives a further
        // U+FFFD: a four-byte character is read as four of them.
        return kUnknownCharacter;
    }
}

void FileTextual::PutByte(std::uint8_t byte)
{
    // A full buffer is written only when another byte arrives; the flush sets the count back to 0,
    // where this byte then goes.
    if (valid >= kBufferSize)
        FlushBuffer();
    buffer[static_cast<std::size_t>(valid++)] = byte;
}

// Reverses the decoding above: U+00E9 is written as C3 A9 and U+20AC as E2 82 AC in UTF-8. ANSI
// text does not come through here, as Write and WriteLine put its bytes directly.
void FileTextual::PutCharacter(std::uint16_t character)
{
    if (encoding == EncodingUtf16BigEndian)
    {
        PutByte(static_cast<std::uint8_t>(character >> 8));
        PutByte(static_cast<std::uint8_t>(character & 0xFF));
    }
    else if (encoding == EncodingUtf16LittleEndian)
    {
        PutByte(static_cast<std::uint8_t>(character & 0xFF));
        PutByte(static_cast<std::uint8_t>(character >> 8));
    }
    else if (character < 0x80)
        PutByte(static_cast<std::uint8_t>(character));
    else if (character < 0x800)
    {
        PutByte(static_cast<std::uint8_t>(0xC0 | (character >> 6)));
        PutByte(static_cast<std::uint8_t>(0x80 | (character & 0x3F)));
    }
    else
    {
        PutByte(static_cast<std::uint8_t>(0xE0 | ((character >> 12) & 0x0F)));
        PutByte(static_cast<std::uint8_t>(0x80 | ((character >> 6) & 0x3F)));
        PutByte(static_cast<std::uint8_t>(0x80 | (character & 0x3F)));
    }
}

void FileTextual::FlushBuffer()
{
    if (valid == 0)
        return;
    const auto count = static_cast<std::uint32_t>(valid);
    // Cleared before the write, so that if the write throws, a later flush from the destructor
    // finds nothing and does not send the same bytes twice.
    valid = 0;
    file->Write(count, buffer.get());
}

// The break that ended the previous line is still pushed back when a call begins, and one CR and
// one LF are skipped then. For "a", CR, LF the first call returns "a" and the second skips both
// bytes, meets the end and returns an empty line; the third returns false. So a file ending in a
// line break yields one last empty line.
template <typename Text, typename Next, typename Scan>
bool FileTextual::ReadRawLine(Text& out, bool stripComment, Next next, Scan scan)
{
    using Unit = typename Text::value_type;
    out.clear();
    if (endOfFile)
        return false;
    std::uint16_t c = next();
    if (atStart)
    {
        atStart = false;
        // An empty file, or one that holds only its mark, has no line at all.
        if (endOfFile)
            return false;
    }
    else
    {
        if (c == kCarriageReturn)
            c = next();
        if (c == kLineFeed)
            c = next();
    }
    // The scan reads the buffer directly and knows nothing of a pushed-back character. That is
    // sound because next has already taken it. A break here means an empty line, and c goes back
    // unread.
    if (!IsLineBreak(c) && !endOfFile)
    {
        out.push_back(static_cast<Unit>(c));
        c = scan(out);
    }
    hasPushedBack = true;
    pushedBack = c;
    // Cutting comes after the scan, so the comment's text has been consumed and cannot turn up as
    // the next line.
    if (stripComment)
        CutAtComment(out);
    return true;
}

std::uint16_t FileTextual::ScanNarrow(std::string& out)
{
    for (std::int32_t available = Fill(); available > 0; available = Fill())
    {
        // Bytes up to a break are appended in one run. If the block ends first, index has reached
        // valid and Fill loads the next block, so a line may span many blocks.
        const std::uint8_t* const start = buffer.get() + index;
        const std::uint8_t* const end = start + available;
        const std::uint8_t* at = start;
        while (at != end && !IsLineBreak(*at))
            ++at;
        out.append(reinterpret_cast<const char*>(start), static_cast<std::size_t>(at - start));
        index += static_cast<std::int32_t>(at - start);
        if (at != end)
        {
            ++index;
            return *at;
        }
    }
    endOfFile = true;
    return 0;
}

std::uint16_t FileTextual::ScanWide(std::wstring& out)
{
    // One block's worth of units is enough: DecodeBuffered never refills, and every character
    // takes at least one byte.
    wchar_t run[kBufferSize];
    for (;;)
    {
        std::size_t count = 0;
        const std::uint16_t ending = DecodeBuffered(run, count);
        out.append(run, count);
        if (IsLineBreak(ending))
            return ending;
        // The next character is split across a refill (or the file ends): read it byte by byte.
        const std::uint16_t c = NextCharacter();
        // The end came before a whole character did, so whatever was left of it is dropped.
        if (endOfFile)
            return 0;
        if (IsLineBreak(c))
            return c;
        out.push_back(static_cast<wchar_t>(c));
    }
}

std::uint16_t FileTextual::DecodeBuffered(wchar_t* run, std::size_t& count)
{
    const std::uint8_t* const data = buffer.get();
    if (encoding == EncodingUtf8)
    {
        while (index < valid)
        {
            const int length = Utf8Length(data[index]);
            // The index stays on the lead byte. With E2 as the last byte of a full block, 3
            // exceeds the 1 byte left, and ScanWide reads the character through NextCharacter,
            // which refills on the way.
            if (length > valid - index)
                return 0;
            const std::uint16_t c = DecodeUtf8(data + index, length);
            index += length;
            if (IsLineBreak(c))
                return c;
            run[count++] = static_cast<wchar_t>(c);
        }
        return 0;
    }
    const bool bigEndian = encoding == EncodingUtf16BigEndian;
    // An odd byte at the end of the block stays unread for the same reason.
    while (valid - index >= 2)
    {
        const std::uint16_t first = data[index];
        const std::uint16_t second = data[index + 1];
        const auto c = static_cast<std::uint16_t>(bigEndian ? (first << 8) | second : first | (second << 8));
        index += 2;
        if (IsLineBreak(c))
            return c;
        run[count++] = static_cast<wchar_t>(c);
    }
    return 0;
}

bool FileTextual::ReadNarrowRaw(std::string& out, bool stripComment)
{
    return ReadRawLine(
        out, stripComment, [this] { return static_cast<std::uint16_t>(NextByte()); },
        [this](std::string& line) { return ScanNarrow(line); });
}

bool FileTextual::ReadWideRaw(std::wstring& out, bool stripComment)
{
    return ReadRawLine(
        out, stripComment, [this] { return NextCharacter(); }, [this](std::wstring& line) { return ScanWide(line); });
}

std::string FileTextual::ToAnsi(const std::wstring& text)
{
    std::string out;
    // MbCurMax is the most bytes one character can take in the current locale, so each conversion
    // fits. Conversion stops at the first NUL in the line.
    const auto size = static_cast<std::size_t>(Crt::MbCurMax());
    std::string bytes(size, '\0');
    for (const wchar_t unit : text)
    {
        if (unit == 0)
            break;
        int count = 0;
        if (Crt::wctomb_s(&count, bytes.data(), size, unit) == 0)
            out.append(bytes.data(), static_cast<std::size_t>(count));
        else
        {
            out.push_back(kReplacement);
            // Stays set for the rest of the file, so IsLossy speaks for all lines converted so
            // far.
            lossy = true;
        }
    }
    return out;
}

bool FileTextual::ReadLine(std::string& out)
{
    if (encoding == EncodingAnsi)
        return ReadNarrowRaw(out, true);
    // The comment is cut from the wide text before conversion, so characters inside a comment
    // cannot set the lossy flag.
    std::wstring wide;
    const bool read = ReadWideRaw(wide, true);
    out = ToAnsi(wide);
    return read;
}

bool FileTextual::ReadLine(std::wstring& out)
{
    std::string narrow;
    return ReadWideLine(out, narrow);
}

bool FileTextual::ReadWideLine(std::wstring& out, std::string& narrow)
{
    if (encoding != EncodingAnsi)
        return ReadWideRaw(out, false);
    const bool read = ReadNarrowRaw(narrow, false);
    NarrowToWide(narrow, out);
    return read;
}

void FileTextual::ReadAll(std::wstring& out)
{
    out.clear();
    const bool utf16 = encoding == EncodingUtf16BigEndian || encoding == EncodingUtf16LittleEndian;
    // An upper estimate to save reallocations: one unit per byte, or per two bytes in UTF-16. The
    // string still grows if lone line feeds become CR LF.
    out.reserve(static_cast<std::size_t>(file->GetSize()) / (utf16 ? 2 : 1) + 2);
    std::wstring line;
    std::string narrow;
    for (bool first = true; ReadWideLine(line, narrow); first = false)
    {
        // The separator goes before each line but the first. A final break in the file survives
        // because ReadRawLine reports an empty last line after it.
        if (!first)
            out += L"\r\n";
        out += line;
    }
}

bool FileTextual::ReadRemainingBytes(std::string& out)
{
    out.clear();
    if (mode != ModeRead || !atStart || hasPushedBack)
        return false;
    // Detecting the mark has already pulled in a block, so the text is the unread part of the
    // buffer plus the rest of the file. For 3000 bytes of UTF-8 that is 1021 buffered and 1976
    // still to read, 2997 without the mark.
    const std::size_t buffered = static_cast<std::size_t>(valid - index);
    const std::int32_t rest = std::max(0, file->GetSize() - file->GetPosition());
    out.resize(buffered + static_cast<std::size_t>(rest));
    std::copy_n(buffer.get() + index, buffered, out.data());
    std::uint32_t delivered = 0;
    if (rest > 0)
        file->Read(static_cast<std::uint32_t>(rest), out.data() + buffered, &delivered);
    // Shrinks the result to what the read really delivered. The state set below makes later line
    // reads return false.
    out.resize(buffered + delivered);
    index = valid;
    atStart = false;
    endOfFile = true;
    return true;
}

TextEncoding FileTextual::EncodingOfMark(std::string_view bytes, std::size_t& markLength)
{
    // The length is set ahead of each test, so every return leaves the value that belongs to its
    // encoding.
    markLength = 2;
    if (bytes.starts_with("\xFF\xFE"))
        return EncodingUtf16LittleEndian;
    if (bytes.starts_with("\xFE\xFF"))
        return EncodingUtf16BigEndian;
    markLength = 3;
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return EncodingUtf8;
    markLength = 0;
    return EncodingAnsi;
}

wchar_t FileTextual::DecodeCharacter(TextEncoding encoding, const char* at, std::size_t available,
                                     std::size_t& length)
{
    const auto* const bytes = reinterpret_cast<const std::uint8_t*>(at);
    if (encoding == EncodingUtf8)
    {
        // Reads the first byte without looking at available, so the caller must pass at least one
        // byte.
        const int taken = Utf8Length(bytes[0]);
        length = static_cast<std::size_t>(taken);
        return length > available ? 0 : static_cast<wchar_t>(DecodeUtf8(bytes, taken));
    }
    length = 1;
    wchar_t unit = 0;
    Crt::mbtowc(&unit, at, 1);
    return unit;
}

void FileTextual::DecodeText(TextEncoding encoding, std::string_view bytes, std::wstring& out)
{
    out.clear();
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();)
    {
        const char byte = bytes[at];
        if (static_cast<std::uint8_t>(byte) < 0x80)
        {
            // Adds the missing CR: "a", LF, "b" becomes "a", CR, LF, "b", while a feed that
            // already follows a CR is copied unchanged.
            if (byte == '\n' && (at == 0 || bytes[at - 1] != '\r'))
                out.push_back(L'\r');
            out.push_back(static_cast<wchar_t>(byte));
            ++at;
            continue;
        }
        std::size_t length = 1;
        out.push_back(DecodeCharacter(encoding, bytes.data() + at, bytes.size() - at, length));
        at += length;
    }
}

void FileTextual::Write(const std::string& text)
{
    if (encoding == EncodingAnsi)
    {
        for (const char byte : text)
            PutByte(static_cast<std::uint8_t>(byte));
        return;
    }
    std::wstring wide;
    NarrowToWide(text, wide);
    for (const wchar_t unit : wide)
        PutCharacter(static_cast<std::uint16_t>(unit));
}

void FileTextual::WriteLine()
{
    if (encoding == EncodingAnsi)
    {
        PutByte(static_cast<std::uint8_t>(kCarriageReturn));
        PutByte(static_cast<std::uint8_t>(kLineFeed));
        return;
    }
    PutCharacter(kCarriageReturn);
    PutCharacter(kLineFeed);
}

void FileTextual::Close()
{
    if (closed)
        return;
    // Set before the flush, so that after a failed flush neither a second Close nor the destructor
    // tries to finish the file.
    closed = true;
    if (mode == ModeWrite)
        FlushBuffer();
    file->Close();
}

} // namespace Nerovane
