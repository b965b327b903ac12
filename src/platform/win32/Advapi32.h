/// @file
/// ADVAPI32 calls of the stand-in: reading registry values. The values live in
/// the session's registry model; nothing is ever written.
#pragma once

#include "platform/win32/Types.h"

#include <cstdint>

using REGSAM = DWORD;
using PHKEY = HKEY*;
using LPBYTE = BYTE*;

inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(std::uintptr_t{0x80000000u});
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t{0x80000001u});
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(std::uintptr_t{0x80000002u});
inline const HKEY HKEY_USERS = reinterpret_cast<HKEY>(std::uintptr_t{0x80000003u});
inline const HKEY HKEY_CURRENT_CONFIG = reinterpret_cast<HKEY>(std::uintptr_t{0x80000005u});

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_READ = 0x20019;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

/// Windows' system error codes, as the registry calls return them.
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;

/// Opens `subKey` (null or empty: the key itself) below a root or an open key. ERROR_FILE_NOT_FOUND when the
/// key does not exist, ERROR_ACCESS_DENIED when write access is asked. Failure injection: "RegOpenKeyExA".
LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
/// Copies the value's stored bytes (a string without terminator stays without one) and its type. With `data`
/// null only the size is answered; a buffer smaller than the value gives ERROR_MORE_DATA with the size needed
/// and nothing copied. Failure injection: "RegQueryValueExA".
LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize);
LONG RegCloseKey(HKEY key);
