/// @file
/// The running stand-in: one backend and the models it feeds (windows and
/// messages, display, input). Every window call goes through the session;
/// the first call starts one with the backend the environment chooses.
/// Tests start a fresh session with a configured headless backend.
#pragma once

#include "platform/Backend.h"
#include "platform/DisplayModel.h"
#include "platform/InputModel.h"
#include "platform/RegistryModel.h"
#include "platform/WindowModel.h"

#include <memory>

namespace Platform
{

class Session final : public EventSink, private WindowModelListener
{
public:
    /// The current session, started with the chosen backend when none runs.
    static Session& Get();
    /// Replaces the current session (its windows vanish without messages) by one over `backend`.
    static Session& Start(std::unique_ptr<Backend> backend);

    ~Session() override;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    WindowModel& Windows() { return windows; }
    DisplayModel& Display() { return display; }
    InputModel& Input() { return input; }
    RegistryModel& Registry() { return registry; }
    Backend& CurrentBackend() { return *backend; }

    /// Applies one input event to the key table, the cursor and the window messages.
    void Deliver(const InputEvent& event) override;
    /// Hands a finished frame to the backend; the fake clock moves on by one frame step.
    void PresentFrame(const FrameView& frame);
    DisplayModel::ChangeResult ChangeDisplayMode(const DisplayMode* mode, bool test);

private:
    explicit Session(std::unique_ptr<Backend> backend);

    void PumpEvents() override;
    void FrameStarts() override;
    void WindowChanged(const WindowView& view) override;
    void WindowDestroyed(HWND window) override;
    RECT WorkArea() const override;
    RECT ScreenRect() const override;

    std::unique_ptr<Backend> backend;
    DisplayModel display;
    InputModel input;
    RegistryModel registry;
    WindowModel windows{this};
};

} // namespace Platform
