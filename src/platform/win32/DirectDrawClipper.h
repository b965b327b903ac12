/// @file
/// IDirectDrawClipper of the stand-in: it remembers the window that a blit
/// to the primary surface is clipped to.
#pragma once

#include "platform/win32/DDraw.h"

namespace Platform
{

class DirectDrawClipper final : public IDirectDrawClipper
{
public:
    DirectDrawClipper();
    ~DirectDrawClipper();
    DirectDrawClipper(const DirectDrawClipper&) = delete;
    DirectDrawClipper& operator=(const DirectDrawClipper&) = delete;

    /// The stand-in clipper behind `clipper`, or null when it is none or no longer alive.
    static DirectDrawClipper* FromInterface(IDirectDrawClipper* clipper);

    HRESULT QueryInterface(REFIID riid, LPVOID* object) override;
    ULONG AddRef() override { return ++references; }
    ULONG Release() override;

    HRESULT GetHWnd(HWND* window) override;
    HRESULT SetHWnd(DWORD flags, HWND window) override;

private:
    ULONG references = 1;
    HWND window = nullptr;
};

} // namespace Platform
