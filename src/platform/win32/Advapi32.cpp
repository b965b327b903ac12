/// @file
/// ADVAPI32 registry reads over the session's registry model.
#include "platform/win32/Advapi32.h"

#include "platform/FailureInjection.h"
#include "platform/Session.h"

#include <cstring>
#include <map>
#include <optional>
#include <string>

using Platform::RegistryRoot;

namespace
{

// Answers registry open, query and close calls from the session's registry model, with handles
// that are plain numbers. RegOpenKeyExA resolves the parent through Lookup, checks that the key
// exists, and stores its root and path under a new number. RegQueryValueExA resolves the handle
// again at each call and reads the value from the model, and RegCloseKey removes the entry. All
// three share the one table returned by Keys.
struct OpenKey
{
    RegistryRoot root;
    std::string path;
};

/// Handles of open keys; numbered below the predefined roots, never reused while the program runs.
struct OpenKeys
{
    std::map<std::uintptr_t, OpenKey> keys;
    std::uintptr_t next = 0x1000;
};

OpenKeys& Keys()
{
    static OpenKeys keys;
    return keys;
}

std::optional<RegistryRoot> PredefinedRoot(HKEY key)
{
    if (key == HKEY_CLASSES_ROOT)
        return RegistryRoot::ClassesRoot;
    if (key == HKEY_CURRENT_USER)
        return RegistryRoot::CurrentUser;
    if (key == HKEY_LOCAL_MACHINE)
        return RegistryRoot::LocalMachine;
    if (key == HKEY_USERS)
        return RegistryRoot::Users;
    if (key == HKEY_CURRENT_CONFIG)
        return RegistryRoot::CurrentConfig;
    return std::nullopt;
}

// A predefined root yields an empty path, so roots and opened keys serve alike as parents. The
// result is a copy and does not depend on the table entry staying there.
std::optional<OpenKey> Lookup(HKEY key)
{
    if (const auto root = PredefinedRoot(key))
        return OpenKey{*root, {}};
    const auto found = Keys().keys.find(reinterpret_cast<std::uintptr_t>(key));
    if (found == Keys().keys.end())
        return std::nullopt;
    return found->second;
}

} // namespace

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD /*options*/, REGSAM access, PHKEY result)
{
    // The result is cleared right after this check, so every later failure leaves the caller with
    // a null key.
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    if (Platform::FailureInjection::ShouldFail("RegOpenKeyExA"))
        return ERROR_ACCESS_DENIED;
    // The stand-in's registry is read-only.
    if ((access & ~KEY_READ) != 0)
        return ERROR_ACCESS_DENIED;
    const auto parent = Lookup(key);
    if (!parent)
        return ERROR_INVALID_HANDLE;
    std::string path = parent->path;
    // Below a root the parent path is empty and the joined text starts with a backslash; it is
    // normalised before the lookup and before being stored.
    if (subKey != nullptr && subKey[0] != '\0')
        path = Platform::NormalizeRegistryKey(path + "\\" + subKey);
    if (!Platform::Session::Get().Registry().HasKey(parent->root, path))
        return ERROR_FILE_NOT_FOUND;
    OpenKeys& keys = Keys();
    const std::uintptr_t handle = keys.next;
    keys.next += 4;
    keys.keys.emplace(handle, OpenKey{parent->root, path});
    *result = reinterpret_cast<HKEY>(handle);
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    // Without a size there is no capacity to check the copy against.
    if (reserved != nullptr || (data != nullptr && dataSize == nullptr))
        return ERROR_INVALID_PARAMETER;
    const auto open = Lookup(key);
    if (!open)
        return ERROR_INVALID_HANDLE;
    if (Platform::FailureInjection::ShouldFail("RegQueryValueExA"))
        return ERROR_ACCESS_DENIED;
    const Platform::RegistryValue* value =
        Platform::Session::Get().Registry().Find(open->root, open->path, valueName != nullptr ? valueName : "");
    if (value == nullptr)
        return ERROR_FILE_NOT_FOUND;
    if (type != nullptr)
        *type = value->type;
    if (dataSize == nullptr)
        return ERROR_SUCCESS;
    const DWORD needed = static_cast<DWORD>(value->data.size());
    // The capacity must be read before the needed size overwrites it. A 4-byte value with a 2-byte
    // buffer sets the size to 4 and returns ERROR_MORE_DATA.
    const DWORD capacity = *dataSize;
    *dataSize = needed;
    if (data == nullptr)
        return ERROR_SUCCESS;
    if (capacity < needed)
        return ERROR_MORE_DATA;
    if (needed != 0)
        std::memcpy(data, value->data.data(), needed);
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key)
{
    // Roots have no table entry, so closing one changes nothing and it stays usable.
    if (PredefinedRoot(key))
        return ERROR_SUCCESS;
    return Keys().keys.erase(reinterpret_cast<std::uintptr_t>(key)) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
