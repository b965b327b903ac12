/// @file
/// The Direct3D 7 renderer: enumeration, ranking, mode choice, creation and release.
#include "render/RenderSystem_D3D7.h"

#include "core/Config.h"
#include "core/Error.h"
#include "platform/win32/User32.h"
#include "render/RenderLog.h"
#include "render/RenderWindow.h"
#include "render/Camera_D3D7.h"
#include "render/Image.h"
#include "render/Light_D3D7.h"
#include "render/Texture2D_D3D7.h"

#include <algorithm>
#include <string>

namespace Nerovane
{

namespace
{

const std::string kDots(56, '.');
constexpr std::size_t kNameLength = 63;

// Keeps at most kNameLength characters, so a longer name loses its tail and a shorter one stays
// whole. `text` must not be null, because a std::string is built straight from it.
std::string Truncated(const char* text)
{
    return std::string(text).substr(0, kNameLength);
}

// Maps a DirectDraw pixel format to the engine's format code by exact match of flags, bit count
// and channel masks. 32-bit 8888 with alpha gives 3, 4444 gives 4, 565 without alpha gives 5 and
// DXT1 to DXT5 give 6 to 10. Everything else gives 0, including an RGB format whose channels sit
// in another order.
std::uint32_t EngineTextureFormat(const DDPIXELFORMAT& format)
{
    // Compressed formats are settled first because the RGB masks say nothing about them. DXT3 is
    // entry 2 of the table, so it returns 6 + 2 = 8.
    if ((format.dwFlags & DDPF_FOURCC) != 0)
    {
        const DWORD codes[] = {FOURCC_DXT1, FOURCC_DXT2, FOURCC_DXT3, FOURCC_DXT4, FOURCC_DXT5};
        for (std::uint32_t i = 0; i < 5; ++i)
            if (format.dwFourCC == codes[i])
                return 6 + i;
        return 0;
    }
    const bool rgb = (format.dwFlags & DDPF_RGB) != 0;
    const bool alpha = (format.dwFlags & DDPF_ALPHAPIXELS) != 0;
    if (rgb && alpha && format.dwRGBBitCount == 32 && format.dwRGBAlphaBitMask == 0xFF000000 &&
        format.dwRBitMask == 0x00FF0000 && format.dwGBitMask == 0x0000FF00 && format.dwBBitMask == 0x000000FF)
        return 3;
    if (rgb && alpha && format.dwRGBBitCount == 16 && format.dwRGBAlphaBitMask == 0xF000 &&
        format.dwRBitMask == 0x0F00 && format.dwGBitMask == 0x00F0 && format.dwBBitMask == 0x000F)
        return 4;
    if (rgb && !alpha && format.dwRGBBitCount == 16 && format.dwRGBAlphaBitMask == 0 &&
        format.dwRBitMask == 0xF800 && format.dwGBitMask == 0x07E0 && format.dwBBitMask == 0x001F)
        return 5;
    return 0;
}

/// The default text of "v_mode" (the console variable's, or its usual one without a configuration).
std::string VideoModeDefault()
{
    const Config* config = Config::Get();
    return config != nullptr ? config->GetDefaultValue("v_mode") : "800x600x32";
}

// Decides where CreateDepthBuffer places the depth surface: video memory for the HAL and TnL
// devices, system memory for the others, whose rasterizer runs on the CPU.
bool IsHardwareGuid(const GUID& guid)
{
    return guid == IID_IDirect3DHALDevice || guid == IID_IDirect3DTnLHalDevice;
}

// Gathers the drivers first so that each can be opened after the enumeration has returned. The
// bool tells whether the GUID is real.
struct DriverList
{
    std::vector<std::pair<bool, GUID>> drivers;
};

// The primary display driver is reported with a null GUID. The flag keeps that fact, since the
// empty GUID stored beside it must not be passed on as a driver's identity. The GUID is copied
// because the pointer belongs to the enumeration.
BOOL CollectDriver(GUID* guid, LPSTR, LPSTR, LPVOID context, HMONITOR)
{
    static_cast<DriverList*>(context)->drivers.push_back({guid != nullptr, guid != nullptr ? *guid : GUID{}});
    return DDENUMRET_OK;
}

// Keeps modes of at least 640 x 400, so 640x400 passes while 640x350 and 320x200 are dropped. The
// description is copied because it is valid only during the callback.
HRESULT CollectMode(LPDDSURFACEDESC2 mode, LPVOID context)
{
    if (mode->dwWidth >= 640 && mode->dwHeight >= 400)
        static_cast<std::vector<DDSURFACEDESC2>*>(context)->push_back(*mode);
    return DDENUMRET_OK;
}

struct DeviceList
{
    struct Entry
    {
        std::string name;
        std::string description;
        D3DDEVICEDESC7 desc;
    };
    std::vector<Entry> devices;
};

HRESULT CollectDevice(LPSTR description, LPSTR name, LPD3DDEVICEDESC7 desc, LPVOID context)
{
    static_cast<DeviceList*>(context)->devices.push_back({Truncated(name), Truncated(description), *desc});
    return D3DENUMRET_OK;
}

HRESULT CollectFormat(LPDDPIXELFORMAT format, LPVOID context)
{
    static_cast<std::vector<DDPIXELFORMAT>*>(context)->push_back(*format);
    return D3DENUMRET_OK;
}

// Releases one reference if there is one and nulls the caller's pointer, so a second call on the
// same handle does nothing.
template <typename T>
void ReleaseHandle(T*& object)
{
    if (object != nullptr)
        object->Release();
    object = nullptr;
}

} // namespace

// The order matters: the enumeration fills `adapters`, CreateWithFallback picks from them and
// reads the device's limits, and ResizeStageStates needs the resulting stageCount and a live
// device to send the defaults to.
RenderSystem_D3D7::RenderSystem_D3D7(EngineSettings& settings_, RenderWindow& window_, bool stencilWanted_,
                                     bool keepRequestedMode_)
    : RenderSystem(settings_, stencilWanted_, keepRequestedMode_), window(window_)
{
    RenderLog::Message("\nInitialization of Direct3D subsystem...");
    EnumerateAdapters();
    CreateWithFallback(true);
    ResizeStageStates();
    RenderLog::Message(" ");
}

RenderSystem_D3D7::~RenderSystem_D3D7()
{
    RenderLog::Message("\nDirect3D Subsystem destroying:");
    try
    {
        ReleaseDevice();
    }
    catch (const FatalError&)
    {
        // The leftover reference is logged; a destructor cannot pass the error on.
    }
    textures.clear();
}

// Builds the adapter, device and mode tables that RankDevices and ChooseMode select from. The
// interfaces opened here serve only for queries and are released at the end of each pass;
// CreateDevice opens its own. A driver that cannot be opened or has no Direct3D 7 interface is
// skipped.
void RenderSystem_D3D7::EnumerateAdapters()
{
    RenderLog::Message("...Level device list...");
    DriverList list;
    DirectDrawEnumerateExA(CollectDriver, &list,
                           DDENUM_ATTACHEDSECONDARYDEVICES | DDENUM_DETACHEDSECONDARYDEVICES | DDENUM_NONDISPLAYDEVICES);
    for (auto& [hasGuid, guid] : list.drivers)
    {
        IDirectDraw7* driver = nullptr;
        if (FAILED(DirectDrawCreateEx(hasGuid ? &guid : nullptr, reinterpret_cast<void**>(&driver), IID_IDirectDraw7,
                                      nullptr)))
            continue;
        IDirect3D7* d3d = nullptr;
        if (FAILED(driver->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&d3d))))
        {
            driver->Release();
            continue;
        }
        auto adapter = std::make_unique<AdapterInfo_D3D7>();
        // The reference stays valid after the move and when `adapters` grows, because the record
        // itself lives on the heap.
        AdapterInfo_D3D7& info = *adapter;
        adapters.push_back(std::move(adapter));
        info.hasGuid = hasGuid;
        info.guid = guid;
        // DirectDraw requires the structure size to be filled in before GetCaps, for both
        // structures.
        info.hardwareCaps.dwSize = sizeof(DDCAPS);
        info.emulationCaps.dwSize = sizeof(DDCAPS);
        driver->GetCaps(&info.hardwareCaps, &info.emulationCaps);
        // Only the primary driver, the one without a GUID, can become usable, and it must also be
        // able to render in a window. RankDevices passes over the rest, though they stay in the
        // list.
        info.usable = (info.hardwareCaps.dwCaps2 & DDCAPS2_CANRENDERWINDOWED) != 0 && !hasGuid;
        DEVMODEA desktop{};
        desktop.dmSize = sizeof desktop;
        if (EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &desktop))
        {
            info.desktopWidth = desktop.dmPelsWidth;
            info.desktopHeight = desktop.dmPelsHeight;
            info.desktopBits = desktop.dmBitsPerPel;
        }
        driver->EnumDisplayModes(0, nullptr, &info.modes, CollectMode);
        // Sorts by width, then height, then colour depth, largest first. ChooseMode depends on
        // this: its last resort is the front entry, and an exact search meets a 32-bit mode before
        // a 24-bit one of the same size. Being stable, the sort leaves modes that differ only in
        // refresh rate in the driver's order.
        std::stable_sort(info.modes.begin(), info.modes.end(), [](const DDSURFACEDESC2& a, const DDSURFACEDESC2& b) {
            if (a.dwWidth != b.dwWidth)
                return a.dwWidth > b.dwWidth;
            if (a.dwHeight != b.dwHeight)
                return a.dwHeight > b.dwHeight;
            return a.ddpfPixelFormat.dwRGBBitCount > b.ddpfPixelFormat.dwRGBBitCount;
        });
        DeviceList devices;
        d3d->EnumDevices(CollectDevice, &devices);
        for (const DeviceList::Entry& entry : devices.devices)
        {
            auto device = std::make_unique<DeviceInfo_D3D7>();
            device->deviceDescription = entry.desc;
            device->hardwareRasterization = (entry.desc.dwDevCaps & D3DDEVCAPS_HWRASTERIZATION) != 0;
            device->guid = entry.desc.deviceGUID;
            device->name = entry.name;
            device->description = entry.description;
            // A software device is listed only under the primary driver.
            if (hasGuid && !device->hardwareRasterization)
                continue;
            for (const DDSURFACEDESC2& mode : info.modes)
            {
                const DWORD bits = mode.ddpfPixelFormat.dwRGBBitCount;
                // Translates the mode's depth into the flag used in the device's render-depth
                // mask. Depths other than 16, 24 and 32 give 0 and are skipped, as are depths the
                // device cannot render to.
                const DWORD needed = bits == 32 ? DDBD_32 : bits == 24 ? DDBD_24 : bits == 16 ? DDBD_16 : 0;
                if (needed == 0 || (entry.desc.dwDeviceRenderBitDepth & needed) == 0)
                    continue;
                auto record = std::make_unique<ModeInfo_D3D7>();
                record->width = mode.dwWidth;
                record->height = mode.dwHeight;
                // A 24-bit mode is recorded as 32 so that a request ending in "x32" can match it.
                // The true depth stays available through `description`.
                record->bitsPerPixel = bits == 16 ? 16 : 32;
                // Points into info.modes, so that vector must not be sorted, grown or cleared once
                // the records exist.
                record->description = &mode;
                device->modes.push_back(std::move(record));
            }
            // A device without a renderable mode is dropped, which lets ChooseMode take
            // modes.front() without a check.
            if (!device->modes.empty())
                info.devices.push_back(std::move(device));
        }
        d3d->Release();
        driver->Release();
    }
    // The test looks at the first adapter that opened; devices found only on later ones do not
    // count.
    if (adapters.empty() || adapters.front()->devices.empty())
        RenderLog::Fatal("RenderSystem_D3D7: Failed to find any compatible Direct3D devices");
}

