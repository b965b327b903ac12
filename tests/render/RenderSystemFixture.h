/// @file
/// A Direct3D 7 renderer in a headless session: a window double reporting
/// the work area, the engine's log kept in memory, and helpers to find log
/// lines and read the presented frames.
#pragma once

#include "core/Config.h"
#include "core/Error.h"
#include "core/MessageManager.h"
#include "platform/FailureInjection.h"
#include "platform/win32/GraphicsMachine.h"
#include "render/RenderSystem_D3D7.h"
#include "render/RenderWindow.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace RenderSystemTesting
{

// Plain public fields back the interface, so a test can change what the window reports between
// calls.
class WindowDouble final : public Nerovane::RenderWindow
{
public:
    HWND Handle() const override { return handle; }
    std::int32_t WorkWidth() const override { return workWidth; }
    std::int32_t WorkHeight() const override { return workHeight; }
    bool HasParent() const override { return parent; }
    bool FullScreen() const override { return fullScreen; }
    void SetMode(bool full, std::uint32_t width, std::uint32_t height) override
    {
        // A window with a parent stays windowed: with parent set, SetMode(true, 640, 480) records
        // the size but leaves fullScreen false.
        fullScreen = full && !parent;
        clientWidth = width;
        clientHeight = height;
    }
    // The two limits leave a gap around 4:3, which a float holds as about 1.33333337, so that
    // ratio gives no bars of either kind; 16:9, about 1.78, gives side bars in full screen.
    bool SideBars() const override { return fullScreen && aspect > 1.3334f; }
    bool TopBottomBars() const override { return fullScreen && aspect < 1.3333f; }
    float Aspect() const override { return aspect; }

    HWND handle = nullptr;
    std::int32_t workWidth = 0;
    std::int32_t workHeight = 0;
    bool parent = false;
    bool fullScreen = false;
    std::uint32_t clientWidth = 0;
    std::uint32_t clientHeight = 0;
    float aspect = 4.0f / 3.0f;
};

class RenderSystemFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Nerovane::MessageManager::Publish(&log);
        Platform::GraphicsMachine::Configure(Platform::GraphicsMachine::Default());
        Start(1024, 768, 32);
    }

    void TearDown() override
    {
        // The renderer goes while its session still exists. The armed failures and the
        // exclusive-mode flag are not held by the fixture, so leaving them set would carry over
        // into the next test.
        renderer.reset();
        Platform::FailureInjection::DisarmAll();
        Platform::SetExclusiveModeTaken(false);
        Platform::DeviceCallRecorder::Stop();
        session.reset();
    }

    /// A new session on a desktop of that mode (the work area leaves 40 pixels for the task bar).
    void Start(std::uint32_t width, std::uint32_t height, std::uint32_t bits,
               std::vector<Platform::DisplayMode> modes = {})
    {
        // A second call drops the renderer before the session it draws on; Make is then needed
        // again, as window.handle comes from the new session.
        renderer.reset();
        session.reset();
        Platform::HeadlessConfig config;
        config.desktop.mode = {width, height, bits, 60};
        config.desktop.modes = std::move(modes);
        config.framesKept = 4;
        session = std::make_unique<Testing::HeadlessSession>(config);
        window.handle = session->CreateWindow(0x10000000, 0, 0, 0, 640, 480);
        window.workWidth = std::int32_t(width);
        window.workHeight = std::int32_t(height) - 40;
    }

    // The new renderer is built before the old one is destroyed, and a constructor that throws
    // leaves the old pointer in place with settings already changed. Tests that must not have two
    // alive reset renderer first.
    Nerovane::RenderSystem_D3D7& Make(const std::string& mode, bool fullScreen = false, bool stencil = false)
    {
        settings.videoMode = mode;
        settings.fullScreen = fullScreen;
        renderer = std::make_unique<Nerovane::RenderSystem_D3D7>(settings, window, stencil, false);
        return *renderer;
    }

    // Matches any part of an entry's text; the negative default accepts every level.
    bool Logged(const std::string& text, int level = -1) const
    {
        for (const auto& entry : log.messages)
            if (entry->text.find(text) != std::string::npos && (level < 0 || entry->level == level))
                return true;
        return false;
    }

    std::string LogText() const
    {
        std::string all;
        for (const auto& entry : log.messages)
            all += entry->text + "\n";
        return all;
    }

    // Declared first, so it is destroyed last and can still take what the renderer logs on its way
    // out.
    Nerovane::MessageManager log{"", "", "Test", false, false};
    std::unique_ptr<Testing::HeadlessSession> session;
    WindowDouble window;
    Nerovane::EngineSettings settings;
    std::unique_ptr<Nerovane::RenderSystem_D3D7> renderer;
};

} // namespace RenderSystemTesting
