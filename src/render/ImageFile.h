/// @file
/// Opening picture files for the readers, and Image::LoadFromFile.
#pragma once

#include <memory>
#include <string>

namespace Nerovane
{

class ImageStream;

/// The file's data as a reader's stream; throws FileError when it cannot be opened.
std::unique_ptr<ImageStream> OpenImageFile(const std::string& path);

} // namespace Nerovane
