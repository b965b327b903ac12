/// @file
/// The DirectDraw object's shared state, exclusive mode and loss.
#include "platform/win32/DirectDrawCore.h"

#include "platform/Clock.h"
#include "platform/FailureInjection.h"
#include "platform/Session.h"
#include "platform/win32/DirectDrawSurface.h"
#include "platform/win32/User32.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace Platform
{

namespace
{

// Keeps the state that decides whether DirectDraw surfaces are usable: the cooperative level and
// display mode of each core, and the process-wide owner and loss of exclusive mode. Cores list
// themselves here while they live, and each core lists its surfaces, so a loss event can walk from
// all cores to all surfaces. Cooperation compares this state with the current display, and
// RestoreAll touches the surfaces only when it succeeds.
std::vector<DirectDrawCore*>& Cores()
{
    static std::vector<DirectDrawCore*> cores;
    return cores;
}

// These two are independent: the flag says exclusive mode has been taken away, the pointer says
// which core holds the exclusive level. Taking the mode away leaves the owner in place.
bool g_exclusiveTaken = false;
const DirectDrawCore* g_exclusiveOwner = nullptr;

} // namespace

HRESULT Injected(const char* call, HRESULT code)
{
    return FailureInjection::ShouldFail(call) ? code : DD_OK;
}

void WaitForNextVerticalBlank(std::uint32_t refreshRate)
{
    if (Clock::IsFake())
        return;
    // Blanks are placed at multiples of the period on the clock. At 60 Hz the period is 16,666,666
    // ns, so at 20,000,000 ns the next blank is at 33,333,332 and the wait is 13,333,332 ns. A
    // rate of 0 counts as 1, which avoids a division by zero, and a time exactly on a blank waits
    // one full period.
    const std::uint64_t period = 1'000'000'000ull / std::max<std::uint32_t>(refreshRate, 1);
    const std::uint64_t now = Clock::Now();
    const std::uint64_t next = (now / period + 1) * period;
    std::this_thread::sleep_for(std::chrono::nanoseconds(next - now));
}

DirectDrawCore::DirectDrawCore(GraphicsAdapter adapter_) : adapter(std::move(adapter_)), mode(CurrentDisplayMode())
{
    Cores().push_back(this);
}

DirectDrawCore::~DirectDrawCore()
{
    std::erase(Cores(), this);
    // Without this the owner would dangle and every other core would be refused exclusive mode.
    if (g_exclusiveOwner == this)
        g_exclusiveOwner = nullptr;
}

const GraphicsDevice* DirectDrawCore::FindDevice(const GUID& guid) const
{
    for (const GraphicsDevice& device : adapter.devices)
        if (device.guid == guid)
            return &device;
    return nullptr;
}

void DirectDrawCore::Die()
{
    if (!alive)
        return;
    // Windows puts the desktop back when the object that changed it goes away.
    if (Exclusive())
        SetCooperativeLevel(nullptr, DDSCL_NORMAL);
    alive = false;
}

DisplayMode DirectDrawCore::CurrentDisplayMode()
{
    return Session::Get().Display().CurrentMode();
}

HRESULT DirectDrawCore::SetCooperativeLevel(HWND newWindow, DWORD flags)
{
    const bool normal = (flags & DDSCL_NORMAL) != 0;
    const bool fullScreen = (flags & DDSCL_FULLSCREEN) != 0;
    const bool exclusive = (flags & DDSCL_EXCLUSIVE) != 0;
    // Two combinations pass: normal alone, or full-screen together with exclusive. Flags of 0 fail
    // because both sides of the first comparison are false; full-screen without exclusive fails
    // the second.
    if (normal == (fullScreen || exclusive) || fullScreen != exclusive)
        return DDERR_INVALIDPARAMS;
    if (newWindow != nullptr && !IsWindow(newWindow))
        return DDERR_INVALIDPARAMS;
    if (exclusive)
    {
        if (newWindow == nullptr)
            return DDERR_INVALIDPARAMS;
        if (g_exclusiveOwner != nullptr && g_exclusiveOwner != this)
            return DDERR_EXCLUSIVEMODEALREADYSET;
        g_exclusiveOwner = this;
    }
    else if (g_exclusiveOwner == this)
    {
        g_exclusiveOwner = nullptr;
        Session::Get().ChangeDisplayMode(nullptr, false);
        // The mode is read after the display change. Read earlier, it would keep the exclusive
        // mode's value and Cooperation could answer DDERR_WRONGMODE.
        mode = CurrentDisplayMode();
    }
    cooperativeLevel = flags;
    return DD_OK;
}

void DirectDrawCore::Register(DirectDrawSurface* surface)
{
    // The list does not own its surfaces, so each must be unregistered before it is destroyed.
    surfaces.push_back(surface);
}

void DirectDrawCore::Unregister(DirectDrawSurface* surface)
{
    std::erase(surfaces, surface);
}

bool DirectDrawCore::HasPrimary() const
{
    return std::any_of(surfaces.begin(), surfaces.end(),
                       [](const DirectDrawSurface* surface) { return surface->IsPrimary(); });
}

HRESULT DirectDrawCore::Cooperation() const
{
    // An exclusive core is judged by the flag alone; its mode is compared with the display only at
    // the other levels.
    if (Exclusive())
        return g_exclusiveTaken ? DDERR_NOEXCLUSIVEMODE : DD_OK;
    return CurrentDisplayMode() == mode ? DD_OK : DDERR_WRONGMODE;
}

HRESULT DirectDrawCore::RestoreAll()
{
    if (const HRESULT cooperation = Cooperation(); FAILED(cooperation))
        return cooperation;
    // Restore must not register or unregister surfaces, since that would invalidate this loop's
    // iterators.
    for (DirectDrawSurface* surface : surfaces)
        surface->Restore();
    return DD_OK;
}

void DirectDrawCore::LoseAll()
{
    for (DirectDrawSurface* surface : surfaces)
        surface->Lose();
}

const std::vector<DirectDrawCore*>& DirectDrawCore::All()
{
    return Cores();
}

bool DirectDrawCore::ExclusiveTaken()
{
    return g_exclusiveTaken;
}

void DirectDrawCore::SetExclusiveTaken(bool taken)
{
    g_exclusiveTaken = taken;
}

void LoseDirectDrawSurfaces()
{
    for (DirectDrawCore* core : DirectDrawCore::All())
        core->LoseAll();
}

void SetExclusiveModeTaken(bool taken)
{
    // The flag is set before the surfaces are lost, so an exclusive core already answers
    // DDERR_NOEXCLUSIVEMODE during the loss. Surfaces of every core are lost, not just the
    // owner's. Passing false clears the flag but restores no surface.
    DirectDrawCore::SetExclusiveTaken(taken);
    if (taken)
        LoseDirectDrawSurfaces();
}

} // namespace Platform
