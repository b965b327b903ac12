/// @file
/// The real window, display and event pump.
#include "platform/backends/sdl/SdlBackend.h"

#include "platform/Clock.h"
#include "platform/PathLayer.h"
#include "platform/PathTranslation.h"
#include "platform/audio/AudioOutput.h"
#include "platform/backends/sdl/QuietStandardError.h"
#include "platform/backends/sdl/SdlAudioSink.h"
#include "platform/crt/Multibyte.h"
#include "platform/win32/User32.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace Platform
{

namespace
{

// One pump delivers at most this many events; the rest wait for the next, so a flood cannot stall a frame.
constexpr int kEventsPerPump = 4096;
/// Pumps after a change of the window's form or place in which the pointer is read again: the motion the
/// server reported meanwhile was relative to the window's passing places.
constexpr int kPointerResyncPumps = 3;

RECT ToRect(const SDL_Rect& rect)
{
    return RECT{rect.x, rect.y, rect.x + rect.w, rect.y + rect.h};
}

DesktopConfig RealDesktop()
{
    DesktopConfig config;
    SDL_DisplayMode current{};
    if (SDL_GetDesktopDisplayMode(0, &current) == 0)
        config.mode = DisplayMode{static_cast<std::uint32_t>(current.w), static_cast<std::uint32_t>(current.h),
                                  SDL_BYTESPERPIXEL(current.format) * 8u,
                                  current.refresh_rate > 0 ? static_cast<std::uint32_t>(current.refresh_rate)
                                                           : 60u};
    SDL_Rect bounds{};
    SDL_Rect usable{};
    config.reserved = RECT{0, 0, 0, 0};
    if (SDL_GetDisplayBounds(0, &bounds) == 0 && SDL_GetDisplayUsableBounds(0, &usable) == 0)
    {
        const RECT whole = ToRect(bounds);
        const RECT work = ToRect(usable);
        config.reserved = RECT{work.left - whole.left, work.top - whole.top, whole.right - work.right,
                               whole.bottom - work.bottom};
    }
    return config;
}

bool Covers(const RECT& outer, const RECT& inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

/// What the environment names as the display, for messages.
std::string DisplayName()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value != nullptr && *value != '\0')
            return std::string(name) + "=" + value;
    return "no DISPLAY or WAYLAND_DISPLAY";
}

/// Starts SDL's video on a real display. SDL falls back to drivers that show nothing (its off-screen
/// one) when no display can be opened: those count as failures here.
/// A surface over the picture's own pixels (freed by the caller, before the picture); null when SDL cannot make one.
SDL_Surface* PictureSurface(const CursorPicture& picture)
{
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(picture.pixels.data()), picture.width,
                                              picture.height, 32, picture.width * 4, SDL_PIXELFORMAT_ARGB8888);
}

bool OpenVideo(std::string& error)
{
    {
        const QuietStandardError quiet;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            error = "cannot open the display (" + DisplayName() + "): " + SDL_GetError();
            return false;
        }
    }
    const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "x11" || driver == "wayland")
        return true;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    error = "cannot open the display (" + DisplayName() + "): SDL offers only its \"" + driver +
            "\" video driver, which shows no window";
    return false;
}

} // namespace

void SdlBackend::WindowDeleter::operator()(SDL_Window* doomed) const
{
    SDL_DestroyWindow(doomed);
}

SdlBackend::VideoSubsystem::~VideoSubsystem()
{
    if (open)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<SdlBackend> SdlBackend::Create(std::string& error)
{
    // Closing the window is the engine's decision (WM_CLOSE), not SDL's.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    std::unique_ptr<SdlBackend> backend(new SdlBackend());
    if (!OpenVideo(error))
        return nullptr;
    backend->video.open = true;
    backend->window.reset(SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640, 480,
                                           SDL_WINDOW_HIDDEN));
    if (backend->window == nullptr)
    {
        error = std::string("cannot create a window: ") + SDL_GetError();
        return nullptr;
    }
    // A renderer may recreate the window (to make it an OpenGL one): the X window is known only after it.
    backend->presenter.Attach(backend->window.get());
    backend->connection = std::make_unique<X11Connection>(backend->window.get());
    backend->desktop = RealDesktop();
    backend->mode = backend->desktop.mode;
    return backend;
}

