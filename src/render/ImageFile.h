/// @file
/// Opening picture files for the readers: through the engine's file service,
/// so that pictures inside packs load like loose ones.
#pragma once

#include <memory>
#include <string>

namespace Nerovane
{

class FileBinary;
class ImageStream;

/// The reader's stream over an open engine file; data the file holds in memory
/// (pack entries under the memory threshold) is read in place.
std::unique_ptr<ImageStream> MakeFileImageStream(std::unique_ptr<FileBinary> file);

/// Opens the file with the file manager (directly when there is none, as in
/// the tools); throws FileError when it cannot be opened.
std::unique_ptr<ImageStream> OpenImageFile(const std::string& path);

} // namespace Nerovane
