/// @file
/// The video-mode text reader.
#include "core/VideoMode.h"

#include <cstdlib>

namespace Nerovane
{

namespace
{

// Splits a mode text at its first two separators and converts the parts with strtoul, or keeps a
// complete default mode, never mixing parsed and default numbers.
std::uint32_t ReadNumber(const std::string& text)
{
    return static_cast<std::uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
}

} // namespace

void ParseVideoMode(const std::string& text, std::uint32_t* width, std::uint32_t* height, std::uint32_t* bits)
{
    std::uint32_t w = 640;
    std::uint32_t h = 480;
    std::uint32_t b = 16;
    const std::size_t first = text.find_first_of("xX");
    // "800x600" has only one separator, so second stays npos and 640, 480 and 16 are all kept.
    const std::size_t second = first == std::string::npos ? std::string::npos : text.find_first_of("xX", first + 1);
    if (second != std::string::npos)
    {
        w = ReadNumber(text.substr(0, first));
        h = ReadNumber(text.substr(first + 1, second - first - 1));
        b = ReadNumber(text.substr(second + 1));
    }
    if (width != nullptr)
        *width = w;
    if (height != nullptr)
        *height = h;
    if (bits != nullptr)
        *bits = b;
}

} // namespace Nerovane
