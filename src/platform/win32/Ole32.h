/// @file
/// OLE32 calls of the stand-in: COM initialisation around the engine's life.
#pragma once

#include "platform/win32/Types.h"

/// S_OK the first time, S_FALSE when already initialised; E_FAIL when failure is injected ("CoInitialize").
HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();
