/// @file
/// The pull interface that gives a sound buffer its little-endian PCM bytes,
/// and the silent reader used when a buffer has no usable file. Readers are
/// picked by file extension in SoundBuffer::OpenReader.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Nerovane
{

class FileBinary;

class SoundFileReader
{
public:
    virtual ~SoundFileReader();
    SoundFileReader(const SoundFileReader&) = delete;
    SoundFileReader& operator=(const SoundFileReader&) = delete;

    /// Prepares reading from the first sample.
    virtual void Open() = 0;
    /// Frees decoding state; the file stays open.
    virtual void Close() = 0;
    /// The next Read starts at the first sample.
    virtual void Rewind() = 0;
    /// Writes up to `count` bytes; `got` is what was written, `end` whether the data is exhausted. A read of
    /// 0 bytes gives 0 and the end.
    virtual void Read(void* destination, std::uint32_t count, std::uint32_t& got, bool& end) = 0;

    std::uint32_t GetDataSize() const { return dataSize; }
    std::uint32_t GetChannels() const { return channels; }
    std::uint32_t GetBitsPerSample() const { return bitsPerSample; }
    std::uint32_t GetSampleRate() const { return sampleRate; }

protected:
    /// Silent reader: no name, no file.
    SoundFileReader();
    /// Opens "data\" + name through the file manager; a missing file throws its FileError.
    explicit SoundFileReader(const std::string& name);

    /// "Failed to load "<path>" sound file - <reason>".
    std::string FailureText(const std::string& reason) const;

    std::string name;
    std::string path;
    std::unique_ptr<FileBinary> file;
    std::uint32_t dataSize = 0;
    std::uint32_t channels = 0;
    std::uint32_t bitsPerSample = 0;
    std::uint32_t sampleRate = 0;
};

/// Eight bytes of 8-bit mono silence at 22050 Hz.
class SoundFileReaderEMP final : public SoundFileReader
{
public:
    SoundFileReaderEMP();

    void Open() override { position = 0; }
    void Close() override {}
    void Rewind() override { position = 0; }
    void Read(void* destination, std::uint32_t count, std::uint32_t& got, bool& end) override;

private:
    std::uint32_t position = 0;
};

/// The reader for the name's extension ("wav", "ogg", in any case); an empty name gives the silent reader,
/// another extension logs "... sound file - unknown type" and gives it too. Reader errors pass to the caller.
std::unique_ptr<SoundFileReader> CreateSoundFileReader(const std::string& name);

} // namespace Nerovane
