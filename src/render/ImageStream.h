/// @file
/// The byte source the image and texture readers work on: a file's content
/// either held in memory (read in place) or read piece by piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Nerovane
{

class ImageStream
{
public:
    virtual ~ImageStream() = default;

    virtual std::uint64_t Size() const = 0;
    virtual std::uint64_t Position() const = 0;
    /// Delivers up to `count` bytes and returns how many arrived; never throws.
    virtual std::size_t ReadSome(void* destination, std::size_t count) = 0;
    /// Moves to `position`, clamped to the end of the data.
    virtual void SeekTo(std::uint64_t position) = 0;
    /// The whole content when it is held in memory, else null.
    virtual const std::uint8_t* Memory() const = 0;

    /// Reads exactly `count` bytes or throws FileError with the file layer's read message.
    virtual void Read(void* destination, std::size_t count, const std::string& path);

    std::uint64_t Remaining() const { return Size() - Position(); }
};

/// A stream over bytes owned by someone else.
class MemoryImageStream : public ImageStream
{
public:
    MemoryImageStream(const void* data, std::size_t byteCount)
        : bytes(static_cast<const std::uint8_t*>(data)), count(byteCount)
    {
    }

    std::uint64_t Size() const override { return count; }
    std::uint64_t Position() const override { return position; }
    std::size_t ReadSome(void* destination, std::size_t wanted) override;
    void SeekTo(std::uint64_t newPosition) override;
    const std::uint8_t* Memory() const override { return bytes; }

private:
    const std::uint8_t* bytes = nullptr;
    std::size_t count = 0;
    std::size_t position = 0;
};

/// A stream over bytes it owns.
class BufferImageStream : public MemoryImageStream
{
public:
    // A moved vector keeps its buffer, so the base's pointer stays valid.
    explicit BufferImageStream(std::vector<std::uint8_t> data)
        : MemoryImageStream(data.data(), data.size()), bytes(std::move(data))
    {
    }

private:
    std::vector<std::uint8_t> bytes;
};

/// "Incorrect \"<path>\" file format", the text of every malformed-file error.
std::string IncorrectFormatText(const std::string& path);

} // namespace Nerovane
