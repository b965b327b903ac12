/// @file
/// A headless session with a log, a main window the input service reads, and
/// helpers that press keys and buttons the way a backend reports them.
#pragma once

#include "core/MessageManager.h"
#include "input/Controls_DI7.h"
#include "platform/KeyTable.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace InputTesting
{

// Plain fields stand behind the interface, so a test can change what the window reports at any
// time. The key flag is handed out by reference because the input service clears it in place.
class TestWindow final : public Nerovane::ControlsWindow
{
public:
    Nerovane::ControlsWindowFacts Facts() const override { return facts; }
    bool& KeyEventFlag() override { return keyEvent; }

    Nerovane::ControlsWindowFacts facts;
    bool keyEvent = false;
};

// Tests set up configuration and facts first, then call Create, deliver events and update. The
// service is declared last and so is destroyed first, while the session, log and window it works
// with still exist.
class ControlsFixture : public ::testing::Test
{
protected:
    ControlsFixture()
    {
        Nerovane::MessageManager::Publish(&log);
        // Just a nonzero handle value; it does not refer to a loaded module.
        window.facts.instance = reinterpret_cast<HINSTANCE>(1);
    }
    ~ControlsFixture() override { Nerovane::MessageManager::Publish(nullptr); }

    Nerovane::Controls_DI7& Create()
    {
        // Built on demand rather than in the constructor, so that a test can replace the session
        // beforehand.
        controls = std::make_unique<Nerovane::Controls_DI7>(window);
        return *controls;
    }

    /// Starts the session again with another configuration (before Create).
    void StartSession(Platform::HeadlessConfig config)
    {
        // The old session is ended first. Assigning directly would construct the new one while the
        // old one was still alive.
        session.reset();
        session = std::make_unique<Testing::HeadlessSession>(std::move(config));
    }

    void Key(bool down, const std::string& name)
    {
        const Platform::KeyInfo* key = Platform::FindKey(name);
        // A failed assertion leaves only this helper, so the test goes on without the event and
        // reports the unknown name.
        ASSERT_NE(key, nullptr) << name;
        session->Session().Deliver(Platform::InputEvent::Key(down, key->virtualKey, key->scanCode));
    }
    void Button(bool down, std::uint8_t button)
    {
        session->Session().Deliver(Platform::InputEvent::Button(down, button));
    }

    bool Logged(const std::string& text) const
    {
        for (const auto& entry : log.messages)
            if (entry->text.find(text) != std::string::npos)
                return true;
        return false;
    }
    int CountLogged(const std::string& text) const
    {
        int count = 0;
        // Counts messages that contain the text, not how often it occurs inside one.
        for (const auto& entry : log.messages)
            count += entry->text.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    std::unique_ptr<Testing::HeadlessSession> session = std::make_unique<Testing::HeadlessSession>();
    Nerovane::MessageManager log{"", "", "Input test", false, false};
    TestWindow window;
    std::unique_ptr<Nerovane::Controls_DI7> controls;
};

} // namespace InputTesting
