/// @file
/// Stock objects of the stand-in.
#include "platform/win32/Gdi32.h"

#include <cstdint>

HGDIOBJ GetStockObject(int index)
{
    // Windows numbers its stock objects 0 to 19.
    if (index < 0 || index > 19)
        return nullptr;
    return reinterpret_cast<HGDIOBJ>(std::uintptr_t{0x32000000} | (static_cast<std::uintptr_t>(index) << 2));
}
