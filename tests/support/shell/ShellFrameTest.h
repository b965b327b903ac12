/// @file
/// A test fixture that runs the shell test game in process: each `Frame`
/// dispatches the waiting window messages, then runs one frame, as the
/// message loop does; input is scheduled by frame on the headless backend.
#pragma once

#include "platform/InputEvent.h"
#include "platform/KeyTable.h"
#include "support/shell/ShellFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace TestSupport
{

class ShellFrameTest : public testing::Test
{
protected:
    void Start(ShellTestSettings settings)
    {
        loader = std::make_unique<ShellTestLoader>(std::move(settings));
        loader->CreateGame();
    }
    void Start() { Start(fixture.Settings()); }
    void TearDown() override
    {
        if (loader)
            loader->DestroyGame();
    }
    ShellTestGame& Game() { return *loader->Game(); }
    Platform::HeadlessBackend& Backend() { return fixture.session.Backend(); }

    void Frame()
    {
        fixture.session.RunMessages();
        Game().Update();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    /// Schedules `event` before the frame `ahead` frames from now (0: the next frame).
    void At(std::uint64_t ahead, const Platform::InputEvent& event)
    {
        Backend().Schedule(Backend().Frame() + ahead, event);
    }
    void Key(std::uint64_t ahead, const char* name, bool down)
    {
        const Platform::KeyInfo* key = Platform::FindKey(name);
        ASSERT_NE(key, nullptr) << name;
        At(ahead, Platform::InputEvent::Key(down, key->virtualKey, key->scanCode));
    }

    ShellFixture fixture;
    std::unique_ptr<ShellTestLoader> loader;
};

} // namespace TestSupport
