/// @file
/// RIFF/WAVE reader for uncompressed PCM, 8 or 16 bits, mono or stereo. The
/// chunks after the 12-byte header are walked by their stated sizes (no pad
/// byte after odd sizes) in any order; positions are computed in 64 bits so
/// that no stated size can move the walk backwards.
#pragma once

#include "audio/SoundFileReader.h"

namespace Nerovane
{

class SoundFileReaderWAV final : public SoundFileReader
{
public:
    /// Throws FileError: the file's own read error for a truncated header or chunk table, else
    /// "... sound file - no RIFF header", "- no format chunk" or "- no data chunk".
    explicit SoundFileReaderWAV(const std::string& name);

    void Open() override { Rewind(); }
    void Close() override {}
    void Rewind() override;
    void Read(void* destination, std::uint32_t count, std::uint32_t& got, bool& end) override;

private:
    void ReadHeader();
    /// Leaves the file at the body of the first chunk with the given id (and, for "fmt ", at least 16 bytes);
    /// returns its stated size. Throws `failure` when the walk runs past the file's last byte.
    std::uint32_t FindChunk(const char* id, std::uint32_t minimumSize, const char* failure);
    void ReadFormat(std::uint32_t size);

    std::uint32_t dataOffset = 0;
    std::uint32_t remaining = 0;
};

} // namespace Nerovane
