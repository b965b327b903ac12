/// @file
/// The backend seam: what the headless and the SDL2 backends provide under
/// the same models. The session owns one backend, asks it for the desktop and
/// the clock at start, lets it pump its events into the models, tells it about
/// windows and display changes, and hands it presented frames and message boxes.
#pragma once

#include "platform/DisplayModel.h"
#include "platform/FrameSink.h"
#include "platform/InputEvent.h"
#include "platform/InputModel.h"
#include "platform/RegistryModel.h"
#include "platform/WindowModel.h"

#include <cstdint>
#include <string_view>

namespace Platform
{

/// The session's end of the event pump.
class EventSink
{
public:
    virtual ~EventSink() = default;
    virtual void Deliver(const InputEvent& event) = 0;
};

class Backend
{
public:
    virtual ~Backend() = default;

    virtual std::string_view Name() const = 0;
    /// The desktop the display model starts from.
    virtual DesktopConfig Desktop() const = 0;
    /// Chooses the clock (fake or real) and anything else the backend sets up once.
    virtual void Start() = 0;
    /// Stores the values the backend was configured with in the session's fresh registry.
    virtual void FillRegistry(RegistryModel& /*registry*/) const {}

    /// Delivers the events that are due (the message queues are empty).
    virtual void PumpEvents(EventSink& sink) = 0;
    /// The message loop found no message and runs one frame now.
    virtual void FrameStarts() = 0;

    virtual void WindowChanged(const WindowView& view) = 0;
    virtual void WindowDestroyed(HWND window) = 0;
    virtual void DisplayModeChanged(const DisplayMode& mode) = 0;

    /// ShowCursor's counter says whether the system cursor shows (the engine may draw its own instead).
    virtual void CursorVisibility(bool /*visible*/) {}
    /// SetCursor chose the pointer's shape: `picture` for a program's cursor resource with a registered picture,
    /// none for the system's own shapes (and for no shape).
    virtual void CursorShape(HCURSOR /*cursor*/, const CursorPicture* /*picture*/) {}
    /// SetCursorPos placed the cursor at `screen`: a backend with a real pointer moves it there too.
    virtual void WarpCursor(POINT /*screen*/) {}

    virtual FrameSink& Frames() = 0;
    /// Shows a message box and returns the button pressed (IDOK for MB_OK).
    virtual int ShowMessageBox(std::string_view text, std::string_view caption, unsigned type) = 0;
    /// Hands `file` (a Windows path as the program gave it) to the desktop's program for it; false when it
    /// could not (missing file, nothing to open it with). `operation` is the verb given, possibly empty.
    virtual bool OpenDocument(std::string_view operation, std::string_view file, int show) = 0;
    /// Input the program plays as if the user gave it, before frame `atFrame` (frames counted from 0 as the
    /// message loop runs them) after the events already waiting for that frame.
    virtual void Schedule(std::uint64_t atFrame, const InputEvent& event) = 0;
};

} // namespace Platform