// Sorts the devices of the usable adapters into classes, then selects the first class that has
// one. With `forceSoftware` the search begins at Software, so both hardware classes are left out
// and the reference device is the last choice. It sets only the current adapter and device; the
// mode is left to ChooseMode.
void RenderSystem_D3D7::RankDevices(bool forceSoftware)
{
    // The order of the enumerators is the order of preference, and Classes is their count.
    enum Class
    {
        TnL,
        Hardware,
        Software,
        Reference,
        Classes
    };
    AdapterInfo* classAdapter[Classes] = {};
    DeviceInfo* classDevice[Classes] = {};
    for (auto& adapter : adapters)
    {
        const auto& info = static_cast<const AdapterInfo_D3D7&>(*adapter);
        if (!info.usable)
            continue;
        for (auto& device : adapter->devices)
        {
            const auto& d = static_cast<const DeviceInfo_D3D7&>(*device);
            Class kind = Software;
            if (d.hardwareRasterization)
                kind = d.guid == IID_IDirect3DTnLHalDevice ? TnL : Hardware;
            else if (d.guid == IID_IDirect3DRefDevice)
                kind = Reference;
            // A later device replaces an earlier one of the same class, so with two software
            // rasterizers the one enumerated last is used.
            classAdapter[kind] = adapter.get();
            classDevice[kind] = device.get();
        }
    }
    for (int kind = forceSoftware ? Software : TnL; kind < Classes; ++kind)
    {
        if (classDevice[kind] == nullptr)
            continue;
        currentAdapter = classAdapter[kind];
        currentAdapter->currentDevice = classDevice[kind];
        return;
    }
    RenderLog::Fatal("RenderSystem_D3D7: Failed to find any compatible Direct3D devices");
}

