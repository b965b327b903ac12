/// @file
/// The shell test game's framework windows: each derives from its framework
/// base, writes what happens to it into the game's window log ("update
/// welcome", "show pause 1", "hide exit") and reports what the test scripted:
/// a result at its next update or at every update, and a result preset by
/// `Show` (which then clears closed, as windows that answer unseen do).
#pragma once

#include "framework/GUIFrameworkWindow.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport
{

/// What a test scripts for one window.
class ShellWindowScript
{
public:
    ShellWindowScript(std::vector<std::string>& windowLog, std::string windowName)
        : log(windowLog), name(std::move(windowName))
    {
    }
    virtual ~ShellWindowScript() = default;
    ShellWindowScript(const ShellWindowScript&) = delete;
    ShellWindowScript& operator=(const ShellWindowScript&) = delete;

    /// The result of the window's next update only.
    void Report(GameFramework::WindowResultCode code) { next = code; }

    std::vector<std::string>& log;
    const std::string name;
    /// Reported by every update while set.
    std::optional<GameFramework::WindowResultCode> everyFrame;
    /// Set by `Show` while set, with closed cleared.
    std::optional<GameFramework::WindowResultCode> preset;

protected:
    void Updated(GameFramework::GUIFrameworkWindow& window)
    {
        log.push_back("update " + name);
        if (next)
            window.result = *next;
        else if (everyFrame)
            window.result = *everyFrame;
        next.reset();
    }
    void Shown(GameFramework::GUIFrameworkWindow& window, GameFramework::WindowResultCode code)
    {
        log.push_back("show " + name + " " + std::to_string(code));
        if (!preset)
            return;
        window.result = *preset;
        window.closed = false;
    }

private:
    std::optional<GameFramework::WindowResultCode> next;
};

template <typename Base> class ShellTestWindow : public Base, public ShellWindowScript
{
public:
    template <typename... Arguments>
    ShellTestWindow(std::vector<std::string>& windowLog, std::string windowName, Arguments&... arguments)
        : Base(arguments...), ShellWindowScript(windowLog, std::move(windowName))
    {
    }

    void Update() override
    {
        Base::Update();
        Updated(*this);
    }
    using Base::Show;
    void Show(GameFramework::WindowResultCode code) override
    {
        Base::Show(code);
        Shown(*this, code);
    }
    void Hide() override
    {
        Base::Hide();
        log.push_back("hide " + name);
    }
};

} // namespace TestSupport
