/*
 * Makes a uniquely named folder below the system's temporary folder, reads and writes files in it
 * by relative path, and removes the whole tree when the object goes.
 */
#include "support/TempFolder.h"

#include "platform/PathTranslation.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace TestSupport
{

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "nerovane-test-XXXXXX").string();
    // `mkdtemp` creates the folder and replaces the X's in place, so it needs the string's own
    // writable buffer.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    path = pattern;
}

TempFolder::~TempFolder()
{
    // Taking an error code keeps `remove_all` from throwing on a file system error inside the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string TempFolder::DrivePath() const
{
    return Platform::ToDrivePath(path.string());
}

std::filesystem::path TempFolder::Write(const std::string& relative, const std::string& bytes) const
{
    const std::filesystem::path file = path / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

std::string TempFolder::Read(const std::string& relative) const
{
    std::ifstream in(path / relative, std::ios::binary);
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace TestSupport