SdlBackend::~SdlBackend()
{
    if (connection != nullptr && connection->Lost())
    {
        // SDL would wait for the server's answers for ever: what it holds is left to the process's end.
        presenter.Abandon();
        static_cast<void>(window.release());
        video.open = false;
        return;
    }
    presenter.Detach();
    window.reset();
    // SDL puts Xlib's default error handler back before it closes the display: the errors of the requests
    // above (on a window another client destroyed) must arrive while they are still ignored.
    if (connection != nullptr)
        connection->Sync();
}

void SdlBackend::Start()
{
    Clock::UseReal();
    // Sound goes to the audio device; a program that captures its sound installs its own sink afterwards.
    AudioOutput::Install(std::make_shared<SdlAudioSink>());
}

void SdlBackend::PumpEvents(EventSink& sink)
{
    std::vector<SDL_Event> batch;
    bool destroyed = false;
    SDL_Event event;
    while (!connection->Lost() && static_cast<int>(batch.size()) < kEventsPerPump && SDL_PollEvent(&event) != 0)
    {
        // The window manager message is only valid until the next poll.
        if (event.type == SDL_SYSWMEVENT)
            destroyed = destroyed || connection->DestroysWindow(event);
        else
            batch.push_back(event);
    }
    // Delivering may call back into the backend (focus changes reach the window procedure at once).
    std::vector<InputEvent> events = translator.Translate(batch);
    TakePlacements(events);
    if (destroyed && !windowGone)
    {
        std::fprintf(stderr, "nerovane: the window was destroyed from outside; closing\n");
        windowGone = true;
        presenter.Detach();
    }
    if (Unusable() && !closeSent)
    {
        closeSent = true;
        if (connection->Lost())
            presenter.Abandon();
        events.push_back(InputEvent::Simple(InputEvent::Kind::Close));
    }
    DropUserInput(events);
    for (const InputEvent& input : events)
        sink.Deliver(input);
    if (scripted)
    {
        script.DeliverDue(frame, sink);
        return;
    }
    // After the window's own reports: the model has the place they gave it, which the pointer maps through.
    ResyncPointer(sink);
}

void SdlBackend::Schedule(std::uint64_t atFrame, const InputEvent& event)
{
    scripted = true;
    script.Schedule(atFrame, event);
}

void SdlBackend::DropUserInput(std::vector<InputEvent>& events) const
{
    if (!scripted)
        return;
    std::erase_if(events, [](const InputEvent& event) {
        switch (event.kind)
        {
        case InputEvent::Kind::KeyDown:
        case InputEvent::Kind::KeyUp:
        case InputEvent::Kind::Character:
        case InputEvent::Kind::MouseMove:
        case InputEvent::Kind::MouseButtonDown:
        case InputEvent::Kind::MouseButtonUp:
        case InputEvent::Kind::MouseWheel:
            return true;
        default:
            return false;
        }
    });
}

void SdlBackend::ResyncPointer(EventSink& sink)
{
    const auto found = windows.find(mirrored);
    if (Unusable() || found == windows.end())
        return;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    RECT shown{};
    SDL_GetWindowSize(window.get(), &width, &height);
    if (!connection->Pointer(x, y, shown.left, shown.top))
        return;
    // A window manager carries a change of form or place out in its own time and steps, which SDL does not
    // all report: where the window is shown is compared at every pump.
    shown.right = shown.left + width;
    shown.bottom = shown.top + height;
    if (!SameRect(shown, shownAt))
    {
        shownAt = shown;
        pointerResyncs = kPointerResyncPumps;
    }
    if (pointerResyncs == 0)
        return;
    --pointerResyncs;
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    const POINT at = MapToScreen(found->second.clientRect, width, height, x, y);
    sink.Deliver(InputEvent::MouseTo(at.x, at.y));
}

void SdlBackend::TakePlacements(const std::vector<InputEvent>& events)
{
    for (const InputEvent& event : events)
        if (event.kind == InputEvent::Kind::ClientPlaced)
        {
            placed = true;
            placedClient = RECT{event.x, event.y, event.x + event.dx, event.y + event.dy};
        }
}

