/// @file
/// String helpers.
#include "core/StringUtils.h"

#include "platform/win32/Kernel32.h"

namespace Nerovane
{

std::string GetExecutableDirectory()
{
    char buffer[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    std::string path(buffer);
    const std::size_t last = path.rfind('\\');
    if (last != std::string::npos)
        path.erase(last);
    return path;
}

} // namespace Nerovane
