/// @file
/// A fresh headless session for a test, and a window procedure that records
/// what reaches it. The test may answer messages itself; the rest go to DefWindowProcA.
#pragma once

#include "platform/Session.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/win32/User32.h"

#include <functional>
#include <optional>
#include <vector>

namespace Testing
{

struct ReceivedMessage
{
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class HeadlessSession
{
public:
    explicit HeadlessSession(Platform::HeadlessConfig config = {});
    ~HeadlessSession();

    Platform::HeadlessBackend& Backend() { return *backend; }
    Platform::Session& Session() { return *session; }

    /// Registers the recording class once per session.
    HWND CreateWindow(DWORD style, DWORD exStyle, int x, int y, int width, int height, HWND parent = nullptr);
    /// Dispatches every waiting message (translating keys) until the loop would run a frame.
    void RunMessages();

    /// Messages received so far; `Only` keeps those of one kind.
    std::vector<ReceivedMessage> received;
    std::vector<ReceivedMessage> Only(UINT message) const;
    std::vector<UINT> Kinds() const;
    /// Answers a message instead of the default procedure when it returns a value.
    std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> handler;

    static constexpr const char* kClassName = "Test window class";

private:
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    Platform::HeadlessBackend* backend = nullptr;
    Platform::Session* session = nullptr;
    bool classRegistered = false;
};

/// Frames of exactly 1/32 s: without the millisecond clock's resolution the frame timer reads the performance
/// counter, which keeps the steps exact.
inline Platform::HeadlessConfig ThirtyTwoFrames()
{
    Platform::HeadlessConfig config;
    config.frameStepNanoseconds = 31'250'000;
    config.failures = "timeGetDevCaps";
    return config;
}

} // namespace Testing
