/// @file
/// How a menu screen is made: one object of two parts, first its framework
/// window base (the result protocol: closed flag, opened-from code, result),
/// then its menu window part (the visuals). A concrete screen derives from
/// `GUIMenuScreen<its framework base>`, looks its own controls up in its
/// constructor and overrides `Update`: it calls this `Update` first (the
/// result back to 0) and reads its buttons only while `IsVisible`, so that
/// of several buttons clicked in one frame the one tested last wins.
///
/// The two `Show`s stay apart: the framework's takes an opened-from code (an
/// int), the menu part's a bool. Both are in view, so neither hides the
/// other: a code takes the framework's (an integer of another type matches
/// neither better and does not compile), and the screen's own code reaches
/// the menu part by its qualified name, `GUIMenuWindow::Show`. A screen that
/// overrides `Show(code)` again brings both into view the same way.
#pragma once

#include "framework/GUIFrameworkWindow.h"
#include "game/screens/GUIMenuWindow.h"

#include <string>
#include <utility>

namespace Pastrino
{

template <class FrameworkBase> class GUIMenuScreen : public FrameworkBase, public GUIMenuWindow
{
public:
    /// The menu part from the description `description`; `arguments` go to the framework base.
    template <class... BaseArguments>
    GUIMenuScreen(const std::string& description, GUIMenuWindowManager* windows,
                  GameFramework::GameAudio* player, GameData* tables, GUITools::GUIToolManager* tools,
                  Nerovane::GUIWindow* parent, BaseArguments&&... arguments)
        : FrameworkBase(std::forward<BaseArguments>(arguments)...),
          GUIMenuWindow(description, windows, player, tables, tools, parent)
    {
    }

    using FrameworkBase::Show;
    using GUIMenuWindow::Show;
    /// Keeps the opened-from code and asks the menu part to appear.
    void Show(GameFramework::WindowResultCode code) override
    {
        FrameworkBase::Show(code);
        GUIMenuWindow::Show(true);
    }
    /// Closed, and the menu part's hide when it is shown.
    void Hide() override
    {
        FrameworkBase::Hide();
        if (IsShown())
            GUIMenuWindow::Show(false);
    }
    /// One override for both bases, called by the game's window update and by the menu part: the result is
    /// cleared first.
    void Update() override { FrameworkBase::Update(); }
};

} // namespace Pastrino
