/// @file
/// Desktop, work area and display-mode changes.
#include "platform/DisplayModel.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace Platform
{

namespace
{

// Displays of the engine's time and of today; each offered at 16 and 32 bits when the desktop is large
// enough.
constexpr std::uint32_t kUsualSizes[][2] = {
    {640, 480},   {800, 600},   {1024, 768},  {1152, 864},  {1280, 720}, {1280, 800},
    {1280, 960},  {1280, 1024}, {1366, 768},  {1440, 900},  {1600, 900}, {1600, 1200},
    {1680, 1050}, {1920, 1080}, {1920, 1200}, {2560, 1440}, {3840, 2160}};

// Larger screens than this exist nowhere the engine runs; the bound keeps every product of sizes in range.
constexpr std::uint32_t kMaxExtent = 16384;

// Keeps the sizes that fit the desktop in both directions, once per depth and at the desktop's
// frequency. A 1280x1024 desktop gets eight sizes, so 16 modes; 1366x768 is left out for its width
// alone. The list is empty for a desktop smaller than 640x480.
std::vector<DisplayMode> UsualModes(const DisplayMode& desktop)
{
    std::vector<DisplayMode> modes;
    for (const std::uint32_t depth : {16u, 32u})
        for (const auto& size : kUsualSizes)
            if (size[0] <= desktop.width && size[1] <= desktop.height)
                modes.push_back(DisplayMode{size[0], size[1], depth, desktop.frequency});
    return modes;
}

// Takes the leading decimal digits off the text and leaves the rest, so "1920x1080" becomes
// "x1080". A sign, a space, no digits or a value beyond 32 bits fails and leaves the text as it
// was.
bool ReadNumber(std::string_view& text, std::uint32_t& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data())
        return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

} // namespace

std::optional<DisplayMode> ParseDisplayMode(std::string_view text)
{
    // The text has no field for the frequency, so it stays 60; the depth stays 32 unless a third
    // number replaces it.
    DisplayMode mode{0, 0, 32, 60};
    if (!ReadNumber(text, mode.width) || text.empty() || text.front() != 'x')
        return std::nullopt;
    text.remove_prefix(1);
    if (!ReadNumber(text, mode.height))
        return std::nullopt;
    // Anything after the height must be exactly "x" and a depth: "800x600x16" passes, while
    // "800x600x" and "800x600x16 " fail.
    if (!text.empty())
    {
        if (text.front() != 'x')
            return std::nullopt;
        text.remove_prefix(1);
        if (!ReadNumber(text, mode.bitsPerPixel) || !text.empty())
            return std::nullopt;
    }
    const bool depthKnown = mode.bitsPerPixel == 8 || mode.bitsPerPixel == 16 || mode.bitsPerPixel == 24 ||
                            mode.bitsPerPixel == 32;
    if (mode.width == 0 || mode.height == 0 || mode.width > kMaxExtent || mode.height > kMaxExtent ||
        !depthKnown)
        return std::nullopt;
    return mode;
}

// The config member is declared before current, so it is already filled when current copies its
// mode; the model therefore starts in the desktop's mode.
DisplayModel::DisplayModel(DesktopConfig desktop) : config(std::move(desktop))
{
    modes = config.modes.empty() ? UsualModes(config.mode) : config.modes;
    // Change accepts listed modes only, so the desktop's own must be among them. The comparison
    // includes the frequency: the same size at another rate does not count.
    if (std::find(modes.begin(), modes.end(), config.mode) == modes.end())
        modes.push_back(config.mode);
    // Depth comes first, so 1600x1200 at 16 bits sorts before 640x480 at 32.
    std::sort(modes.begin(), modes.end(),
              [](const DisplayMode& a, const DisplayMode& b)
              {
                  if (a.bitsPerPixel != b.bitsPerPixel)
                      return a.bitsPerPixel < b.bitsPerPixel;
                  if (a.width != b.width)
                      return a.width < b.width;
                  if (a.height != b.height)
                      return a.height < b.height;
                  return a.frequency < b.frequency;
              });
}

RECT DisplayModel::ScreenRect() const
{
    return RECT{0, 0, static_cast<LONG>(current.width), static_cast<LONG>(current.height)};
}

RECT DisplayModel::WorkArea() const
{
    const RECT screen = ScreenRect();
    // With the default configuration, a 1280x1024 screen with 40 rows reserved at the bottom gives
    // a work area ending at 984.
    RECT area{screen.left + config.reserved.left, screen.top + config.reserved.top,
              screen.right - config.reserved.right, screen.bottom - config.reserved.bottom};
    // A task bar larger than a small mode leaves no work area rather than an inverted one.
    area.right = std::max(area.right, area.left);
    area.bottom = std::max(area.bottom, area.top);
    return area;
}

// A null mode skips the list check, because the constructor made sure the registry mode is listed.
// On BadMode the current mode is untouched.
DisplayModel::ChangeResult DisplayModel::Change(const DisplayMode* mode, bool test)
{
    DisplayMode wanted = config.mode;
    if (mode != nullptr)
    {
        // Zero fields are filled from the current mode, not the registry one: in 800x600x16, a
        // request for 1024x768 with no depth looks for 1024x768x16. This must precede the search,
        // which compares all four fields.
        wanted.width = mode->width != 0 ? mode->width : current.width;
        wanted.height = mode->height != 0 ? mode->height : current.height;
        wanted.bitsPerPixel = mode->bitsPerPixel != 0 ? mode->bitsPerPixel : current.bitsPerPixel;
        wanted.frequency = mode->frequency != 0 ? mode->frequency : current.frequency;
        if (std::find(modes.begin(), modes.end(), wanted) == modes.end())
            return ChangeResult::BadMode;
    }
    if (!test)
        current = wanted;
    return ChangeResult::Successful;
}

} // namespace Platform
