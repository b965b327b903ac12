/// @file
/// Binary files over disk streams, memory blocks and pack slices.
#include "core/FileBinary.h"

#include "core/Error.h"
#include "core/MessageManager.h"
#include "core/StringUtils.h"
#include "platform/crt/Io.h"
#include "platform/win32/FileApi.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <sys/stat.h>

namespace Nerovane
{

namespace
{

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// A drive path such as "C:\maps" and a path starting with two backslashes count as absolute. One
// leading backslash is not enough, so "\maps" is joined to the executable's folder. The size test
// comes first to keep path[1] inside the text.
bool IsAbsolute(const std::string& path)
{
    return path.size() > 1 && (path[1] == ':' || (path[0] == '\\' && path[1] == '\\'));
}

// The temporary file sits in the target's own folder because MoveFileExA, with the flags Commit
// passes, cannot move a file to another volume. OpenForWriting, Commit and Discard each rebuild
// the name from fullPath, so fullPath must not change while a file is being written.
std::string TemporaryPath(const std::string& fullPath)
{
    return fullPath + ".tmp";
}

} // namespace

std::string OpenErrorMessage(const std::string& path)
{
    return "Failed to open " + Quoted(path) + " file";
}

std::string ReadErrorMessage(std::uint64_t count, const std::string& path)
{
    return "Failed to read " + std::to_string(count) + " bytes from " + Quoted(path) + " file";
}

std::string WriteErrorMessage(std::uint64_t count, const std::string& path)
{
    return "Failed to write " + std::to_string(count) + " bytes from " + Quoted(path) + " file";
}

// Write mode is tested first, so the memory and pack arguments are ignored for a written file.
// Only the last read source opens a stream of its own; the other two are marked borrowed so that
// Close and the destructor leave the pack's stream open. When a helper throws, the destructor does
// not run, which is why OpenOwnStream and LoadIntoMemory close the stream before reporting a bad
// file or a short read.
FileBinary::FileBinary(const std::string& givenPath, bool writeMode, std::uint32_t memoryThreshold,
                       std::int32_t givenSize, const std::uint8_t* givenMemory, bool ownsMemory,
                       std::FILE* packStream, std::int32_t givenOffset)
    : path(givenPath), write(writeMode), exceptionsAtStart(std::uncaught_exceptions())
{
    fullPath = IsAbsolute(path) ? path : GetExecutableDirectory() + "\\" + path;
    if (write)
        OpenForWriting();
    else if (givenMemory != nullptr)
    {
        memory = givenMemory;
        if (ownsMemory)
            ownedMemory.reset(const_cast<std::uint8_t*>(givenMemory));
        size = std::max(givenSize, 0);
        borrowed = true;
    }
    else if (packStream != nullptr)
    {
        stream = packStream;
        borrowed = true;
        size = std::max(givenSize, 0);
        offset = givenOffset;
        TakeStreamSlice(memoryThreshold);
    }
    else
    {
        OpenOwnStream();
        LoadIntoMemory(memoryThreshold);
    }
    position = 0;
}

FileBinary::~FileBinary()
{
    if (write && stream != nullptr)
    {
        // The count is compared with the one taken at construction, not with zero: a file written
        // by cleanup code while another exception unwinds sees 1 then and 1 now, and still
        // commits. A failed Commit is only logged, since a destructor must not throw.
        if (std::uncaught_exceptions() > exceptionsAtStart || writeFailed)
            Discard();
        else if (!Commit() && MessageManager::Get() != nullptr)
            MessageManager::Get()->LogError(WriteErrorMessage(static_cast<std::uint32_t>(size), path));
        return;
    }
    if (stream != nullptr && !borrowed)
        std::fclose(stream);
}

void FileBinary::OpenForWriting()
{
    stream = Crt::fopen(TemporaryPath(fullPath).c_str(), "wb");
    if (stream == nullptr)
        throw FileError(OpenErrorMessage(path));
}

void FileBinary::OpenOwnStream()
{
    stream = Crt::fopen(fullPath.c_str(), "rb");
    if (stream == nullptr)
        throw FileError(OpenErrorMessage(path));
    // A folder opens as a stream on Linux but not on Windows; sizes past 2 GiB do not fit the 32-bit fields.
    struct stat info = {};
    if (fstat(fileno(stream), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > INT32_MAX)
    {
        std::fclose(stream);
        stream = nullptr;
        throw FileError(OpenErrorMessage(path));
    }
    size = static_cast<std::int32_t>(info.st_size);
}

void FileBinary::TakeStreamSlice(std::uint32_t memoryThreshold)
{
    // The threshold is inclusive: with 4096, a slice of 4096 bytes is copied and one of 4097 stays
    // on the stream. An empty slice is "copied" even with threshold 0.
    if (memoryThreshold < static_cast<std::uint32_t>(size))
        return;
    ownedMemory = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(size));
    memory = ownedMemory.get();
    const bool positioned = std::fseek(stream, offset, SEEK_SET) == 0;
    const std::size_t got =
        positioned ? std::fread(ownedMemory.get(), 1, static_cast<std::size_t>(size), stream) : 0;
    // The stream is dropped, not closed, because it belongs to the pack. A null stream is also
    // what makes IsInMemory report true.
    stream = nullptr;
    if (got != static_cast<std::size_t>(size))
        throw FileError(ReadErrorMessage(static_cast<std::uint32_t>(size), path));
}

void FileBinary::LoadIntoMemory(std::uint32_t memoryThreshold)
{
    if (memoryThreshold < static_cast<std::uint32_t>(size))
        return;
    ownedMemory = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(size));
    memory = ownedMemory.get();
    const std::size_t got = std::fread(ownedMemory.get(), 1, static_cast<std::size_t>(size), stream);
    std::fclose(stream);
    stream = nullptr;
    if (got != static_cast<std::size_t>(size))
        throw FileError(ReadErrorMessage(static_cast<std::uint32_t>(size), path));
}

