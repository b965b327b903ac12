/// @file
/// The keys of a US keyboard with their Windows codes: the virtual key a
/// message carries and the scan code DirectInput reports. Scripted input names
/// keys by these names (the engine's own key names where it has one).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace Platform
{

struct KeyInfo
{
    std::string_view name;
    std::uint8_t virtualKey;
    std::uint8_t scanCode;
};

std::span<const KeyInfo> Keys();
/// The key of that name, compared without regard to ASCII case; null when there is none.
const KeyInfo* FindKey(std::string_view name);

} // namespace Platform
