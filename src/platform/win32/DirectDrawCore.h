/// @file
/// What a DirectDraw object shares with the surfaces, clippers and Direct3D
/// objects made from it: its driver, its cooperative level, the display mode
/// its surfaces were made in, and the list of its live surfaces (for
/// RestoreAllSurfaces and loss). Children keep the core alive, so a surface
/// that outlives its DirectDraw object stays safe to call: it answers
/// DDERR_INVALIDOBJECT.
#pragma once

#include "platform/DisplayModel.h"
#include "platform/win32/GraphicsMachine.h"

#include <memory>
#include <vector>

namespace Platform
{

class DirectDrawSurface;
class DirectDrawObject;

class DirectDrawCore
{
public:
    explicit DirectDrawCore(GraphicsAdapter adapter);
    ~DirectDrawCore();
    DirectDrawCore(const DirectDrawCore&) = delete;
    DirectDrawCore& operator=(const DirectDrawCore&) = delete;

    const GraphicsAdapter& Adapter() const { return adapter; }
    /// The device of this driver with that GUID, or null.
    const GraphicsDevice* FindDevice(const GUID& guid) const;

    /// False once the DirectDraw object is released.
    bool Alive() const { return alive; }
    void Die();

    DWORD CooperativeLevel() const { return cooperativeLevel; }
    bool Exclusive() const { return (cooperativeLevel & DDSCL_EXCLUSIVE) != 0; }
    /// Sets the level; leaving exclusive mode puts the desktop's mode back.
    HRESULT SetCooperativeLevel(HWND window, DWORD flags);

    /// The display mode the object's surfaces belong to.
    const DisplayMode& Mode() const { return mode; }
    void SetMode(const DisplayMode& newMode) { mode = newMode; }
    /// The mode the display shows now.
    static DisplayMode CurrentDisplayMode();

    void Register(DirectDrawSurface* surface);
    void Unregister(DirectDrawSurface* surface);
    bool HasPrimary() const;
    /// DDERR_WRONGMODE, DDERR_NOEXCLUSIVEMODE or DD_OK, as TestCooperativeLevel answers.
    HRESULT Cooperation() const;
    HRESULT RestoreAll();
    void LoseAll();

    /// Every living core (for loss events).
    static const std::vector<DirectDrawCore*>& All();
    static bool ExclusiveTaken();
    static void SetExclusiveTaken(bool taken);

private:
    GraphicsAdapter adapter;
    bool alive = true;
    DWORD cooperativeLevel = 0;
    DisplayMode mode;
    std::vector<DirectDrawSurface*> surfaces;
};

/// The failure code of an armed call, or DD_OK.
HRESULT Injected(const char* call, HRESULT code);

/// Waits for the display's next vertical blank: at once with the fake clock.
void WaitForNextVerticalBlank(std::uint32_t refreshRate);

} // namespace Platform
