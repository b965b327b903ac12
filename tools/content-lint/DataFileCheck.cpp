/// @file
/// Picture sizes and stems of the data folder.
#include "DataFileCheck.h"

#include "render/Image.h"
#include "render/ImageStream.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>

namespace Lint
{

namespace
{

namespace fs = std::filesystem;

/// The largest side the renderer takes as it is.
constexpr std::uint32_t kLargestSide = 2048;

/// Extensions of the pictures the engine reads: DDS, JPEG 2000 and the loaders' own.
constexpr std::array<const char*, 7> kPictureExtensions{".dds", ".jp2", ".jpg", ".jpeg", ".png", ".bmp", ".tga"};

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool IsPicture(const fs::path& file)
{
    const std::string extension = Lower(file.extension().string());
    return std::ranges::any_of(kPictureExtensions, [&](const char* known) { return extension == known; });
}

/// Pictures the image loaders read; DDS and JPEG 2000 are found by name only.
bool IsReadable(const fs::path& file)
{
    const std::string extension = Lower(file.extension().string());
    return extension != ".dds" && extension != ".jp2";
}

bool IsPowerOfTwo(std::uint32_t side)
{
    return side != 0 && (side & (side - 1)) == 0 && side <= kLargestSide;
}

/// The size fault of one picture; empty when it has none.
std::string SizeFault(const fs::path& file, const std::string& shown)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Nerovane::BufferImageStream stream(std::move(bytes));
    Nerovane::Image picture;
    if (!picture.LoadFromStream(stream, shown, false))
        return shown + ": the picture cannot be read";
    if (IsPowerOfTwo(picture.width) && IsPowerOfTwo(picture.height))
        return {};
    return shown + ": " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
           " is no power of two up to 2048 on each side";
}

} // namespace

std::vector<std::string> CheckDataFiles(const fs::path& data)
{
    std::vector<std::string> faults;
    // Stem (lower case, as the engine names files) to the pictures that have it.
    std::map<std::string, std::vector<std::string>> stems;
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(data))
        if (entry.is_regular_file() && IsPicture(entry.path()))
            files.push_back(entry.path());
    std::ranges::sort(files);
    for (const fs::path& file : files)
    {
        const std::string shown = "data/" + fs::relative(file, data).generic_string();
        if (IsReadable(file))
            if (std::string fault = SizeFault(file, shown); !fault.empty())
                faults.push_back(std::move(fault));
        stems[Lower(fs::path(shown).replace_extension().string())].push_back(shown);
    }
    for (const auto& [stem, pictures] : stems)
    {
        if (pictures.size() < 2)
            continue;
        std::string names;
        for (const std::string& picture : pictures)
            names += (names.empty() ? "" : ", ") + picture;
        faults.push_back(stem + ": one stem for several pictures (" + names + "); the engine shows only one");
    }
    return faults;
}

} // namespace Lint
