/// @file
/// KERNEL32 calls of the stand-in: time, sleep and the module's file name.
#pragma once

#include "platform/win32/Types.h"

DWORD GetTickCount();
void Sleep(DWORD milliseconds);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
HMODULE GetModuleHandleA(LPCSTR moduleName);
/// The executable's full path in drive form ("Z:\usr\bin\game"), cut to `size` - 1 characters.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