// Sets currentMode and fullScreen of the current device from the settings, so RankDevices must
// have run before. A request is matched exactly when it is full screen, when the mode is to be
// kept, or when it fits inside the work area; otherwise a window size that fits is picked.
void RenderSystem_D3D7::ChooseMode()
{
    auto& adapter = static_cast<AdapterInfo_D3D7&>(*currentAdapter);
    DeviceInfo& device = *adapter.currentDevice;
    // Held as signed 64-bit values so that the comparisons with unsigned mode sizes are done
    // without wrap-around.
    const std::int64_t workWidth = window.WorkWidth();
    const std::int64_t workHeight = window.WorkHeight();
    for (;;)
    {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::uint32_t bits = 0;
        // "desktop" stands for the current display mode and turns full screen on, which also
        // forces the exact match below.
        if (settings.videoMode == "desktop")
        {
            width = adapter.desktopWidth;
            height = adapter.desktopHeight;
            bits = adapter.desktopBits;
            settings.fullScreen = true;
        }
        else
            ParseVideoMode(settings.videoMode, &width, &height, &bits);
        const bool exact = settings.fullScreen || keepRequestedMode || (width < workWidth && height < workHeight);
        if (exact)
        {
            const auto found = std::find_if(device.modes.begin(), device.modes.end(), [&](const auto& mode) {
                return mode->width == width && mode->height == height && mode->bitsPerPixel == bits;
            });
            // Each miss moves to another mode text and tries again. With the default 800x600x32,
            // an unknown 1000x700x32 is followed by 800x600x32, then 640x480x16, and a miss on
            // that one is fatal. With a configuration present, the retry depends on ResetToDefault
            // changing settings.videoMode; otherwise the same search would repeat.
            if (found == device.modes.end())
            {
                const std::string fallback = VideoModeDefault();
                if (settings.videoMode != fallback && settings.videoMode != "640x480x16")
                {
                    if (Config* config = Config::Get())
                        config->ResetToDefault("v_mode");
                    else
                        settings.videoMode = fallback;
                }
                else if (settings.videoMode == "640x480x16")
                    RenderLog::Fatal("RenderSystem_D3D7: Failed to find compatible video mode");
                else
                    settings.videoMode = "640x480x16";
                continue;
            }
            device.currentMode = found->get();
        }
        else
        {
            // A windowed candidate needs the requested depth and must either be 4:3 and strictly
            // smaller than the work area, or have the desktop's size. For 1024x768 both quotients
            // are 256, so it is 4:3; in a work area 1024 wide it still fails, since 1024 < 1024 is
            // false.
            const auto candidate = [&](const ModeInfo& mode) {
                if (mode.bitsPerPixel != bits)
                    return false;
                const bool fourByThree = mode.width % 4 == 0 && mode.height % 3 == 0 &&
                                         mode.width / 4 == mode.height / 3 && mode.width < workWidth &&
                                         mode.height < workHeight;
                return fourByThree || (mode.width == adapter.desktopWidth && mode.height == adapter.desktopHeight);
            };
            const auto pick = [&](std::uint32_t w, std::uint32_t h) -> ModeInfo* {
                for (auto& mode : device.modes)
                    if (candidate(*mode) && mode->width == w && mode->height == h)
                        return mode.get();
                return nullptr;
            };
            // Tries the sizes from large to small, then the desktop's. In a 1024x740 work area
            // 1024x768 fails and 800x600 is taken if the device has it at that depth. If nothing
            // fits, the largest listed mode is used whatever its depth.
            ModeInfo* chosen = pick(1024, 768);
            chosen = chosen != nullptr ? chosen : pick(800, 600);
            chosen = chosen != nullptr ? chosen : pick(640, 480);
            chosen = chosen != nullptr ? chosen : pick(adapter.desktopWidth, adapter.desktopHeight);
            device.currentMode = chosen != nullptr ? chosen : device.modes.front().get();
        }
        // A window with a parent is never made full screen, even if the settings ask for it.
        device.fullScreen = settings.fullScreen && !window.HasParent();
        return;
    }
}