void SdlBackend::FrameStarts()
{
    ++frame;
    const std::uint64_t presented = presenter.PresentedFrames();
    const bool idle = presented == presentedAtFrameStart;
    presentedAtFrameStart = presented;
    const std::uint64_t period = 1'000'000'000ull / std::max<std::uint32_t>(mode.frequency, 1);
    const std::uint64_t now = Clock::Now();
    if (idle && now < lastFrameStart + period)
        Idle(lastFrameStart + period - now);
    lastFrameStart = Clock::Now();
}

void SdlBackend::Idle(std::uint64_t nanoseconds)
{
    if (Unusable())
    {
        std::this_thread::sleep_for(std::chrono::nanoseconds(nanoseconds));
        return;
    }
    // Input ends the wait early so it is handled at once; it stays queued for the next pump.
    SDL_WaitEventTimeout(nullptr, static_cast<int>((nanoseconds + 999'999) / 1'000'000));
}

void SdlBackend::WindowChanged(const WindowView& view)
{
    if (view.parent != nullptr)
        return;
    windows[view.handle] = view;
    if (mirrored == nullptr && view.visible)
        mirrored = view.handle;
    if (view.handle == mirrored)
        Apply(view);
}

void SdlBackend::WindowDestroyed(HWND destroyed)
{
    windows.erase(destroyed);
    if (destroyed != mirrored)
        return;
    mirrored = nullptr;
    MirrorNext();
}

void SdlBackend::MirrorNext()
{
    for (const auto& [handle, view] : windows)
        if (view.visible)
        {
            mirrored = handle;
            Apply(view);
            return;
        }
    presenter.SetVisible(false);
    if (!Unusable())
        SDL_HideWindow(window.get());
}

void SdlBackend::DisplayModeChanged(const DisplayMode& changed)
{
    mode = changed;
    const auto found = windows.find(mirrored);
    if (found != windows.end())
        Apply(found->second);
}

void SdlBackend::Apply(const WindowView& view)
{
    translator.SetMinimized(view.minimized);
    translator.SetMaximized(view.maximized);
    presenter.SetVisible(view.visible && !view.minimized);
    if (Unusable())
        return;
    if (view.title != title)
    {
        title = view.title;
        SDL_SetWindowTitle(window.get(), Crt::AnsiToUtf8(title).c_str());
    }
    ApplyIcon(view.icon);
    const RECT screen{0, 0, static_cast<LONG>(mode.width), static_cast<LONG>(mode.height)};
    const bool full = view.visible && !view.minimized && Covers(view.windowRect, screen);
    if (view.visible)
        SDL_ShowWindow(window.get());
    ApplyPlacement(view, full);
    translator.SetFullScreen(fullScreen);
    SDL_SetWindowResizable(window.get(), view.resizable && !full ? SDL_TRUE : SDL_FALSE);
    const bool sdlMinimized = (SDL_GetWindowFlags(window.get()) & SDL_WINDOW_MINIMIZED) != 0;
    if (!view.visible)
        SDL_HideWindow(window.get());
    else if (view.minimized && !sdlMinimized)
        SDL_MinimizeWindow(window.get());
    else if (!view.minimized && sdlMinimized)
        SDL_RestoreWindow(window.get());
    UpdateGeometry(view);
}

void SdlBackend::ApplyPlacement(const WindowView& view, bool full)
{
    if (full != fullScreen)
    {
        pointerResyncs = kPointerResyncPumps;
        fullScreen = full;
        placed = false;
        // SDL puts the pointer back at its old place in the window after a switch, which is elsewhere on the
        // screen where a window manager frames the window: the pointer stays where the player left it.
        int x = 0;
        int y = 0;
        int originX = 0;
        int originY = 0;
        const bool pointerKnown = connection->Pointer(x, y, originX, originY);
        if (full)
            CoverDisplay();
        else
            SDL_SetWindowFullscreen(window.get(), 0);
        if (pointerKnown)
            connection->PutPointer(originX + x, originY + y);
    }
    if (full || (placed && SameRect(placedClient, view.clientRect)))
        return;
    placed = true;
    placedClient = view.clientRect;
    pointerResyncs = kPointerResyncPumps;
    SDL_SetWindowBordered(window.get(), SameRect(view.windowRect, view.clientRect) ? SDL_FALSE : SDL_TRUE);
    SDL_SetWindowSize(window.get(), std::max<LONG>(1, view.clientRect.right - view.clientRect.left),
                      std::max<LONG>(1, view.clientRect.bottom - view.clientRect.top));
    SDL_SetWindowPosition(window.get(), view.clientRect.left, view.clientRect.top);
}

void SdlBackend::CoverDisplay()
{
    // Placed over the display by hand first, for a desktop without a window manager to honour the request.
    SDL_Rect bounds{};
    const int display = SDL_GetWindowDisplayIndex(window.get());
    if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) == 0)
    {
        SDL_SetWindowBordered(window.get(), SDL_FALSE);
        SDL_SetWindowSize(window.get(), bounds.w, bounds.h);
        SDL_SetWindowPosition(window.get(), bounds.x, bounds.y);
    }
    SDL_SetWindowFullscreen(window.get(), SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlBackend::UpdateGeometry(const WindowView& view)
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window.get(), &width, &height);
    translator.SetGeometry(view.clientRect, width, height);
}

void SdlBackend::CursorVisibility(bool visible)
{
    if (!Unusable())
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlBackend::CursorShape(HCURSOR cursor, const CursorPicture* picture)
{
    if (Unusable())
        return;
    if (picture == nullptr)
    {
        SDL_SetCursor(SDL_GetDefaultCursor());
        colourCursor.reset();
        return;
    }
    if (colourCursor != nullptr && cursor == colourCursorHandle)
        return;
    SDL_Surface* surface = PictureSurface(*picture);
    if (surface == nullptr)
        return;
    std::unique_ptr<SDL_Cursor, CursorDeleter> made(
        SDL_CreateColorCursor(surface, picture->hotSpot.x, picture->hotSpot.y));
    SDL_FreeSurface(surface);
    // Without a colour cursor (a server that lacks them) the pointer keeps its shape.
    if (made == nullptr)
        return;
    SDL_SetCursor(made.get());
    colourCursor = std::move(made);
    colourCursorHandle = cursor;
}

void SdlBackend::ApplyIcon(const CursorPicture* icon)
{
    if (icon == nullptr || icon == shownIcon)
        return;
    SDL_Surface* surface = PictureSurface(*icon);
    if (surface == nullptr)
        return;
    SDL_SetWindowIcon(window.get(), surface);
    SDL_FreeSurface(surface);
    shownIcon = icon;
}

void SdlBackend::CursorDeleter::operator()(SDL_Cursor* cursor) const
{
    SDL_FreeCursor(cursor);
}

void SdlBackend::WarpCursor(POINT screen)
{
    // Only the program the user works with may take the pointer.
    const auto found = windows.find(mirrored);
    if (Unusable() || found == windows.end() || found->second.minimized ||
        (SDL_GetWindowFlags(window.get()) & SDL_WINDOW_INPUT_FOCUS) == 0)
        return;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window.get(), &width, &height);
    const POINT at = MapToWindow(found->second.clientRect, width, height, screen);
    translator.Warped(at.x, at.y);
    SDL_WarpMouseInWindow(window.get(), at.x, at.y);
}

int SdlBackend::ShowMessageBox(std::string_view text, std::string_view caption, unsigned type)
{
    const std::string utf8Text = Crt::AnsiToUtf8(text);
    const std::string utf8Caption = Crt::AnsiToUtf8(caption);
    const Uint32 flags = (type & MB_ICONERROR) != 0 ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    // The text also goes to the terminal: a box may not show (display gone, full screen in front).
    std::fprintf(stderr, "%s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
    if (!Unusable())
        SDL_ShowSimpleMessageBox(flags, utf8Caption.c_str(), utf8Text.c_str(),
                                 fullScreen ? nullptr : window.get());
    return IDOK;
}

bool SdlBackend::OpenDocument(std::string_view, std::string_view file, int)
{
    const std::optional<std::string> native = PathLayer::Resolve(file);
    std::error_code error;
    if (!native || !std::filesystem::is_regular_file(*native, error))
        return false;
    return SDL_OpenURL(ToFileUrl(*native).c_str()) == 0;
}

} // namespace Platform
