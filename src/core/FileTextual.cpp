/// @file
/// Text files: encoding marks, the byte buffer, UTF-8 and UTF-16 coding, lines.
#include "core/FileTextual.h"

#include "core/Error.h"
#include "core/FileBinary.h"
#include "core/StringUtils.h"
#include "platform/crt/Multibyte.h"

#include <exception>

namespace Nerovane
{

namespace
{

constexpr std::uint16_t kCarriageReturn = 13;
constexpr std::uint16_t kLineFeed = 10;
constexpr std::uint16_t kUnknownCharacter = 0xFFFD;
constexpr std::uint16_t kByteOrderMark = 0xFEFF;

template <typename Text> void CutAtComment(Text& line)
{
    using Unit = typename Text::value_type;
    const Unit comment[] = {static_cast<Unit>('/'), static_cast<Unit>('/'), 0};
    const auto at = line.find(comment);
    if (at != Text::npos)
        line.resize(at);
}

int LeadingOnes(std::uint8_t byte)
{
    int count = 0;
    for (int bit = 7; bit >= 0 && ((byte >> bit) & 1) != 0; --bit)
        ++count;
    return count;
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
    index = -1;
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
    if (encoding == EncodingUtf16BigEndian || encoding == EncodingUtf16LittleEndian)
        PutCharacter(kByteOrderMark);
    else if (encoding == EncodingUtf8)
    {
        PutByte(0xEF);
        PutByte(0xBB);
        PutByte(0xBF);
    }
}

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
    index = -1;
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
    if (index < 0 || index >= kBufferSize - 1)
    {
        std::uint32_t delivered = 0;
        file->Read(kBufferSize, buffer.get(), &delivered);
        valid = static_cast<std::int32_t>(delivered);
        if (valid == 0)
        {
            endOfFile = true;
            return 0;
        }
        index = 0;
    }
    else if (++index >= valid)
    {
        endOfFile = true;
        return 0;
    }
    return buffer[static_cast<std::size_t>(index)];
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
    const std::uint16_t first = NextByte();
    const std::uint16_t second = NextByte();
    return encoding == EncodingUtf16BigEndian ? static_cast<std::uint16_t>((first << 8) | second)
                                              : static_cast<std::uint16_t>(first | (second << 8));
}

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
        return kUnknownCharacter;
    }
}

void FileTextual::PutByte(std::uint8_t byte)
{
    if (index + 1 >= kBufferSize)
        FlushBuffer();
    buffer[static_cast<std::size_t>(++index)] = byte;
}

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
    if (index < 0)
        return;
    const auto count = static_cast<std::uint32_t>(index + 1);
    index = -1;
    file->Write(count, buffer.get());
}

template <typename Text, typename Next> bool FileTextual::ReadRawLine(Text& out, bool stripComment, Next next)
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
    if (c != kCarriageReturn)
        while (c != kLineFeed && !endOfFile)
        {
            out.push_back(static_cast<Unit>(c));
            c = next();
            if (c == kCarriageReturn)
                break;
        }
    hasPushedBack = true;
    pushedBack = c;
    if (stripComment)
        CutAtComment(out);
    return true;
}

bool FileTextual::ReadNarrowRaw(std::string& out, bool stripComment)
{
    return ReadRawLine(out, stripComment, [this] { return static_cast<std::uint16_t>(NextByte()); });
}

bool FileTextual::ReadWideRaw(std::wstring& out, bool stripComment)
{
    return ReadRawLine(out, stripComment, [this] { return NextCharacter(); });
}

std::string FileTextual::ToAnsi(const std::wstring& text)
{
    std::string out;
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
            lossy = true;
        }
    }
    return out;
}

bool FileTextual::ReadLine(std::string& out)
{
    if (encoding == EncodingAnsi)
        return ReadNarrowRaw(out, true);
    std::wstring wide;
    const bool read = ReadWideRaw(wide, true);
    out = ToAnsi(wide);
    return read;
}

bool FileTextual::ReadLine(std::wstring& out)
{
    if (encoding != EncodingAnsi)
        return ReadWideRaw(out, false);
    std::string narrow;
    const bool read = ReadNarrowRaw(narrow, false);
    NarrowToWide(narrow, out);
    return read;
}

void FileTextual::ReadAll(std::wstring& out)
{
    out.clear();
    const bool utf16 = encoding == EncodingUtf16BigEndian || encoding == EncodingUtf16LittleEndian;
    out.reserve(static_cast<std::size_t>(file->GetSize()) / (utf16 ? 2 : 1) + 2);
    std::wstring line;
    for (bool first = true; ReadLine(line); first = false)
    {
        if (!first)
            out += L"\r\n";
        out += line;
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
    closed = true;
    if (mode == ModeWrite)
        FlushBuffer();
    file->Close();
}

} // namespace Nerovane
