/// @file
/// Reading text values (REG_SZ) from the registry: under a root chosen by
/// index, or under HKEY_LOCAL_MACHINE first and HKEY_CURRENT_USER second.
/// Read only; every failure answers false, leaves `out` as it was and logs
/// nothing.
#pragma once

#include <string>

namespace GameTools
{

/// Root index: 0 HKEY_CLASSES_ROOT, 1 HKEY_CURRENT_CONFIG, 2 HKEY_CURRENT_USER, 3 HKEY_LOCAL_MACHINE,
/// 4 HKEY_USERS, any other HKEY_CURRENT_USER. A value longer than 4096 bytes is not read.
bool ReadRegistryValue(int root, const std::string& subKey, const std::string& valueName, std::string& out);
bool ReadRegistryString(const std::string& subKey, std::string& out, const std::string& valueName);

} // namespace GameTools
