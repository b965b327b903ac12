/// @file
/// Finding a described screen's result buttons.
#include "DescribedScreen.h"

#include "core/XMLNode.h"
#include "core/XMLValue.h"
#include "gui/GUIButton.h"
#include "tools/GUIButtonControl.h"
#include "tools/GUIToolManager.h"

namespace ShellDemo
{

namespace
{

std::string NameOf(const GameTools::XMLNode& element)
{
    const GameTools::XMLValue* name = element.GetAttribute("name", GameTools::XMLSilent);
    return name != nullptr ? name->GetString() : std::string();
}

/// Collects the result buttons below `element`, whose control path is `path`.
void Collect(const GameTools::XMLNode& element, const std::string& path,
             const GUITools::GUIWindowBase& screen, std::vector<ResultButton>& found)
{
    // Each kind of element is descended into, not just buttons, so a button inside a panel is
    // found under its full path, such as "options/panel/ok".
    for (const auto& child : element.GetAllChildren())
    {
        const std::string childPath = path + "/" + NameOf(*child);
        const GameTools::XMLValue* result = child->GetAttribute("result", GameTools::XMLSilent);
        // HasControl comes before GetButtonControl, so an element that the screen built no button
        // for is left out.
        if (child->GetName() == "button" && result != nullptr &&
            screen.HasControl(GUITools::GUIWindowBase::ButtonControls, childPath))
            found.push_back({childPath, screen.GetButtonControl(childPath), result->GetInt()});
        Collect(*child, childPath, screen, found);
    }
}

} // namespace

bool IsClicked(const GUITools::GUIButtonControl& button)
{
    return button.GetButton() != nullptr && button.GetButton()->IsClicked();
}

// The returned entries point at controls of `screen` and must not be used after it is gone;
// DescribedScreen therefore declares its screen before its buttons. A name that matches no
// description gives an empty list.
std::vector<ResultButton> FindResultButtons(const GUITools::GUIToolManager& tools,
                                            const GUITools::GUIWindowBase& screen, const std::string& name)
{
    std::vector<ResultButton> found;
    for (const GameTools::XMLNode* description : tools.GetDescriptions())
        if (NameOf(*description) == name)
            Collect(*description, name, screen, found);
    return found;
}

} // namespace ShellDemo
