/*
 * Serves PCM samples straight from a WAV file without converting them. Construction checks the
 * header, walks the chunks once for the format and again for the data, and notes where the samples
 * start and how many bytes they have. From then on Read and Rewind rely on the file position and
 * the remaining count, which must change in step.
 */
#include "audio/SoundFileReaderWAV.h"

#include "core/Error.h"
#include "core/FileBinary.h"

#include <algorithm>
#include <cstring>

namespace Nerovane
{

namespace
{

constexpr std::uint32_t kHeaderSize = 12;
constexpr std::uint32_t kFormatBodySize = 16;

std::uint32_t ReadU32(FileBinary& file)
{
    std::uint8_t bytes[4];
    file.Read(4, bytes);
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

std::uint32_t U16At(const std::uint8_t* bytes)
{
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8;
}

std::uint32_t U32At(const std::uint8_t* bytes)
{
    return U16At(bytes) | U16At(bytes + 2) << 16;
}

bool IsId(std::uint32_t value, const char* id)
{
    std::uint8_t bytes[4];
    std::memcpy(bytes, id, 4);
    return value == U32At(bytes);
}

} // namespace

SoundFileReaderWAV::SoundFileReaderWAV(const std::string& fileName) : SoundFileReader(fileName)
{
    // A failure deletes the file object with the half-built reader.
    ReadHeader();
    // The format body must be read right where FindChunk leaves the file; the second search moves
    // it away.
    ReadFormat(FindChunk("fmt ", kFormatBodySize, "no format chunk"));
    dataSize = FindChunk("data", 0, "no data chunk");
    dataOffset = static_cast<std::uint32_t>(file->GetPosition());
    remaining = dataSize;
}

void SoundFileReaderWAV::ReadHeader()
{
    const std::uint32_t riff = ReadU32(*file);
    const std::uint32_t size = ReadU32(*file);
    const std::uint32_t wave = ReadU32(*file);
    // The stated RIFF size is only checked for zero; the chunk walk is bounded by the real file
    // size instead.
    if (!IsId(riff, "RIFF") || size == 0 || !IsId(wave, "WAVE"))
        throw FileError(FailureText("no RIFF header"));
}

std::uint32_t SoundFileReaderWAV::FindChunk(const char* id, std::uint32_t minimumSize, const char* failure)
{
    const std::int64_t fileSize = file->GetSize();
    file->Seek(kHeaderSize, FileBinary::FromStart);
    for (;;)
    {
        const std::uint32_t chunkId = ReadU32(*file);
        const std::uint32_t size = ReadU32(*file);
        // A format chunk below 16 bytes is passed over like a foreign one, which keeps the size
        // subtraction in ReadFormat from wrapping.
        if (IsId(chunkId, id) && size >= minimumSize)
            return size;
        // A 16-byte chunk whose body starts at 20 leads to 36; in a file of 36 bytes that is past
        // the last byte, 35, and the search fails.
        const std::int64_t next = std::int64_t{file->GetPosition()} + size;
        if (next > fileSize - 1)
            throw FileError(FailureText(failure));
        file->Seek(static_cast<std::int32_t>(next), FileBinary::FromStart);
    }
}

void SoundFileReaderWAV::ReadFormat(std::uint32_t size)
{
    std::uint8_t body[kFormatBodySize];
    file->Read(kFormatBodySize, body);
    const std::uint32_t tag = U16At(body);
    channels = U16At(body + 2);
    sampleRate = U32At(body + 4);
    bitsPerSample = U16At(body + 14);
    // No channels or no rate is no format: such data could never be played or finish playing.
    const bool usable = tag == 1 && channels >= 1 && channels <= 2 && sampleRate != 0 &&
                        (bitsPerSample == 8 || bitsPerSample == 16);
    // A longer format chunk, say 18 bytes, is accepted if its 2 further bytes lie inside the file;
    // they are not read.
    const std::int64_t end = std::int64_t{file->GetPosition()} + (size - kFormatBodySize);
    if (!usable || end > file->GetSize())
        throw FileError(FailureText("no format chunk"));
}

void SoundFileReaderWAV::Rewind()
{
    remaining = dataSize;
    // A data chunk starting at the very end of the file has nothing to give; the clamped position would
    // otherwise hand out the header's last byte as a sample.
    if (!file->Seek(static_cast<std::int32_t>(dataOffset), FileBinary::FromStart))
        remaining = 0;
}

void SoundFileReaderWAV::Read(void* destination, std::uint32_t count, std::uint32_t& got, bool& end)
{
    const std::uint32_t wanted = std::min(count, remaining);
    file->Read(wanted, destination, &got);
    // A short read ends the data early: with 1000 bytes stated but 600 present, a read of 800 gets
    // 600 and leaves nothing remaining.
    remaining = got == wanted ? remaining - wanted : 0;
    end = count == 0 || remaining == 0;
}

} // namespace Nerovane
