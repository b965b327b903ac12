/// @file
/// A framework window drawn as a plain described screen: the window's look
/// and buttons come from its XML description, and a button with a "result"
/// attribute reports that code when the player clicks it. The screen shows
/// and hides with the framework window.
#pragma once

#include "framework/GUIFrameworkWindow.h"
#include "tools/GUIWindowBase.h"

#include <string>
#include <utility>
#include <vector>

namespace GameTools
{
class DataKeeper;
}

namespace GUITools
{
class GUIButtonControl;
class GUIToolManager;
} // namespace GUITools

namespace ShellDemo
{

/// What every screen is built from.
struct ScreenContext
{
    GameTools::DataKeeper* keeper = nullptr;
    GUITools::GUIToolManager* tools = nullptr;
};

/// A button of a screen's description that reports a result code.
struct ResultButton
{
    std::string path;
    GUITools::GUIButtonControl* control = nullptr;
    GameFramework::WindowResultCode code = 0;
};

/// The buttons of `screen` (built from the description `name`) whose elements carry "result", by control
/// path.
std::vector<ResultButton> FindResultButtons(const GUITools::GUIToolManager& tools,
                                            const GUITools::GUIWindowBase& screen, const std::string& name);

/// The button's one-frame clicked flag.
bool IsClicked(const GUITools::GUIButtonControl& button);

template <typename Base> class DescribedScreen : public Base
{
public:
    template <typename... Arguments>
    DescribedScreen(const ScreenContext& context, const std::string& name, Arguments&&... arguments)
        : Base(std::forward<Arguments>(arguments)...), screen(context.keeper, context.tools, nullptr, name),
          buttons(FindResultButtons(*context.tools, screen, name))
    {
    }

    void Update() override
    {
        Base::Update();
        screen.Update();
        if (!shown)
            return;
        for (const ResultButton& button : buttons)
            if (IsClicked(*button.control))
                Choose(button.path, button.code);
        Updated();
    }
    using Base::Show;
    void Show(GameFramework::WindowResultCode code) override
    {
        Base::Show(code);
        ShowScreen();
    }
    void Hide() override
    {
        Base::Hide();
        shown = false;
        screen.Show(false);
    }

    GUITools::GUIWindowBase& Screen() { return screen; }
    bool IsShown() const { return shown; }

protected:
    /// For the window bases whose own `Show` takes more than the code.
    void ShowScreen()
    {
        shown = true;
        screen.Show(true);
    }
    /// The player clicked the button at `path`; by default its code is the window's result.
    virtual void Choose(const std::string& path, GameFramework::WindowResultCode code)
    {
        static_cast<void>(path);
        this->result = code;
    }
    /// Once per frame while shown, after the buttons.
    virtual void Updated() {}

    GUITools::GUIWindowBase screen;
    bool shown = false;

private:
    std::vector<ResultButton> buttons;
};

} // namespace ShellDemo
