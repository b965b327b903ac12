/// @file
/// Opening picture files for the readers.
#include "render/ImageFile.h"

#include "render/ImageStream.h"

#include "core/Error.h"
#include "platform/crt/Io.h"

#include <cstdio>
#include <vector>

namespace Nerovane
{

std::unique_ptr<ImageStream> OpenImageFile(const std::string& path)
{
    // Through the path layer: material file names are lower-cased, so folders must match without case.
    std::FILE* const file = Crt::fopen(path.c_str(), "rb");
    if (file == nullptr)
        throw FileError("Failed to open \"" + path + "\" file");
    std::vector<std::uint8_t> bytes;
    std::uint8_t block[65536];
    for (std::size_t got = std::fread(block, 1, sizeof block, file); got > 0;
         got = std::fread(block, 1, sizeof block, file))
        bytes.insert(bytes.end(), block, block + got);
    std::fclose(file);
    return std::make_unique<BufferImageStream>(std::move(bytes));
}

} // namespace Nerovane