// Creates the device and, if a hardware one fails, ranks again without hardware and retries. The
// recursion goes one level deep at most, because the second device is never a hardware one and its
// failure is fatal. An adapter already chosen is kept, so a later call does not rank again.
void RenderSystem_D3D7::CreateWithFallback(bool logCapabilities)
{
    if (currentAdapter == nullptr)
        RankDevices(softwareForced);
    if (CreateDevice(logCapabilities))
        return;
    const auto& device = static_cast<const DeviceInfo_D3D7&>(*currentAdapter->currentDevice);
    if (!device.hardwareRasterization)
        RenderLog::Fatal("RenderSystem_D3D7: Failed to create Direct3D device");
    RenderLog::Warning("......RenderSystem_D3D7: Switching to the software rasterizer");
    // Stays set, so a later ranking from here also leaves the hardware devices out.
    softwareForced = true;
    RankDevices(true);
    CreateWithFallback(true);
}

// Builds everything from the DirectDraw object to the depth buffer, each step using the one
// before. A failed step throws Error, which is turned into a release of what exists and a false
// return, so the caller can try another device.
bool RenderSystem_D3D7::CreateDevice(bool logCapabilities)
{
    try
    {
        ChooseMode();
        auto& adapter = static_cast<AdapterInfo_D3D7&>(*currentAdapter);
        const auto& info = static_cast<const DeviceInfo_D3D7&>(*adapter.currentDevice);
        const auto& mode = static_cast<const ModeInfo_D3D7&>(*info.currentMode);
        RenderLog::Message("...Creating DirectDraw...");
        GUID driver = adapter.guid;
        if (FAILED(DirectDrawCreateEx(adapter.hasGuid ? &driver : nullptr, reinterpret_cast<void**>(&directDraw),
                                      IID_IDirectDraw7, nullptr)))
            throw Error("Failed to create DirectDraw");
        // The cooperative level must be set before a display mode is changed or a surface created,
        // and exclusive mode is needed for the flipping chain. DDSCL_FPUSETUP tells Direct3D that
        // the application keeps the floating-point unit set up for it.
        const DWORD level = (info.fullScreen ? DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE : DDSCL_NORMAL) |
                            DDSCL_FPUSETUP;
        RenderLog::Message("......Setting cooperative level...");
        if (FAILED(directDraw->SetCooperativeLevel(window.Handle(), level)))
            throw Error("Failed to set DirectDraw cooperative level");
        DDSURFACEDESC2 current{};
        current.dwSize = sizeof current;
        // Palettised displays of 8 bits or less are refused.
        if (FAILED(directDraw->GetDisplayMode(&current)) || current.ddpfPixelFormat.dwRGBBitCount <= 8)
            throw Error("Invalid DirectDraw display mode");
        RenderLog::Message("......Creating screen buffers...");
        window.SetMode(info.fullScreen, mode.width, mode.height);
        CreateScreenSurfaces(mode, info.fullScreen);
        RenderLog::Message("...Creating Direct3D...");
        if (FAILED(directDraw->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&direct3D))))
            throw Error("Failed to create Direct3D");
        RenderLog::Message("...Creating Direct3D device...");
        if (FAILED(direct3D->CreateDevice(info.guid, backBuffer, &device)))
            throw Error("Failed to create Direct3D device");
        RenderLog::Message("......Setting viewport...");
        D3DVIEWPORT7 viewport{0, 0, mode.width, mode.height, 0.0f, 1.0f};
        if (FAILED(device->SetViewport(&viewport)))
            throw Error("Failed to set viewport");
        RenderLog::Message("......Creating Z Buffer...");
        // A device that removes hidden surfaces without a depth buffer gets none.
        if ((info.deviceDescription.dpcTriCaps.dwRasterCaps & D3DPRASTERCAPS_ZBUFFERLESSHSR) == 0)
            CreateDepthBuffer(info);
        ReadCapabilities(info, logCapabilities);
        // Reached only when every step succeeded, so true means that the device, its surfaces and
        // the stored limits are all in place.
        return true;
    }
    catch (const FatalError&)
    {
        throw;
    }
    catch (const Error& error)
    {
        // Works after a failure at any step, because ReleaseDevice checks each handle for null.
        ReleaseDevice();
        RenderLog::Error("RenderSystem_D3D7: " + error.message);
        return false;
    }
}

