/// @file
/// Opening, checking and completing versioned files.
#include "tools/VersionedFile.h"

#include "core/BinaryValues.h"
#include "core/Error.h"
#include "core/FileBinary.h"
#include "core/FileManager.h"
#include "core/VersionedFileHeader.h"

#include <algorithm>

namespace GameTools
{

namespace
{

// Wraps a binary file in a header that is checked on reading and written twice on writing: once at
// opening to reserve its place, once at closing with the final size. The owner works on the body
// between Open and Close. Close commits, whereas Abandon and the destructor drop the file.
std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

} // namespace

VersionedFile::VersionedFile(const std::string& givenMagic, std::int32_t givenVersion) : version(givenVersion)
{
    // Longer texts are cut to five characters; shorter ones leave the zero bytes the array starts
    // with.
    std::copy_n(givenMagic.begin(), std::min(givenMagic.size(), magic.size()), magic.begin());
}

VersionedFile::~VersionedFile()
{
    Abandon();
}

void VersionedFile::Open(int givenMode, const std::string& givenPath)
{
    // Must precede the mode change, because Close uses the old mode to decide whether a header has
    // to be completed.
    Close();
    // Any value other than Writing opens for reading.
    mode = givenMode == Writing ? Writing : Reading;
    path = givenPath;
    Nerovane::FileManager* files = Nerovane::FileManager::Get();
    if (files == nullptr)
        throw Nerovane::FileError(Nerovane::OpenErrorMessage(path));
    file = files->OpenFile(path, mode == Writing, 0);
    if (mode == Writing)
        OpenForWriting();
    else
        CheckHeader();
}

void VersionedFile::OpenForWriting()
{
    try
    {
        // The size stored here is provisional; writing the header moves the position to where the
        // body starts.
        const auto header = Nerovane::VersionedFileHeader::Make(
            magic.data(), static_cast<std::uint32_t>(version), static_cast<std::uint32_t>(file->GetPosition()));
        header.Write(*file);
    }
    catch (const Nerovane::FileError&)
    {
        Abandon();
        throw;
    }
}

std::string VersionedFile::FormatMessage(const std::string& path)
{
    return "Incorrect + " + Quoted(path) + " file format";
}

void VersionedFile::CheckHeader() const
{
    std::uint8_t bytes[Nerovane::VersionedFileHeader::kSize];
    std::uint32_t delivered = 0;
    file->Read(sizeof bytes, bytes, &delivered);
    if (delivered < sizeof bytes)
        throw Nerovane::FileError(Nerovane::ReadErrorMessage(sizeof bytes, path));
    // Layout: size in bytes 0 to 3, magic in 4 to 8, version in 9 to 12. The size must equal the
    // real file size, which exposes truncated or extended files.
    const auto totalSize = Nerovane::DecodeValue<std::uint32_t>(bytes);
    if (!std::equal(magic.begin(), magic.end(), bytes + 4) ||
        totalSize != static_cast<std::uint32_t>(file->GetSize()))
        throw Nerovane::FileError(FormatMessage(path));
    const auto stored = Nerovane::DecodeValue<std::int32_t>(bytes + 9);
    if (stored != version)
        throw Nerovane::FileError("Incorrect " + Quoted(path) + " format version (" + std::to_string(stored) +
                                  "), current is " + std::to_string(version));
}

void VersionedFile::Close()
{
    // The object holds no file afterwards, whatever happens to this one.
    const std::unique_ptr<Nerovane::FileBinary> closing = std::move(file);
    if (closing == nullptr)
        return;
    if (mode == Writing)
    {
        try
        {
            // The position is taken before seeking back, so the owner must finish at the end of
            // the body: 100 body bytes give a total of 113.
            const auto header = Nerovane::VersionedFileHeader::Make(
                magic.data(), static_cast<std::uint32_t>(version),
                static_cast<std::uint32_t>(closing->GetPosition()));
            closing->Seek(0, Nerovane::FileBinary::FromStart);
            header.Write(*closing);
        }
        catch (const Nerovane::FileError&)
        {
            // The file now belongs to this local pointer, out of reach of the member Abandon, so
            // it is abandoned directly.
            closing->Abandon();
            throw;
        }
    }
    closing->Close();
}

void VersionedFile::Abandon() noexcept
{
    if (file != nullptr)
        file->Abandon();
    file.reset();
}

} // namespace GameTools
