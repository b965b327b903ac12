/// @file
/// The headless backend: deterministic runs for tests and CI. A configured
/// desktop, the fake clock with a configurable frame step, input scripted by
/// frame number, the last presented frames and every message box kept for
/// the test to read, failures armed from the start.
#pragma once

#include "platform/Backend.h"
#include "platform/ScriptedInput.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Platform
{

struct HeadlessConfig
{
    DesktopConfig desktop;
    std::uint64_t frameStepNanoseconds = 16'666'667;
    /// Where the fake clock starts; unset, a fake clock that already runs goes on from its time
    /// (a session started by the first window call must not move time backwards), else it starts at 1 s.
    std::optional<std::uint64_t> clockStartNanoseconds;
    std::vector<ScriptedEvent> script;
    std::size_t framesKept = 2;
    /// Calls that fail from the start, as FailureInjection::ArmList takes them ("CreateWindowExA,GetDC").
    std::string failures;
    /// Registry values the session starts with.
    std::vector<RegistryAssignment> registry;

    /// Defaults, with the desktop from NEROVANE_DESKTOP ("1920x1080x32") when it is set and valid.
    static HeadlessConfig FromEnvironment();
};

struct CapturedFrame
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    PixelFormat format = PixelFormat::X8R8G8B8;
    /// Rows without padding.
    std::vector<std::uint8_t> pixels;
};

struct RecordedMessageBox
{
    std::string text;
    std::string caption;
    unsigned type = 0;
};

/// A document the program asked the desktop to open.
struct RecordedOpen
{
    std::string operation;
    std::string file;
    int show = 0;
};

class HeadlessBackend final : public Backend, private FrameSink
{
public:
    explicit HeadlessBackend(HeadlessConfig config = {});

    std::string_view Name() const override { return "headless"; }
    DesktopConfig Desktop() const override { return config.desktop; }
    void Start() override;
    void FillRegistry(RegistryModel& registry) const override;
    void PumpEvents(EventSink& sink) override;
    void FrameStarts() override { ++frame; }
    void WindowChanged(const WindowView& view) override { windows[view.handle] = view; }
    void WindowDestroyed(HWND window) override { windows.erase(window); }
    void DisplayModeChanged(const DisplayMode& mode) override { modeChanges.push_back(mode); }
    /// Recorded: the last shape and whether it came with a picture.
    void CursorShape(HCURSOR cursor, const CursorPicture* picture) override
    {
        shape = cursor;
        shapePictured = picture != nullptr;
    }
    FrameSink& Frames() override { return *this; }
    int ShowMessageBox(std::string_view text, std::string_view caption, unsigned type) override;
    /// Recorded, and handed to the listener; nothing is launched.
    bool OpenDocument(std::string_view operation, std::string_view file, int show) override
    {
        opened.push_back(RecordedOpen{std::string(operation), std::string(file), show});
        if (openListener)
            openListener(opened.back());
        return true;
    }
    /// Called with each open request as it comes, while the program that asks is in the middle of its work.
    void SetOpenListener(std::function<void(const RecordedOpen&)> listener) { openListener = std::move(listener); }

    void Schedule(std::uint64_t atFrame, const InputEvent& event) override { script.Schedule(atFrame, event); }
    /// The frame the message loop runs next.
    std::uint64_t Frame() const { return frame; }
    std::uint64_t PresentedFrames() const { return presented; }
    /// With frames deferred (Raster::Device) a presented frame is drawn only when it is read here, and only
    /// the last one is kept.
    const std::deque<CapturedFrame>& LastFrames() const;
    const std::vector<RecordedMessageBox>& MessageBoxes() const { return messageBoxes; }
    const std::vector<RecordedOpen>& OpenedDocuments() const { return opened; }
    const std::map<HWND, WindowView>& Windows() const { return windows; }
    const std::vector<DisplayMode>& ModeChanges() const { return modeChanges; }
    HCURSOR Shape() const { return shape; }
    bool ShapePictured() const { return shapePictured; }

private:
    void Present(const FrameView& view) override;
    void Keep(const FrameView& view) const;

    HeadlessConfig config;
    ScriptedInput script;
    std::uint64_t frame = 0;
    std::uint64_t presented = 0;
    /// Filled as they are read: the last presented frame may wait in `waiting`.
    mutable std::deque<CapturedFrame> frames;
    mutable std::optional<FrameView> waiting;
    std::vector<RecordedMessageBox> messageBoxes;
    std::vector<RecordedOpen> opened;
    std::function<void(const RecordedOpen&)> openListener;
    std::map<HWND, WindowView> windows;
    std::vector<DisplayMode> modeChanges;
    HCURSOR shape = nullptr;
    bool shapePictured = false;
};

} // namespace Platform
