/// @file
/// The program's one window: a child inside a host window, a full-screen
/// pop-up or a fixed-size framed window. Its procedure turns close requests
/// into "exit", queues keys and characters for the input layer (one a frame
/// through `keyEvent`, so that quick typing loses nothing), keeps anyone else
/// from resizing it and turns maximise into a switch to full screen; once per
/// frame it watches for Alt+Enter. Other services read its fields directly.
#pragma once

#include "core/GlobalPointerHolder.h"
#include "platform/win32/User32.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace Nerovane
{

/// The frame's key or character; read and cleared by the input layer.
struct KeyEvent
{
    bool hasEvent = false;
    bool isCharacter = false;
    /// A virtual-key code, or a UTF-16 unit when `isCharacter`.
    std::uint16_t code = 0;
};

class Window : public GlobalPointerHolder<Window>
{
public:
    static constexpr const char* kClassName = "Nerovane window class";
    /// Key events waiting beyond the frame's one; past this the oldest is dropped.
    static constexpr std::size_t kMaxPendingKeys = 256;

    /// Throws FatalError (logged) when the class, the window or its device context cannot be created; what
    /// was created is released first.
    Window(const std::string& title, std::int32_t width, std::int32_t height, HWND parent,
           std::uint32_t iconResource, bool fullScreen, bool centerWindow, std::int32_t x, std::int32_t y);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Changes form and size at run time; a child ignores it.
    void SetMode(bool fullScreen, std::int32_t width, std::int32_t height);
    /// Once per frame: hands out the next queued key event once the last one was cleared; a child whose
    /// host is gone runs "exit"; a focused window toggles full screen on each new press of Alt+Enter, also
    /// one that went down and up since the last frame.
    void Update();
    bool HasFocus() const;
    /// Brightness, contrast and gamma of the configuration each into [0, 2].
    void ClampGamma();

    /// The frame's key event, for the input layer, the edit box and the console.
    KeyEvent& GetKeyEvent() { return keyEvent; }
    const KeyEvent& GetKeyEvent() const { return keyEvent; }

    bool minimized = false;
    bool centerWindow = false;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool fullScreen = false;
    /// A child's ancestors, nearest first.
    std::vector<HWND> parentChain;
    HWND parent = nullptr;
    HWND handle = nullptr;
    HINSTANCE instance = nullptr;
    HDC deviceContext = nullptr;
    HCURSOR cursor = nullptr;
    KeyEvent keyEvent;
    /// The desktop work area at creation.
    std::int32_t workLeft = 0;
    std::int32_t workTop = 0;
    std::int32_t workWidth = 0;
    std::int32_t workHeight = 0;
    /// The window rectangle with its frame, as last set by the window itself.
    std::int32_t outerLeft = 0;
    std::int32_t outerTop = 0;
    std::int32_t outerWidth = 0;
    std::int32_t outerHeight = 0;
    /// Desktop aspect above 1.34.
    bool wideDesktop = false;
    /// Desktop aspect below 1.3266667 (and not wide).
    bool narrowDesktop = false;
    float desktopAspect = 0.0f;

private:
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleSystemCommand(HWND window, WPARAM command, LPARAM lParam);
    void Create(const std::string& title, std::uint32_t iconResource);
    void Release();
    bool IsChild() const { return parent != nullptr; }
    void ChooseStyles(DWORD& style, DWORD& exStyle) const;
    /// The client position of the windowed or full-screen form.
    void ClientOrigin(std::int64_t& left, std::int64_t& top) const;
    /// Stores the outer rectangle of a client rectangle at (left, top) for the style.
    void SetOuterRectangle(std::int64_t left, std::int64_t top, DWORD style, DWORD exStyle);
    void ReadDesktopShape();
    void SwitchToFullScreen();

    bool classRegistered = false;
    /// Takes a key event at once when none waits, else queues it (the oldest dropped when full).
    void QueueKeyEvent(const KeyEvent& event);
    /// Takes the place of the key-down just before it, else queues.
    void QueueCharacter(const KeyEvent& character);

    /// Key events the procedure received beyond the one of the frame, oldest first.
    std::deque<KeyEvent> pendingKeys;
    /// Alt+Enter was held in the last frame that watched it.
    bool altEnterHeld = false;
    /// Alt+Enter went down since the last frame that watched it.
    bool altEnterPressed = false;

    /// The window the procedure serves; set before the window exists, since creation sends messages.
    static inline Window* procedureWindow = nullptr;
};

} // namespace Nerovane