void FileBinary::Read(std::uint32_t count, void* destination, std::uint32_t* delivered)
{
    if (count == 0)
    {
        if (delivered != nullptr)
            *delivered = 0;
        return;
    }
    // After Seek on an empty file the position can lie outside the content, even below zero; that
    // counts as nothing remaining. With size 10, position 8 and count 4, two bytes are copied and
    // the position becomes 10. The caller then gets 2 in `delivered`, or the exception if it
    // passed none.
    const std::int64_t remaining = position >= 0 && position <= size ? size - position : 0;
    const std::size_t available = static_cast<std::size_t>(std::min<std::int64_t>(count, remaining));
    std::size_t got = 0;
    if (available > 0 && memory != nullptr)
    {
        std::memcpy(destination, memory + position, available);
        got = available;
    }
    else if (available > 0 && stream != nullptr && !write)
    {
        const long wanted = static_cast<long>(offset) + position;
        // A pack's stream is shared, so another reader may have moved it since the last call; it
        // is repositioned unless it already stands at the wanted byte. A file's own stream needs
        // no check, as Seek and Read keep it in step with `position`.
        if (!borrowed || std::ftell(stream) == wanted || std::fseek(stream, wanted, SEEK_SET) == 0)
            got = std::fread(destination, 1, available, stream);
    }
    position += static_cast<std::int32_t>(got);
    if (delivered != nullptr)
        *delivered = static_cast<std::uint32_t>(got);
    else if (got < count)
        throw FileError(ReadErrorMessage(count, path));
}

void FileBinary::ReadString(std::string& out)
{
    std::uint8_t length = 0;
    Read(1, &length);
    // The length byte is at most 255, so the buffer always holds the whole text. All bytes are
    // read even if a zero byte ends the text early, which leaves the position at the next field.
    char text[256];
    Read(length, text);
    out.assign(text, strnlen(text, length));
}

void FileBinary::ReadWString(std::wstring& out)
{
    std::uint8_t count = 0;
    Read(1, &count);
    std::uint8_t units[2 * 255];
    Read(2u * count, units);
    out.clear();
    for (std::size_t i = 0; i < count; ++i)
    {
        // The low byte comes first: bytes 0x41 0x01 give the unit 0x0141. Units are assembled one
        // by one because wchar_t is not 16 bits wide on every platform.
        const wchar_t unit = static_cast<wchar_t>(units[2 * i] | (units[2 * i + 1] << 8));
        if (unit == 0)
            break;
        out.push_back(unit);
    }
}

void FileBinary::Write(std::uint32_t count, const void* source)
{
    if (count == 0)
        return;
    if (!write || stream == nullptr)
        throw FileError(WriteErrorMessage(count, path));
    const std::size_t written = Crt::fwrite(source, 1, count, stream);
    position += static_cast<std::int32_t>(written);
    // Overwriting earlier bytes does not shrink the file: after seeking back to 0 in 100 written
    // bytes and writing 4, the position is 4 and the size is still 100.
    size = std::max(size, position);
    if (written != count)
    {
        // This flag is never cleared, so even if the caller swallows the exception, Close and the
        // destructor discard the temporary file instead of replacing the target with incomplete
        // data.
        writeFailed = true;
        throw FileError(WriteErrorMessage(count, path));
    }
}

