/// @file
/// A menu screen's button and its title.
#include "game/screens/GUIMenuButton.h"

#include "gui/GUIButton.h"
#include "tools/GUIButtonControl.h"
#include "tools/GUITextControl.h"
#include "tools/GUIWindowBase.h"

namespace Pastrino
{

// Pairs a button with its title and lets a screen use both without null tests of its own. The two
// pointers are looked up once here and stay null where nothing was found or no title was asked
// for; each method tests its pointer before passing the call on. The methods are const because
// they change the controls pointed to, not this object.
GUIMenuButton::GUIMenuButton(const GUITools::GUIWindowBase& screen, const std::string& path, bool withTitle)
    : control(screen.GetButtonControl(path)),
      title(withTitle ? screen.GetTextControl(path + "/title") : nullptr)
{
}

bool GUIMenuButton::IsClicked() const
{
    return control != nullptr && control->GetButton()->IsClicked();
}

std::int32_t GUIMenuButton::GetState() const
{
    return control != nullptr ? control->GetButton()->GetState() : Nerovane::kButtonDisabled;
}

bool GUIMenuButton::IsMouseOver() const
{
    return control != nullptr && control->GetButton()->hover;
}

bool GUIMenuButton::IsVisible() const
{
    return control != nullptr && control->GetButton()->IsVisible();
}

void GUIMenuButton::SetEnabled(bool enable) const
{
    if (control != nullptr)
        control->GetButton()->SetEnabled(enable);
}

void GUIMenuButton::SetTitleFont(const std::string& font) const
{
    if (title != nullptr && title->GetFontName() != font)
        title->SetFont(font);
}

void GUIMenuButton::SetTitleString(const std::wstring& text) const
{
    // An equal text is still set while the title's key is empty.
    if (title != nullptr && (title->GetText() != text || title->GetKey().empty()))
        title->SetString(text);
}

} // namespace Pastrino
