/// @file
/// Opening picture files for the readers.
#include "render/ImageFile.h"

#include "render/ImageStream.h"

#include "core/Error.h"
#include "platform/PathTranslation.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace Nerovane
{

std::unique_ptr<ImageStream> OpenImageFile(const std::string& path)
{
    std::ifstream in(Platform::ToNativePath(path), std::ios::binary);
    if (!in)
        throw FileError("Failed to open \"" + path + "\" file");
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return std::make_unique<BufferImageStream>(std::move(bytes));
}

} // namespace Nerovane
