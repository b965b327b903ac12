/// @file
/// The readers' byte source and its in-memory form.
#include "render/ImageStream.h"

#include "core/Error.h"
#include "core/FileBinary.h"

#include <algorithm>
#include <cstring>

namespace Nerovane
{

// Turns partial reads into all-or-nothing ones for the readers, and serves bytes from memory
// through a position that never passes the end.
void ImageStream::Read(void* destination, std::size_t count, const std::string& path)
{
    if (ReadSome(destination, count) != count)
        throw FileError(ReadErrorMessage(count, path));
}

std::size_t MemoryImageStream::ReadSome(void* destination, std::size_t wanted)
{
    const std::size_t available = std::min(wanted, count - position);
    // An empty stream may hold a null pointer, which memcpy must not be given.
    if (available > 0)
        std::memcpy(destination, bytes + position, available);
    position += available;
    return available;
}

void MemoryImageStream::SeekTo(std::uint64_t newPosition)
{
    // The clamp is done in 64 bits, before narrowing could wrap a large offset.
    position = static_cast<std::size_t>(std::min<std::uint64_t>(newPosition, count));
}

std::string IncorrectFormatText(const std::string& path)
{
    return "Incorrect \"" + path + "\" file format";
}

} // namespace Nerovane
