/// @file
/// KERNEL32 time and module calls over the platform clock and /proc.
#include "platform/win32/Kernel32.h"

#include "platform/Clock.h"
#include "platform/PathTranslation.h"

#include <cstring>
#include <string>
#include <unistd.h>

namespace
{

// The counter ticks in 100 ns units, as on current Windows.
constexpr LONGLONG kCounterFrequency = 10'000'000;

// Any non-null value: the stand-in has one module, the executable.
HMODULE ProcessModule() { return reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(0x400000)); }

std::string ReadExecutablePath()
{
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0)
        return "Z:\\";
    path.resize(static_cast<std::size_t>(length));
    return Platform::ToDrivePath(path);
}

// A process's executable stays the same for its life, and every file opened
// by a relative path asks for its folder: it is read once.
const std::string& ExecutablePathInDriveForm()
{
    static const std::string path = ReadExecutablePath();
    return path;
}

} // namespace

DWORD GetTickCount() { return static_cast<DWORD>(Platform::Clock::Now() / 1'000'000u); }

void Sleep(DWORD milliseconds) { Platform::Clock::Sleep(milliseconds); }

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (frequency == nullptr)
        return FALSE;
    frequency->QuadPart = kCounterFrequency;
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (count == nullptr)
        return FALSE;
    count->QuadPart = static_cast<LONGLONG>(Platform::Clock::Now() / 100u);
    return TRUE;
}

HMODULE GetModuleHandleA(LPCSTR moduleName) { return moduleName == nullptr ? ProcessModule() : nullptr; }

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size)
{
    if (fileName == nullptr || size == 0 || (module != nullptr && module != ProcessModule()))
        return 0;
    const std::string& path = ExecutablePathInDriveForm();
    const std::size_t copied = std::min<std::size_t>(path.size(), size - 1);
    std::memcpy(fileName, path.data(), copied);
    fileName[copied] = '\0';
    // A path that does not fit is cut and reported with the buffer's full size, so callers can tell.
    return copied < path.size() ? size : static_cast<DWORD>(copied);
}