// Full screen switches the display and makes a flipping chain with one back buffer; a window gets
// the shared primary surface and a separate back buffer of the mode's size. Both ways leave
// primarySurface, backBuffer and backBufferDescription filled.
void RenderSystem_D3D7::CreateScreenSurfaces(const ModeInfo_D3D7& mode, bool fullScreen)
{
    if (fullScreen)
    {
        const DDSURFACEDESC2& wanted = *mode.description;
        // Takes the depth from the driver's own description, since a 24-bit mode has 32 in
        // bitsPerPixel and the display must be asked for 24.
        if (FAILED(directDraw->SetDisplayMode(mode.width, mode.height, wanted.ddpfPixelFormat.dwRGBBitCount,
                                              wanted.dwRefreshRate, 0)))
            throw Error("Failed to set display mode");
    }
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    if (fullScreen)
    {
        desc.dwFlags |= DDSD_BACKBUFFERCOUNT;
        desc.ddsCaps.dwCaps |= DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE;
        desc.dwBackBufferCount = 1;
    }
    if (FAILED(directDraw->CreateSurface(&desc, &primarySurface, nullptr)))
        throw Error("Failed to create primary surface");
    if (fullScreen)
    {
        DDSCAPS2 caps{DDSCAPS_BACKBUFFER, 0, 0, 0};
        // The back buffer was created along with the primary surface. This call adds a reference
        // to it, which ReleaseDevice gives back.
        if (FAILED(primarySurface->GetAttachedSurface(&caps, &backBuffer)))
            throw Error("Failed to create back buffer");
    }
    else
    {
        // In a window the primary surface is the whole desktop, so the clipper keeps blits within
        // the window's visible area.
        IDirectDrawClipper* clipper = nullptr;
        if (FAILED(directDraw->CreateClipper(0, &clipper, nullptr)))
            throw Error("Failed to create clipper");
        const HRESULT bound = clipper->SetHWnd(0, window.Handle());
        const HRESULT set = SUCCEEDED(bound) ? primarySurface->SetClipper(clipper) : bound;
        // The primary surface holds its own reference once SetClipper succeeds. Releasing before
        // the check also frees the clipper when binding failed.
        clipper->Release();
        if (FAILED(set))
            throw Error("Failed to create clipper");
        DDSURFACEDESC2 back{};
        back.dwSize = sizeof back;
        back.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        back.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
        back.dwWidth = mode.width;
        back.dwHeight = mode.height;
        if (FAILED(directDraw->CreateSurface(&back, &backBuffer, nullptr)))
            throw Error("Failed to create back buffer");
    }
    // Read back from the real surface because the windowed one was created without a pixel format
    // and took the display's. CreateDepthBuffer uses its size and depth.
    backBufferDescription = DDSURFACEDESC2{};
    backBufferDescription.dwSize = sizeof backBufferDescription;
    backBuffer->GetSurfaceDesc(&backBufferDescription);
}

