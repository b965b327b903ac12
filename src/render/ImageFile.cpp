/// @file
/// Opening picture files for the readers.
#include "render/ImageFile.h"

#include "render/ImageStream.h"

#include "core/FileBinary.h"
#include "core/FileManager.h"

#include <algorithm>
#include <cstdint>

namespace Nerovane
{

namespace
{

// Lets the picture readers work on an open engine file through the stream interface. The stream
// owns the file; negative sizes and positions count as 0, and a position is capped at the size, so
// Size() minus Position() cannot wrap below zero. OpenImageFile() gets the file from the manager
// or directly, and MakeFileImageStream() wraps it.
class FileImageStream : public ImageStream
{
public:
    explicit FileImageStream(std::unique_ptr<FileBinary> openFile) : file(std::move(openFile)) {}

    std::uint64_t Size() const override { return std::uint64_t(std::max(0, file->GetSize())); }
    std::uint64_t Position() const override
    {
        return std::min<std::uint64_t>(std::uint64_t(std::max(0, file->GetPosition())), Size());
    }

    std::size_t ReadSome(void* destination, std::size_t count) override
    {
        std::uint32_t delivered = 0;
        file->Read(static_cast<std::uint32_t>(std::min<std::size_t>(count, UINT32_MAX)), destination,
                   &delivered);
        return delivered;
    }

    void SeekTo(std::uint64_t position) override
    {
        // An empty file has no last byte to read, and Size() - 1 would wrap.
        if (Size() == 0)
            return;
        if (position < Size())
        {
            file->Seek(static_cast<std::int32_t>(position), FileBinary::FromStart);
            return;
        }
        // The file's seek stops at its last byte; reading that byte reaches the end.
        file->Seek(static_cast<std::int32_t>(Size() - 1), FileBinary::FromStart);
        // With 100 bytes, a seek to 100 or 500 goes to byte 99, and this read moves on to 100.
        std::uint8_t last = 0;
        ReadSome(&last, 1);
    }

    // Null makes the JPEG reader fill its own block buffer and the TGA reader copy the remaining
    // data.
    const std::uint8_t* Memory() const override { return file->IsInMemory() ? file->GetMemory() : nullptr; }

private:
    std::unique_ptr<FileBinary> file;
};

} // namespace

std::unique_ptr<ImageStream> MakeFileImageStream(std::unique_ptr<FileBinary> file)
{
    return std::make_unique<FileImageStream>(std::move(file));
}

std::unique_ptr<ImageStream> OpenImageFile(const std::string& path)
{
    FileManager* files = FileManager::Get();
    std::unique_ptr<FileBinary> file =
        files ? files->OpenFile(path, false) : std::make_unique<FileBinary>(path, false);
    return MakeFileImageStream(std::move(file));
}

} // namespace Nerovane
