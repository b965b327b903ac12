/// @file
/// IUnknown, the base of every COM interface of the stand-in: reference
/// counting and interface queries, with Windows' interface id.
#pragma once

#include "platform/win32/Types.h"

inline constexpr IID IID_IUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IUnknown
{
    virtual HRESULT QueryInterface(REFIID riid, LPVOID* object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    // Objects die through Release only.
    ~IUnknown() = default;
};

using LPUNKNOWN = IUnknown*;
using LPCGUID = const GUID*;
