/// @file
/// The SDL2 backend: one real window mirrors the application's main window
/// (title, position, size, visibility, minimised state, full screen), the
/// desktop is the real display, the clock is the real monotonic clock, the
/// keyboard, text input, mouse, focus and close requests arrive as input
/// events, and presented frames are shown in the window.
///
/// Full screen (the window covers the whole screen of the current mode) makes
/// the real window cover the whole display; the mode's back buffer is stretched
/// over it and mouse positions map back through the same scale.
///
/// A window the window manager moves or resizes moves or resizes the model's
/// window (it then sends WM_MOVE and WM_SIZE); SetCursorPos warps the real
/// pointer, and the warp's own motion report is not passed on as movement. For a few pumps after the
/// window changes form or place (asked for, or seen at a pump, as a window manager carries a switch out
/// in its own time and steps), the pointer is read from the server again, so that the cursor maps to
/// where the pointer is in the window's new form.
/// A frame that presented nothing ends by waiting for input up to the next
/// refresh, so a loop with nothing to show does not spin.
#pragma once

#include "platform/Backend.h"
#include "platform/backends/sdl/SdlInputTranslator.h"
#include "platform/ScriptedInput.h"
#include "platform/backends/sdl/SdlPresenter.h"
#include "platform/backends/sdl/X11Connection.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Cursor;

namespace Platform
{

class SdlBackend final : public Backend
{
public:
    /// Opens the display and the (hidden) window; null with the reason in `error` when SDL cannot.
    static std::unique_ptr<SdlBackend> Create(std::string& error);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    std::string_view Name() const override { return "sdl"; }
    DesktopConfig Desktop() const override { return desktop; }
    void Start() override;
    void PumpEvents(EventSink& sink) override;
    void FrameStarts() override;
    void WindowChanged(const WindowView& view) override;
    void WindowDestroyed(HWND window) override;
    void DisplayModeChanged(const DisplayMode& mode) override;
    void CursorVisibility(bool visible) override;
    void WarpCursor(POINT screen) override;
    /// A pictured shape becomes a colour cursor of the real window; any other the system's arrow.
    void CursorShape(HCURSOR cursor, const CursorPicture* picture) override;
    FrameSink& Frames() override { return presenter; }
    int ShowMessageBox(std::string_view text, std::string_view caption, unsigned type) override;
    /// An existing file goes to the desktop's opener as a file URL.
    bool OpenDocument(std::string_view operation, std::string_view file, int show) override;
    /// Once input is scripted, the user's pointer, buttons and keys are left out, so the run plays as scripted;
    /// the window's own events still count.
    void Schedule(std::uint64_t atFrame, const InputEvent& event) override;

    /// The X11 id of the real window (0 when SDL does not run on X11).
    unsigned long NativeWindow() const { return connection != nullptr ? connection->Window() : 0; }
    SDL_Window* RealWindow() const { return window.get(); }
    /// The model window the real window shows; null when none is visible.
    HWND Mirrored() const { return mirrored; }
    bool FullScreen() const { return fullScreen; }
    /// The handle whose picture the real pointer shows; none while it shows the system's arrow.
    HCURSOR ColourCursor() const { return colourCursor != nullptr ? colourCursorHandle : nullptr; }
    std::uint64_t PresentedFrames() const { return presenter.PresentedFrames(); }

private:
    struct WindowDeleter
    {
        void operator()(SDL_Window* window) const;
    };
    struct CursorDeleter
    {
        void operator()(SDL_Cursor* cursor) const;
    };
    /// Quits the video subsystem after everything else is gone.
    struct VideoSubsystem
    {
        bool open = false;
        ~VideoSubsystem();
    };

    SdlBackend() = default;
    /// The real window can no longer be used (destroyed from outside, or the display is gone).
    bool Unusable() const { return windowGone || connection->Lost(); }
    void Apply(const WindowView& view);
    /// The window's icon picture becomes the real window's icon; without one the real window keeps its own.
    void ApplyIcon(const CursorPicture* icon);
    void ApplyPlacement(const WindowView& view, bool full);
    void CoverDisplay();
    void UpdateGeometry(const WindowView& view);
    void MirrorNext();
    /// Waits up to `nanoseconds` for input, without spinning.
    void Idle(std::uint64_t nanoseconds);
    /// After the window changed form or place, the pointer where the server has it now, as a move.
    void ResyncPointer(EventSink& sink);
    /// The window manager's placement is the model's from now on: it is not pushed back to the window.
    void TakePlacements(const std::vector<InputEvent>& events);
    /// Leaves the user's input out of `events` while a script plays.
    void DropUserInput(std::vector<InputEvent>& events) const;

    VideoSubsystem video;
    std::unique_ptr<SDL_Window, WindowDeleter> window;
    /// Declared after the window: freed before it.
    std::unique_ptr<SDL_Cursor, CursorDeleter> colourCursor;
    HCURSOR colourCursorHandle = nullptr;
    std::unique_ptr<X11Connection> connection;
    SdlPresenter presenter;
    SdlInputTranslator translator;
    DesktopConfig desktop;
    DisplayMode mode;
    std::map<HWND, WindowView> windows;
    HWND mirrored = nullptr;
    bool fullScreen = false;
    bool placed = false;
    RECT placedClient{};
    std::string title;
    const CursorPicture* shownIcon = nullptr;
    bool windowGone = false;
    bool closeSent = false;
    std::uint64_t presentedAtFrameStart = 0;
    std::uint64_t lastFrameStart = 0;
    int pointerResyncs = 0;
    /// Where the real window was shown on the screen at the last pump, as the server has it.
    RECT shownAt{};
    ScriptedInput script;
    bool scripted = false;
    /// Frames started, counted as the headless backend counts them, so one script means the same in both.
    std::uint64_t frame = 0;
};

} // namespace Platform
