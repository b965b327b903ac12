/// @file
/// A screen built from its XML window description: every control of the
/// description (nested windows and the described controls) with its models,
/// materials, placement, transitions and fades, below an invisible window of
/// its own. Screens derive from it, fetch their controls by path (the
/// description name, then the "name" attributes down the tree joined by "/")
/// and poll them each frame. A screen hides in two steps: `Show(false)`
/// starts the hide transitions, and `Update` hides the screen's window once
/// no enabled control is visible any more.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GameTools
{
class DataKeeper;
class XMLNode;
} // namespace GameTools

namespace Nerovane
{
class GUIWindow;
}

namespace GUITools
{

class DescriptionChain;
class GUIButtonControl;
class GUICheckBoxControl;
class GUIControl;
class GUIEditBoxControl;
class GUIScrollControl;
class GUIFontTool;
class GUITextControl;
class GUITextTool;
class GUIToolManager;
class GUIWindowControl;

class GUIWindowBase
{
public:
    /// The typed lists, each holding the controls of one class; a scroll is listed among the scrolls only.
    enum ControlList : std::int32_t
    {
        WindowControls = 0,
        ButtonControls,
        CheckBoxControls,
        EditBoxControls,
        SliderControls,
        ScrollControls,
        TextControls,
        kControlListCount,
    };

    /// Descriptions are data: nesting deeper than this, or more controls than this in one screen (template
    /// children can multiply level by level), is fatal rather than a stack overflow or endless work.
    static constexpr std::size_t kMaxDepth = 64;
    static constexpr std::size_t kMaxControls = 4096;

    /// Builds the screen from the description `name` below a window of its own, a child of `parent` (none
    /// for a top-level screen). A malformed description is fatal.
    GUIWindowBase(GameTools::DataKeeper* dataKeeper, GUIToolManager* toolManager, Nerovane::GUIWindow* parent,
                  const std::string& name);
    /// Deletes the controls in creation order, then the screen's own window.
    virtual ~GUIWindowBase();
    GUIWindowBase(const GUIWindowBase&) = delete;
    GUIWindowBase& operator=(const GUIWindowBase&) = delete;

    /// While the screen is visible: every control's update; hides the screen once no enabled control is
    /// visible.
    virtual void Update();
    /// Shows the screen's window (a hide leaves it to `Update`) and shows or hides every enabled control by
    /// its action.
    virtual void Show(bool show);
    virtual bool IsVisible() const;

    /// Disabling hides the control at once; enabling only sets the bit, the next show shows it.
    void EnableControl(const std::string& path, bool enable);
    bool IsControlEnabled(const std::string& path) const;
    GUIControl* GetControl(const std::string& path) const;
    GUIWindowControl* GetWindowControl(const std::string& path) const;
    GUIButtonControl* GetButtonControl(const std::string& path) const;
    GUICheckBoxControl* GetCheckBoxControl(const std::string& path) const;
    GUIEditBoxControl* GetEditBoxControl(const std::string& path) const;
    GUIScrollControl* GetScrollControl(const std::string& path) const;
    GUITextControl* GetTextControl(const std::string& path) const;
    bool HasWindowControl(const std::string& path) const;
    bool HasControl(ControlList list, const std::string& path) const;

    const std::string& GetName() const { return name; }
    Nerovane::GUIWindow* GetOwnWindow() const { return ownWindow; }
    /// Every control in creation order: a control before its children.
    const std::vector<std::unique_ptr<GUIControl>>& GetControls() const { return controls; }

protected:
    /// The control of that path in a typed list, or null after logging "(GUIWindowBase::<getter>): Unknown".
    GUIControl* FindControl(ControlList list, const std::string& path, const char* getter) const;

    GameTools::DataKeeper* dataKeeper = nullptr;
    GUIToolManager* toolManager = nullptr;
    GUIFontTool* fontTool = nullptr;
    GUITextTool* textTool = nullptr;
    Nerovane::GUIWindow* ownWindow = nullptr;
    std::string name;

private:
    /// The controls in creation order, then the own window.
    void Release();
    void ParseControls(const std::vector<const GameTools::XMLNode*>& searchNodes, const std::string& controlName,
                       const std::string& parentPath, Nerovane::GUIWindow* parentWindow, std::size_t depth);
    void ApplyCommonAttributes(GUIControl& control, const DescriptionChain& chain) const;
    void ApplyFader(GUIControl& control, const std::string& faderName) const;
    /// Index in the list of all controls; `kNone` when absent.
    std::size_t IndexOf(const std::string& path) const;

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    const GameTools::XMLNode* descriptionRoot = nullptr;
    std::vector<std::unique_ptr<GUIControl>> controls;
    std::array<std::vector<GUIControl*>, kControlListCount> typedLists;
    /// Parallel to `controls`.
    std::vector<bool> enabled;
};

} // namespace GUITools