void FileBinary::WriteString(const std::string& text)
{
    if (text.size() > 255)
        throw FileError(WriteErrorMessage(text.size() + 1, path));
    const std::uint8_t length = static_cast<std::uint8_t>(text.size());
    Write(1, &length);
    Write(length, text.data());
}

void FileBinary::WriteWString(const std::wstring& text)
{
    // The stored count includes the terminating zero, which is why 254 units is the limit for the
    // text itself.
    const std::size_t count = text.size() + 1;
    if (count > 255)
        throw FileError(WriteErrorMessage(1 + 2 * count, path));
    // The rest of the array starts as zeros, which supplies the terminator without writing it.
    // "Hi" becomes 03 48 00 69 00 00 00, seven bytes sent in one Write.
    std::uint8_t bytes[1 + 2 * 255] = {static_cast<std::uint8_t>(count)};
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        bytes[1 + 2 * i] = static_cast<std::uint8_t>(text[i] & 0xFF);
        bytes[2 + 2 * i] = static_cast<std::uint8_t>((text[i] >> 8) & 0xFF);
    }
    Write(static_cast<std::uint32_t>(1 + 2 * count), bytes);
}

// In a file of 10 bytes, offset 3 from the end gives position 7 and true, while offset 12 from the
// end gives 0 and false. Offset 20 or -1 from the start gives 9 and false. An empty file has no
// last byte to clamp to, so its position is limited only to the 32-bit range.
bool FileBinary::Seek(std::int32_t seekOffset, int origin)
{
    bool exact = true;
    std::int64_t wanted = position;
    if (origin == FromStart)
        wanted = seekOffset;
    else if (origin == FromEnd)
    {
        exact = seekOffset <= size;
        wanted = exact ? std::int64_t{size} - seekOffset : 0;
    }
    else if (origin == FromCurrent)
        wanted = std::int64_t{position} + seekOffset;
    // Unsigned, as the position is compared with the last byte: a negative position clamps too.
    if (size > 0 && static_cast<std::uint64_t>(wanted) > static_cast<std::uint64_t>(size - 1))
    {
        wanted = size - 1;
        exact = false;
    }
    position = static_cast<std::int32_t>(std::clamp<std::int64_t>(wanted, INT32_MIN, INT32_MAX));
    // A borrowed stream is left alone here, since Read positions it before using it.
    if (stream != nullptr && !borrowed && position >= 0)
        std::fseek(stream, position, SEEK_SET);
    return exact;
}

void FileBinary::Close()
{
    // The stream is null for content served from memory and after an earlier Close, Commit or
    // Discard, so repeated calls end here. It is null before Close throws as well, and the
    // destructor then has nothing left to finish.
    if (stream == nullptr)
        return;
    if (write)
    {
        if (writeFailed)
        {
            Discard();
            throw FileError(WriteErrorMessage(static_cast<std::uint32_t>(size), path));
        }
        if (!Commit())
            throw FileError(WriteErrorMessage(static_cast<std::uint32_t>(size), path));
        return;
    }
    if (!borrowed)
        std::fclose(stream);
    stream = nullptr;
}

void FileBinary::Abandon() noexcept
{
    if (!write)
    {
        // Closing a read file throws nothing.
        Close();
        return;
    }
    if (stream != nullptr)
        Discard();
}

void FileBinary::Discard()
{
    // Closing comes first because Windows does not delete a file that the C runtime still holds
    // open.
    std::fclose(stream);
    stream = nullptr;
    DeleteFileA(TemporaryPath(fullPath).c_str());
}

bool FileBinary::Commit()
{
    // fflush hands the buffered bytes to the system and _commit forces them to disk. Both must
    // succeed before the rename, or the target's name could end up on data that was never stored.
    // The stream is closed in either case, so a failure leaks no handle.
    const bool synced = std::fflush(stream) == 0 && Crt::_commit(Crt::_fileno(stream)) == 0;
    const bool closed = std::fclose(stream) == 0;
    stream = nullptr;
    const std::string temporary = TemporaryPath(fullPath);
    if (synced && closed &&
        MoveFileExA(temporary.c_str(), fullPath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileA(temporary.c_str());
    return false;
}

} // namespace Nerovane