// Looks for the back buffer's depth with the wanted stencil, then for 16 bits with it, then for 16
// bits without. With a 32-bit back buffer and only 16-bit formats without stencil, the third
// search succeeds and stencilPresent becomes false.
void RenderSystem_D3D7::CreateDepthBuffer(const DeviceInfo_D3D7& info)
{
    std::vector<DDPIXELFORMAT> formats;
    direct3D->EnumZBufferFormats(info.guid, CollectFormat, &formats);
    DWORD wantedDepth = backBufferDescription.ddpfPixelFormat.dwRGBBitCount;
    DWORD wantedStencil = stencilWanted ? 1 : 0;
    const auto find = [&]() -> const DDPIXELFORMAT* {
        for (const DDPIXELFORMAT& format : formats)
            if (format.dwZBufferBitDepth == wantedDepth && format.dwStencilBitDepth >= wantedStencil)
                return &format;
        return nullptr;
    };
    const DDPIXELFORMAT* chosen = find();
    if (chosen == nullptr)
    {
        wantedDepth = 16;
        chosen = find();
    }
    if (chosen == nullptr && wantedStencil > 0)
    {
        wantedStencil = 0;
        chosen = find();
    }
    if (chosen == nullptr)
        throw Error("Failed to create Z Buffer");
    stencilPresent = wantedStencil > 0;
    // Starting from the back buffer's description gives both surfaces the same size, which
    // attaching requires. The flags and capabilities are then replaced, since the copied ones
    // describe a colour surface.
    DDSURFACEDESC2 desc = backBufferDescription;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.ddpfPixelFormat = *chosen;
    desc.ddsCaps = DDSCAPS2{};
    desc.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | (IsHardwareGuid(info.guid) ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY);
    if (FAILED(directDraw->CreateSurface(&desc, &depthSurface, nullptr)))
        throw Error("Failed to create Z Buffer");
    if (FAILED(backBuffer->AddAttachedSurface(depthSurface)))
        throw Error("Failed to create Z Buffer");
    // The device was created before the depth surface was attached, so the target is set again to
    // make it take up the new buffer.
    if (FAILED(device->SetRenderTarget(backBuffer, 0)))
        throw Error("Failed to set render target");
}

