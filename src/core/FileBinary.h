/// @file
/// The engine's one byte-stream class: a file read from disk, from a memory
/// block or from a slice of a pack's open stream, or a file written to disk.
/// Whether a file is served from memory is decided once, at construction, by
/// the opener's size threshold. Also the two on-disk string forms every
/// binary format uses: ShortString (u8 length, bytes) and ShortWString (u8
/// count of UTF-16 units including a terminating 0, then the units, little
/// endian).
///
/// Writing never touches the target until the data is complete: bytes go to
/// "<path>.tmp" beside it, which Close (or the destructor) flushes, syncs and
/// renames over the target. A failed write, Abandon, or destruction while an
/// exception unwinds, removes the temporary file and leaves the old target as
/// it was.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace Nerovane
{

class FileBinary
{
public:
    enum Origin : int
    {
        FromStart = 0,
        /// The offset counts back from the end: 0 is the end itself.
        FromEnd = 1,
        FromCurrent = 2,
    };

    /// `path` is absolute when its second character is ":" or it begins with two backslashes, else relative
    /// to the executable's folder. Reading takes, in this order of precedence, `memory` (`size` bytes,
    /// released with delete[] when `ownsMemory`), a borrowed `packStream` slice (`size` bytes at `offset`),
    /// or the file at `path`; the content is copied into memory when `memoryThreshold` >= its size. Throws
    /// FileError.
    FileBinary(const std::string& path, bool write, std::uint32_t memoryThreshold = 0, std::int32_t size = 0,
               const std::uint8_t* memory = nullptr, bool ownsMemory = false, std::FILE* packStream = nullptr,
               std::int32_t offset = 0);
    /// Commits a written file unless an exception is unwinding (then the old file is kept); never throws.
    virtual ~FileBinary();
    FileBinary(const FileBinary&) = delete;
    FileBinary& operator=(const FileBinary&) = delete;

    /// Copies up to `count` bytes. With `delivered` the count copied is stored there and nothing is thrown;
    /// without it a short read throws the read message after delivering what was there.
    void Read(std::uint32_t count, void* destination, std::uint32_t* delivered = nullptr);
    /// A ShortString: consumes the length byte and all its bytes, keeps the text before the first zero byte.
    void ReadString(std::string& out);
    /// A ShortWString: consumes all its units, keeps the text before the first zero unit.
    void ReadWString(std::wstring& out);

    /// Throws the write message on a short write, or when the file was not opened for writing.
    void Write(std::uint32_t count, const void* source);
    /// A ShortString; texts over 255 bytes throw the write message before anything is written.
    void WriteString(const std::string& text);
    /// A ShortWString of the text's UTF-16 units (each element's low 16 bits); texts over 254 units throw the
    /// write message before anything is written.
    void WriteWString(const std::wstring& text);

    /// False when the position had to be clamped to the last byte (or, from the end, to 0).
    bool Seek(std::int32_t offset, int origin);
    std::int32_t GetSize() const { return size; }
    std::int32_t GetPosition() const { return position; }
    /// The path exactly as given to the constructor.
    const std::string& GetPath() const { return path; }
    bool IsInMemory() const { return stream == nullptr && !write; }
    /// The whole content when served from memory, else null.
    const std::uint8_t* GetMemory() const { return memory; }
    /// The stream a disk- or slice-served file reads, else null.
    std::FILE* GetStream() const { return stream; }

    /// Written file: flushes, syncs and renames it over the target, throwing the write message on failure
    /// (the old target then stays). Read file: closes its own stream. Later calls do nothing.
    void Close();
    /// Gives the file up without committing: a written file's temporary file is deleted and the target keeps
    /// its old content; a read file closes its own stream. For owners' failure paths and destructors, where a
    /// throwing Close must not run. Later calls, and Close afterwards, do nothing; never throws.
    void Abandon() noexcept;

private:
    void OpenForWriting();
    void OpenOwnStream();
    void TakeStreamSlice(std::uint32_t memoryThreshold);
    void LoadIntoMemory(std::uint32_t memoryThreshold);
    void Discard();
    bool Commit();

    std::string path;
    /// The path the file calls use: absolute, in drive form.
    std::string fullPath;
    std::FILE* stream = nullptr;
    bool write = false;
    std::int32_t size = 0;
    std::int32_t position = 0;
    const std::uint8_t* memory = nullptr;
    std::unique_ptr<std::uint8_t[]> ownedMemory;
    bool borrowed = false;
    std::int32_t offset = 0;
    bool writeFailed = false;
    /// Exceptions in flight at construction; more at destruction means the writer is unwinding.
    int exceptionsAtStart = 0;
};

std::string OpenErrorMessage(const std::string& path);
std::string ReadErrorMessage(std::uint64_t count, const std::string& path);
std::string WriteErrorMessage(std::uint64_t count, const std::string& path);

} // namespace Nerovane
