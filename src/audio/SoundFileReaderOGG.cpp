/*
 * Decodes Ogg Vorbis by letting vorbisfile pull compressed bytes through callbacks that receive
 * the reader itself as their source. The constructor opens the decoder and takes format and size
 * from it; Read then loops over ov_read until the request is filled or the data ends. The
 * callbacks share the file object and the atEnd flag, which overrides the file's own position
 * while it is set.
 */
#include "audio/SoundFileReaderOGG.h"

#include "core/Error.h"
#include "core/FileBinary.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace Nerovane
{

struct OggCallbacks
{
    static std::size_t Read(void* destination, std::size_t size, std::size_t count, void* source)
    {
        auto& reader = *static_cast<SoundFileReaderOGG*>(source);
        // A size of 0 would divide by zero in the return below, and at the end the file object
        // still stands at its old position, so it must not be read.
        if (size == 0 || reader.atEnd)
            return 0;
        const std::uint64_t wanted =
            std::min<std::uint64_t>(std::uint64_t{count} * size, std::numeric_limits<std::uint32_t>::max());
        std::uint32_t got = 0;
        reader.file->Read(static_cast<std::uint32_t>(wanted), destination, &got);
        return got / size;
    }

    static int Seek(void* source, ogg_int64_t offset, int whence)
    {
        auto& reader = *static_cast<SoundFileReaderOGG*>(source);
        FileBinary& file = *reader.file;
        const std::int64_t size = file.GetSize();
        std::int64_t base = 0;
        if (whence == SEEK_CUR)
            base = reader.atEnd ? size : file.GetPosition();
        else if (whence == SEEK_END)
            base = size;
        else if (whence != SEEK_SET)
            return -1;
        // Computed in 64 bits and refused outside the file, so a hostile offset never wraps to a valid one.
        if (offset < -base || offset > size - base)
            return -1;
        const std::int64_t target = base + offset;
        // Seeking to the size changes only the flag: in a 1000-byte file, offset 0 from SEEK_END
        // sets it and Tell answers 1000, while offset -1 clears it and moves the file to 999.
        reader.atEnd = target == size;
        if (!reader.atEnd)
            file.Seek(static_cast<std::int32_t>(target), FileBinary::FromStart);
        return 0;
    }

    // The file belongs to the reader and must outlive the decoder, since Open uses it again after
    // Close.
    static int Close(void*) { return 0; }

    static long Tell(void* source)
    {
        const auto& reader = *static_cast<SoundFileReaderOGG*>(source);
        return reader.atEnd ? reader.file->GetSize() : reader.file->GetPosition();
    }
};

SoundFileReaderOGG::SoundFileReaderOGG(const std::string& fileName) : SoundFileReader(fileName)
{
    bitsPerSample = 16;
    Open();
    if (vorbisFile == nullptr)
        throw FileError(FailureText("incorrect format"));
    const vorbis_info* info = ov_info(vorbisFile.get(), -1);
    const ogg_int64_t total = ov_pcm_total(vorbisFile.get(), -1);
    if (info == nullptr || total == OV_EINVAL)
        throw FileError(FailureText("incorrect format"));
    channels = static_cast<std::uint32_t>(info->channels);
    sampleRate = static_cast<std::uint32_t>(info->rate);
    // The total counts samples per channel, two bytes each: 22050 of them in stereo make 88200
    // bytes.
    dataSize = static_cast<std::uint32_t>(total) * channels * 2;
}

void SoundFileReaderOGG::VorbisFileDeleter::operator()(OggVorbis_File* vorbis) const
{
    // Safe after a failed open too: vorbisfile leaves the state zeroed then.
    ov_clear(vorbis);
    delete vorbis;
}

void SoundFileReaderOGG::Open()
{
    if (vorbisFile != nullptr)
    {
        Rewind();
        return;
    }
    atEnd = false;
    file->Seek(0, FileBinary::FromStart);
    vorbisFile.reset(new OggVorbis_File{});
    const ov_callbacks callbacks{&OggCallbacks::Read, &OggCallbacks::Seek, &OggCallbacks::Close,
                                 &OggCallbacks::Tell};
    // Close resets the pointer, and that null is how the constructor learns of the failure.
    if (ov_open_callbacks(this, vorbisFile.get(), nullptr, 0, callbacks) < 0)
        Close();
}

void SoundFileReaderOGG::Close()
{
    vorbisFile.reset();
}

void SoundFileReaderOGG::Rewind()
{
    if (vorbisFile != nullptr)
        ov_pcm_seek(vorbisFile.get(), 0);
}

void SoundFileReaderOGG::Read(void* destination, std::uint32_t count, std::uint32_t& got, bool& end)
{
    got = 0;
    // Preset for the early returns. A read filled exactly to the last sample still reports no end;
    // the next one gives 0 bytes and the end.
    end = true;
    if (count == 0 || vorbisFile == nullptr)
        return;
    auto* bytes = static_cast<char*>(destination);
    int holes = 0;
    while (got < count)
    {
        int section = 0;
        const int wanted = static_cast<int>(std::min<std::uint32_t>(count - got, 1u << 30));
        const long result = ov_read(vorbisFile.get(), bytes + got, wanted, 0, 2, 1, &section);
        if (result > 0)
        {
            got += static_cast<std::uint32_t>(result);
            holes = 0;
            continue;
        }
        // Zero is the end of the data. A hole is retried, and the count restarts after decoded
        // bytes, so the 33rd hole in a row ends the read.
        if (result == 0 || result != OV_HOLE || ++holes > kMaximumHoles)
            return;
    }
    end = false;
}

} // namespace Nerovane
