/// @file
/// A described push button of a menu screen with, optionally, its title
/// text ("<button>/title"). A description may lack either: the window layer
/// logs the miss once at look-up, and an absent button then reads as never
/// clicked and disabled, an absent title ignores its font.
#pragma once

#include <cstdint>
#include <string>

namespace GUITools
{
class GUIButtonControl;
class GUITextControl;
class GUIWindowBase;
} // namespace GUITools

namespace Pastrino
{

class GUIMenuButton
{
public:
    GUIMenuButton() = default;
    /// The button of `path` on `screen` and, with `withTitle`, its title.
    GUIMenuButton(const GUITools::GUIWindowBase& screen, const std::string& path, bool withTitle);

    /// The engine button's one-frame clicked flag.
    bool IsClicked() const;
    /// The engine button's state; `Nerovane::kButtonDisabled` when absent.
    std::int32_t GetState() const;
    bool IsMouseOver() const;
    /// The engine object is on screen (a hidden control's is not).
    bool IsVisible() const;
    /// The engine button's disabled state, not the control's enable bit: the button stays drawn.
    void SetEnabled(bool enable) const;
    /// Only on a change, as the title is laid out again on every change.
    void SetTitleFont(const std::string& font) const;
    /// Literal text; only on a change.
    void SetTitleString(const std::wstring& text) const;

    GUITools::GUIButtonControl* GetControl() const { return control; }
    GUITools::GUITextControl* GetTitle() const { return title; }

private:
    GUITools::GUIButtonControl* control = nullptr;
    GUITools::GUITextControl* title = nullptr;
};

} // namespace Pastrino
