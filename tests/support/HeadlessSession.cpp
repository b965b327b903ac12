/// @file
/// Headless session fixture for window tests.
#include "support/HeadlessSession.h"

#include "platform/FailureInjection.h"

#include <memory>

namespace Testing
{

namespace
{

// The window procedure is static and gets no object, so it finds the fixture to record into here.
// Null sends messages straight to DefWindowProcA.
HeadlessSession* active = nullptr;

} // namespace

HeadlessSession::HeadlessSession(Platform::HeadlessConfig config)
{
    // Failures armed earlier are dropped before this session starts.
    Platform::FailureInjection::DisarmAll();
    auto headless = std::make_unique<Platform::HeadlessBackend>(std::move(config));
    // The raw pointer is taken before ownership moves into the session; afterwards `headless` is
    // empty.
    backend = headless.get();
    session = &Platform::Session::Start(std::move(headless));
    active = this;
}

HeadlessSession::~HeadlessSession()
{
    Platform::FailureInjection::DisarmAll();
    // A fixture constructed later may have taken `active` over; its registration is left alone.
    if (active == this)
        active = nullptr;
}

LRESULT HeadlessSession::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (active == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);
    // Recorded before the handler runs, so messages the handler answers are listed too.
    active->received.push_back(ReceivedMessage{window, message, wParam, lParam});
    // A returned 0 is an answer; only an empty optional falls through to the default.
    if (active->handler)
        if (const auto answer = active->handler(window, message, wParam, lParam))
            return *answer;
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND HeadlessSession::CreateWindow(DWORD style, DWORD exStyle, int x, int y, int width, int height,
                                   HWND parent)
{
    if (!classRegistered)
    {
        WNDCLASSA windowClass{};
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = &HeadlessSession::Procedure;
        windowClass.lpszClassName = kClassName;
        // A failed registration leaves the flag false, and the next call tries again.
        classRegistered = RegisterClassA(&windowClass) != 0;
    }
    return CreateWindowExA(exStyle, kClassName, "Test", style, x, y, width, height, parent, nullptr, nullptr,
                           nullptr);
}

void HeadlessSession::RunMessages()
{
    MSG message{};
    // Messages posted during dispatch are taken in the same loop, so a handler that keeps posting
    // keeps it running.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

std::vector<ReceivedMessage> HeadlessSession::Only(UINT message) const
{
    std::vector<ReceivedMessage> result;
    for (const ReceivedMessage& entry : received)
        if (entry.message == message)
            result.push_back(entry);
    return result;
}

std::vector<UINT> HeadlessSession::Kinds() const
{
    std::vector<UINT> result;
    for (const ReceivedMessage& entry : received)
        result.push_back(entry.message);
    return result;
}

} // namespace Testing