// Stores the device's limits in the renderer and in textureDevice; `logCapabilities` affects only
// the log. It needs the live device, which is asked for its texture formats.
void RenderSystem_D3D7::ReadCapabilities(const DeviceInfo_D3D7& info, bool logCapabilities)
{
    const D3DDEVICEDESC7& caps = info.deviceDescription;
    if (logCapabilities)
    {
        RenderLog::Message(kDots);
        RenderLog::Message("......Capabilities:");
    }
    stageCount = caps.wMaxSimultaneousTextures;
    maxTextureWidth = caps.dwMaxTextureWidth;
    maxTextureHeight = caps.dwMaxTextureHeight;
    maxAnisotropy = caps.dwMaxAnisotropy;
    if (logCapabilities)
    {
        RenderLog::Message(".........Maximal texture units: " + std::to_string(stageCount));
        RenderLog::Message(".........Maximal texture size: " + std::to_string(maxTextureWidth) + "x" +
                           std::to_string(maxTextureHeight));
        RenderLog::Message(".........Maximal texture anisotropy: " + std::to_string(maxAnisotropy));
    }
    textureFormats = 0;
    std::vector<DDPIXELFORMAT> formats;
    device->EnumTextureFormats(CollectFormat, &formats);
    // Sets one bit per format code, so DXT1 with code 6 sets bit 6. Formats the engine does not
    // know share bit 0.
    for (const DDPIXELFORMAT& format : formats)
        textureFormats |= 1u << EngineTextureFormat(format);
    textureDevice.maxTextureWidth = maxTextureWidth;
    textureDevice.maxTextureHeight = maxTextureHeight;
    textureDevice.textureFormats = textureFormats;
    FollowTextureSettings();
}

