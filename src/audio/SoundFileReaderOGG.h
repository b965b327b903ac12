/// @file
/// Ogg Vorbis reader: vorbisfile decodes to signed 16-bit little-endian PCM,
/// reading the engine's file object through callbacks, so sound files may
/// also come from pack files.
#pragma once

#include "audio/SoundFileReader.h"

#include <memory>

struct OggVorbis_File;

namespace Nerovane
{

class SoundFileReaderOGG final : public SoundFileReader
{
public:
    /// Throws FileError "... sound file - incorrect format" for anything vorbisfile cannot open or measure.
    explicit SoundFileReaderOGG(const std::string& name);

    /// Reopens the decoder after Close; otherwise rewinds.
    void Open() override;
    void Close() override;
    void Rewind() override;
    /// Holes in the data are skipped, up to a bounded run; any other decoding error ends the data.
    void Read(void* destination, std::uint32_t count, std::uint32_t& got, bool& end) override;

    /// Consecutive holes after which a read gives up.
    static constexpr int kMaximumHoles = 32;

private:
    /// Clears the decoder state before freeing it, also when construction fails half-way.
    struct VorbisFileDeleter
    {
        void operator()(OggVorbis_File* vorbis) const;
    };

    std::unique_ptr<OggVorbis_File, VorbisFileDeleter> vorbisFile;
    /// The decoder's view of the file position. It may stand at the file's size (vorbisfile measures the
    /// stream by seeking to its end), which the file object itself cannot represent.
    bool atEnd = false;

    friend struct OggCallbacks;
};

} // namespace Nerovane
