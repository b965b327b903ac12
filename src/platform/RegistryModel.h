/// @file
/// The registry model behind the ADVAPI32 calls: values by root, key path and
/// name, each with its type and its bytes exactly as stored (a string may lack
/// its terminator). Key paths and value names compare without regard to
/// letter case, as Windows compares them. Filled by the headless backend's
/// configuration, by the programs' --registry option and by tests.
#pragma once

#include "platform/win32/Advapi32.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform
{

enum class RegistryRoot
{
    ClassesRoot,
    CurrentUser,
    LocalMachine,
    Users,
    CurrentConfig,
};

struct RegistryValue
{
    DWORD type = REG_SZ;
    std::vector<std::uint8_t> data;
};

/// One value to store: "ROOT\KEY\NAME=TEXT" as --registry gives it.
struct RegistryAssignment
{
    RegistryRoot root = RegistryRoot::CurrentUser;
    std::string key;
    std::string name;
    std::string text;
};

/// "HKEY_LOCAL_MACHINE\SOFTWARE\Maker\Product\Version=205" (roots also as "HKLM", "HKCU", "HKCR", "HKU",
/// "HKCC"); nothing without a known root, a value name or the "=".
std::optional<RegistryAssignment> ParseRegistryAssignment(std::string_view text);

class RegistryModel
{
public:
    /// Stores a value with any type and bytes, replacing one of the same name.
    void Set(RegistryRoot root, std::string_view key, std::string_view name, RegistryValue value);
    /// Stores text as REG_SZ with its terminator.
    void SetString(RegistryRoot root, std::string_view key, std::string_view name, std::string_view text);
    void Apply(const RegistryAssignment& assignment);

    /// A key exists when it is the root or holds a value itself or below it.
    bool HasKey(RegistryRoot root, std::string_view key) const;
    const RegistryValue* Find(RegistryRoot root, std::string_view key, std::string_view name) const;

private:
    struct Location
    {
        RegistryRoot root;
        std::string key;
        bool operator<(const Location& other) const
        {
            return root != other.root ? root < other.root : key < other.key;
        }
    };
    using Values = std::map<std::string, RegistryValue>;

    std::map<Location, Values> keys;
};

/// The key path compared as stored: lower-case, no "\" at either end, no doubled "\".
std::string NormalizeRegistryKey(std::string_view key);

} // namespace Platform