std::unique_ptr<Camera> RenderSystem_D3D7::CreateCamera(bool orthographic)
{
    return std::make_unique<Camera_D3D7>(*this, orthographic);
}

std::unique_ptr<Light> RenderSystem_D3D7::CreateLight(std::int32_t index)
{
    return std::make_unique<Light_D3D7>(*this, index);
}

// Copies the mipmap settings to textureDevice. It runs when the capabilities are read and before
// each texture is built, so a setting changed in between reaches the next texture.
void RenderSystem_D3D7::FollowTextureSettings()
{
    textureDevice.textureSettings = {settings.useMipMapping, settings.showMipMaps};
}

std::unique_ptr<Texture2D> RenderSystem_D3D7::CreateTexture(const std::string& name, std::unique_ptr<Image> colour,
                                                            std::unique_ptr<Image> opacity, bool mipMapping,
                                                            bool deferred)
{
    return textureDevice.CreateTexture(name, std::move(colour), std::move(opacity), mipMapping, deferred);
}

std::unique_ptr<Texture2D> RenderSystem_D3D7::CreateTexture(const std::string& name, const std::string& colourFile,
                                                            const std::string& opacityFile, bool mipMapping,
                                                            bool deferred)
{
    return textureDevice.CreateTexture(name, colourFile, opacityFile, mipMapping, deferred);
}

// Both overloads bring the settings up to date before the constructor runs. The pictures are moved
// in, so the caller no longer owns them.
std::unique_ptr<Texture2D> RenderSystem_D3D7::Textures::CreateTexture(const std::string& name,
                                                                      std::unique_ptr<Image> colour,
                                                                      std::unique_ptr<Image> opacity,
                                                                      bool mipMapping, bool deferred)
{
    renderer.FollowTextureSettings();
    return std::make_unique<Texture2D_D3D7>(renderer, name, std::move(colour), std::move(opacity), mipMapping,
                                            deferred);
}

std::unique_ptr<Texture2D> RenderSystem_D3D7::Textures::CreateTexture(const std::string& name,
                                                                      const std::string& colourFile,
                                                                      const std::string& opacityFile,
                                                                      bool mipMapping, bool deferred)
{
    renderer.FollowTextureSettings();
    return std::make_unique<Texture2D_D3D7>(renderer, name, colourFile, opacityFile, mipMapping, deferred);
}

// Leaves exclusive mode first, then releases the device before the surfaces it renders to, and
// DirectDraw last. Every handle is null afterwards, so the call can be repeated and CreateDevice
// can start anew.
void RenderSystem_D3D7::ReleaseDevice()
{
    if (directDraw != nullptr)
        directDraw->SetCooperativeLevel(window.Handle(), DDSCL_NORMAL);
    RenderLog::Message("...Releasing device...");
    // Release returns the remaining count; anything above 0 means someone else still holds the
    // device.
    const ULONG deviceLeft = device != nullptr ? device->Release() : 0;
    device = nullptr;
    RenderLog::Message("...Releasing surfaces...");
    ReleaseHandle(backBuffer);
    ReleaseHandle(depthSurface);
    ReleaseHandle(primarySurface);
    RenderLog::Message("...Releasing Direct3D...");
    ReleaseHandle(direct3D);
    RenderLog::Message("...Releasing DirectDraw...");
    const ULONG directDrawLeft = directDraw != nullptr ? directDraw->Release() : 0;
    directDraw = nullptr;
    // The counts are judged only at the end, so the remaining objects are released and the handles
    // cleared even when this turns fatal.
    if (deviceLeft > 0)
        RenderLog::Fatal("RenderSystem_D3D7: device object is still referenced");
    if (directDrawLeft > 0)
        RenderLog::Fatal("RenderSystem_D3D7: DirectDraw object is still referenced");
}

} // namespace Nerovane
