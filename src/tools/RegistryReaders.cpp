/// @file
/// Registry text values through ADVAPI32 and a fixed 4096-byte buffer.
#include "tools/RegistryReaders.h"

#include "platform/win32/Advapi32.h"

#include <array>
#include <cstring>

namespace GameTools
{

namespace
{

// Fetches a text value in one open, query and close pass, with the root picked by index. The
// two-root lookup is built on the single-root one, and the output string is assigned only after
// every check has passed.
constexpr DWORD kBufferSize = 4096;

HKEY RootKey(int root)
{
    switch (root)
    {
    case 0:
        return HKEY_CLASSES_ROOT;
    case 1:
        return HKEY_CURRENT_CONFIG;
    case 3:
        return HKEY_LOCAL_MACHINE;
    case 4:
        return HKEY_USERS;
    default:
        return HKEY_CURRENT_USER;
    }
}

} // namespace

bool ReadRegistryValue(int root, const std::string& subKey, const std::string& valueName, std::string& out)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(RootKey(root), subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    std::array<char, kBufferSize> buffer{};
    DWORD type = REG_NONE;
    // Goes in as the buffer's capacity and comes back as the stored byte count: "abc" with its
    // terminator gives 4, and the text taken is 3 characters.
    DWORD size = kBufferSize;
    const LONG result = RegQueryValueExA(key, valueName.c_str(), nullptr, &type,
                                         reinterpret_cast<LPBYTE>(buffer.data()), &size);
    // Closed before the result is judged, so the failure return below leaks no key.
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_SZ)
        return false;
    // A string stored without its terminator ends where the stored bytes end.
    out.assign(buffer.data(), strnlen(buffer.data(), size));
    return true;
}

bool ReadRegistryString(const std::string& subKey, std::string& out, const std::string& valueName)
{
    // The second root is tried after any failure of the first, a value of another type included.
    return ReadRegistryValue(3, subKey, valueName, out) || ReadRegistryValue(2, subKey, valueName, out);
}

} // namespace GameTools
