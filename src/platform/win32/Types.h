/// @file
/// Basic Windows types, handles and result codes of the stand-in, with
/// Windows' names and values. Each group of calls declares its own structures
/// and constants in its own header beside this one (Kernel32.h, Ole32.h, ...).
#pragma once

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using BOOL = int;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using HRESULT = std::int32_t;
using ATOM = WORD;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using LPVOID = void*;
using LPCVOID = const void*;
using LPSTR = char*;
using LPCSTR = const char*;
using CHAR = char;
using LPDWORD = DWORD*;
using LPLONG = LONG*;

// BOOL is a plain int, so any non-zero value counts as true; test a result against FALSE or
// directly rather than against TRUE.
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Handles are opaque pointers to distinct incomplete types, as in Windows' STRICT mode.
#define NEROVANE_DECLARE_HANDLE(name)                                                                           \
    struct name##__;                                                                                            \
    using name = name##__*

// Each use makes its own struct, so passing an HDC where an HWND is wanted does not compile.
// Aliases such as HMODULE and HINSTANCE stay interchangeable.
NEROVANE_DECLARE_HANDLE(HWND);
NEROVANE_DECLARE_HANDLE(HINSTANCE);
NEROVANE_DECLARE_HANDLE(HICON);
NEROVANE_DECLARE_HANDLE(HDC);
NEROVANE_DECLARE_HANDLE(HKEY);
NEROVANE_DECLARE_HANDLE(HMONITOR);
using HCURSOR = HICON;
using HMODULE = HINSTANCE;
using HANDLE = void*;
using HGDIOBJ = void*;
using HBRUSH = HGDIOBJ;

// Both views share the same 8 bytes. On a little-endian machine a QuadPart of 0x100000002 shows
// LowPart 2 and HighPart 1; the sign lies in HighPart.
union LARGE_INTEGER
{
    struct
    {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};

// By Windows convention right and bottom lie just outside the area: left 10 and right 30 make a
// width of 20.
struct RECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct POINT
{
    LONG x;
    LONG y;
};

// The fields add up to 4 + 2 + 2 + 8 = 16 bytes without padding.
struct GUID
{
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using IID = GUID;
using REFIID = const IID&;
using REFGUID = const GUID&;

inline bool operator==(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}

constexpr HRESULT S_OK = 0;
// A success code despite its name: SUCCEEDED(S_FALSE) is true, while a comparison with S_OK fails.
constexpr HRESULT S_FALSE = 1;
// The top bit marks failure. The cast turns 0x80004001 into a negative 32-bit value, which is what
// FAILED tests for.
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// Counts the closing NUL, so a path holds at most 259 characters.
constexpr DWORD MAX_PATH = 260;
