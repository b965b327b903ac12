// Frames drawn through the DirectDraw stand-in, shown by the real window under a private Xvfb.
#include "platform/Session.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "platform/win32/D3D.h"
#include "platform/win32/GraphicsMachine.h"
#include "platform/win32/User32.h"
#include "support/SystemLibraries.h"
#include "support/X11Client.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace
{

// Handles no message itself: the verdict of the test is a pixel read from the X server, so default
// processing is enough.
LRESULT Plain(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

/// Puts the headless session back when the test ends, failed or not: the real window goes before its server.
struct HeadlessAtEnd
{
    HeadlessAtEnd() = default;
    // Not copyable, because a copy's destructor would start one more headless session.
    HeadlessAtEnd(const HeadlessAtEnd&) = delete;
    HeadlessAtEnd& operator=(const HeadlessAtEnd&) = delete;
    ~HeadlessAtEnd() { Platform::Session::Start(std::make_unique<Platform::HeadlessBackend>()); }
};

} // namespace

TEST(DirectDrawSdl, AWindowedFrameAppearsInTheRealWindow)
{
    Testing::XvfbServer server(800, 600);
    if (!server.Running())
        GTEST_SKIP() << "no X server for the real window: " << server.Error();
    // Both variables must be set before the backend is created, since SDL picks its driver and
    // display when its video part starts.
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    Testing::KeepSystemLibrariesLoaded();
    // The other client lives until the real window is gone, as in the real-window tests.
    Testing::X11Client screen(server.Display());
    ASSERT_TRUE(screen.Connected());
    std::string error;
    auto sdl = Platform::SdlBackend::Create(error);
    ASSERT_NE(sdl, nullptr) << error;
    // Declared after the server and the other client, so it is destroyed before them, also when an
    // ASSERT leaves the test early.
    const HeadlessAtEnd headlessAtEnd;
    Platform::Session::Start(std::move(sdl));
    Platform::GraphicsMachine::Configure(Platform::GraphicsMachine::Default());
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &Plain;
        windowClass.lpszClassName = "DirectDraw real window test";
        RegisterClassA(&windowClass);
        const HWND window = CreateWindowExA(WS_EX_APPWINDOW, windowClass.lpszClassName, "DirectDraw",
                                            WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr, nullptr,
                                            nullptr);
        ASSERT_NE(window, nullptr);
        IDirectDraw7* directDraw = nullptr;
        ASSERT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&directDraw), IID_IDirectDraw7, nullptr),
                  DD_OK);
        ASSERT_EQ(directDraw->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        IDirectDrawSurface7* primary = nullptr;
        ASSERT_EQ(directDraw->CreateSurface(&desc, &primary, nullptr), DD_OK);
        // The description is used again: the primary surface took its size from the display, while
        // an off-screen surface must be given its own, hence the two extra flags.
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
        desc.dwWidth = 320;
        desc.dwHeight = 240;
        IDirectDrawSurface7* back = nullptr;
        ASSERT_EQ(directDraw->CreateSurface(&desc, &back, nullptr), DD_OK);
        DDBLTFX fill{};
        fill.dwSize = sizeof fill;
        // Red 255, green 128, blue 0. The same value is looked for on the screen below, so a swap
        // of red and blue would be noticed.
        fill.dwFillColor = 0x00FF8000;
        ASSERT_EQ(back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fill), DD_OK);

        bool shown = false;
        // Generous: on a loaded machine the server may show the picture late.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Each round empties the message queue, blits again and then looks. Repeating the blit
        // matters because a picture drawn before the X window is on the screen may be lost.
        while (!shown && std::chrono::steady_clock::now() < deadline)
        {
            MSG message{};
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&message);
            // The destination is in screen coordinates. The popup has no frame and sits at 0,0, so
            // its client area is exactly this rectangle and (160, 120) is its middle.
            RECT area{0, 0, 320, 240};
            ASSERT_EQ(primary->Blt(&area, back, nullptr, DDBLT_WAIT, nullptr), DD_OK);
            shown = screen.Screen().At(160, 120) == 0xFF8000u;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(shown);
        // The surfaces are released first. The zero from the last Release shows that nothing still
        // holds a reference to the DirectDraw object.
        back->Release();
        primary->Release();
        EXPECT_EQ(directDraw->Release(), 0u);
    }
}
