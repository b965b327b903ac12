/// @file
/// Building a screen from its description and driving its controls.
#include "tools/GUIWindowBase.h"

#include "core/XMLNode.h"
#include "core/XMLValue.h"
#include "gui/GUIManager.h"
#include "gui/GUIWindow.h"
#include "render/RenderLog.h"
#include "tools/DescriptionChain.h"
#include "tools/GUIButtonControl.h"
#include "tools/GUIControl.h"
#include "tools/GUIEditBoxControl.h"
#include "tools/GUISliderControl.h"
#include "tools/GUITextControl.h"
#include "tools/GUIToolManager.h"
#include "tools/GUIWindowControl.h"

#include <cmath>
#include <string_view>

namespace GUITools
{

namespace
{

/// What a control's constructor is given.
struct ControlSource
{
    GameTools::DataKeeper* dataKeeper = nullptr;
    GUIToolManager* toolManager = nullptr;
    // Refers to a local of ParseControls, so a maker must not keep the source beyond the call.
    const ControlAttributes& attributes;
    Nerovane::GUIWindow* parent = nullptr;
};

/// How one element name becomes a control, and the typed list it joins.
struct ControlMaker
{
    std::string_view element;
    // The typed getters cast the list's members without a check, so this must name the list of the
    // very type `create` makes.
    GUIWindowBase::ControlList list;
    std::unique_ptr<GUIControl> (*create)(const ControlSource& source);
    /// The attributes of the control's own kind, read after the common ones; null when it has none.
    void (*applyAttributes)(GUIControl& control, const DescriptionChain& chain);
};

// Callers mostly pass the control's present value as the fallback, so an absent attribute leaves
// the control's own default in place.
std::array<float, 2> Vector2(const DescriptionChain& chain, const std::string& attribute,
                             const std::array<float, 2>& fallback)
{
    const GameTools::XMLValue* value = chain.Find(attribute);
    return value == nullptr ? fallback : value->GetVector2();
}

float Float(const DescriptionChain& chain, const std::string& attribute, float fallback)
{
    const GameTools::XMLValue* value = chain.Find(attribute);
    return value == nullptr ? fallback : value->GetFloat();
}

bool Bool(const DescriptionChain& chain, const std::string& attribute, bool fallback)
{
    const GameTools::XMLValue* value = chain.Find(attribute);
    return value == nullptr ? fallback : value->GetBool();
}

void ApplyTextAttributes(GUIControl& control, const DescriptionChain& chain)
{
    // The cast relies on the maker table pairing this function with "text_label" alone.
    auto& label = static_cast<GUITextControl&>(control);
    if (const GameTools::XMLValue* value = chain.Find("alignment_h"))
        label.SetAlignmentH(value->GetString());
    if (const GameTools::XMLValue* value = chain.Find("alignment_v"))
        label.SetAlignmentV(value->GetString());
    // The font comes before the size, multiline and automatic size because those three rebuild the
    // text at once, and a build without a font does nothing.
    if (const GameTools::XMLValue* value = chain.Find("font"))
        label.SetFont(value->GetString());
    if (const GameTools::XMLValue* value = chain.Find("text"))
        label.SetText(value->GetString());
    if (const GameTools::XMLValue* value = chain.Find("color"))
    {
        const std::array<float, 4> rgba = value->GetVector4();
        label.SetColor({rgba[0], rgba[1], rgba[2], rgba[3]});
    }
    if (const GameTools::XMLValue* value = chain.Find("angle"))
        label.SetAngle(value->GetFloat());
    if (const GameTools::XMLValue* value = chain.Find("font_size"))
        label.SetFontSize(value->GetFloat());
    if (const GameTools::XMLValue* value = chain.Find("multiline"))
        label.SetMultiline(value->GetBool());
    if (const GameTools::XMLValue* value = chain.Find("line_space"))
        label.SetLineSpace(value->GetFloat());
    // These three are set even when absent, with the values a new label already has: no printing,
    // speed 1 and a maximum time of 100000.
    label.SetPrintingMode(Bool(chain, "printing_mode", false));
    label.SetPrintingSpeed(Float(chain, "printing_speed", 1.0f));
    label.SetMaxPrintingTime(Float(chain, "max_printing_time", 100000.0f));
    // Set last so that the rebuild it triggers shrinks against the final font, text, multiline
    // setting and line space.
    if (const GameTools::XMLValue* value = chain.Find("auto_font_size"))
        label.SetAutoFontSize(value->GetBool());
}

void ApplyEditBoxAttributes(GUIControl& control, const DescriptionChain& chain)
{
    auto& box = static_cast<GUIEditBoxControl&>(control);
    if (const GameTools::XMLValue* value = chain.Find("font"))
        box.SetFont(value->GetString());
    if (const GameTools::XMLValue* value = chain.Find("font_color"))
        box.fontColour = value->GetVector4();
    box.textOffset = Vector2(chain, "text_offset", box.textOffset);
    if (const GameTools::XMLValue* value = chain.Find("cursor_character"))
    {
        // One character is used, the first. An empty value gives a space, where text[0] would give
        // the terminating null character.
        const std::wstring& text = value->GetWString();
        box.SetCursorCharacter(text.empty() ? L' ' : text[0]);
    }
    box.maxCharacterCount = chain.GetInt("max_character_count", box.maxCharacterCount);
    box.maxTextLength = Float(chain, "max_text_length", box.maxTextLength);
    box.visibleTextWidth = Float(chain, "visible_text_width", box.visibleTextWidth);
}

// The prefix picks whose area is read: "toddler_" leads to "toddler_selection_position" and
// "toddler_selection_size".
ControlHitArea HitArea(const DescriptionChain& chain, const std::string& prefix)
{
    ControlHitArea area;
    // Either attribute alone switches the area on; the one left out keeps the default of
    // ControlHitArea.
    area.on = chain.Find(prefix + "selection_position") != nullptr || chain.Find(prefix + "selection_size") != nullptr;
    area.position = Vector2(chain, prefix + "selection_position", area.position);
    area.size = Vector2(chain, prefix + "selection_size", area.size);
    return area;
}

void ApplySliderAttributes(GUIControl& control, const DescriptionChain& chain)
{
    // ApplyScrollAttributes runs this for scrolls too, so a GUIScrollControl has to be a
    // GUISliderControl for the cast to hold.
    auto& slider = static_cast<GUISliderControl&>(control);
    // The toddler is created whether or not its model and shader are described; a missing uv
    // counts as 1, 1.
    slider.CreateToddler(chain.GetString("toddler_model"), chain.GetString("toddler_shader"),
                         Vector2(chain, "toddler_uv", {1.0f, 1.0f}));
    slider.toddlerSize = Vector2(chain, "toddler_size", slider.toddlerSize);
    slider.toddlerMinPosition = Vector2(chain, "toddler_min_position", slider.toddlerMinPosition);
    slider.toddlerMaxPosition = Vector2(chain, "toddler_max_position", slider.toddlerMaxPosition);
    slider.orientation = chain.GetString("orientation", slider.orientation);
    slider.toddlerHitArea = HitArea(chain, "toddler_");
}

// Both scroll buttons share this code through the prefix: "increase_button_" reads
// "increase_button_size", "increase_button_position" and the hit area's
// "increase_button_selection_position" and "increase_button_selection_size".
void ReadScrollButton(const DescriptionChain& chain, const std::string& prefix, ScrollButtonLook& look)
{
    look.size = Vector2(chain, prefix + "size", look.size);
    look.position = Vector2(chain, prefix + "position", look.position);
    look.hitArea = HitArea(chain, prefix);
}

void ApplyScrollAttributes(GUIControl& control, const DescriptionChain& chain)
{
    // A scroll takes every slider attribute first, toddler included, and then adds its two
    // buttons.
    ApplySliderAttributes(control, chain);
    auto& scroll = static_cast<GUIScrollControl&>(control);
    scroll.CreateIncreaseButton(chain.GetString("increase_button_model"), chain.GetString("increase_button_shader"),
                                Vector2(chain, "increase_button_uv", {1.0f, 1.0f}));
    ReadScrollButton(chain, "increase_button_", scroll.increaseButton);
    scroll.CreateDecreaseButton(chain.GetString("decrease_button_model"), chain.GetString("decrease_button_shader"),
                                Vector2(chain, "decrease_button_uv", {1.0f, 1.0f}));
    ReadScrollButton(chain, "decrease_button_", scroll.decreaseButton);
    scroll.buttonsAlignment = chain.GetString("buttons_alignment", scroll.buttonsAlignment);
}

// Each row ties an element name to its list, its constructor and its attribute reader. A new kind
// of control needs a row here, and the three must agree on the type because the reader and the
// typed getters cast without checking. "fader" has no row, since ParseControls leaves before the
// lookup.
const ControlMaker kControlMakers[] = {
    {"window", GUIWindowBase::WindowControls,
     [](const ControlSource& source) -> std::unique_ptr<GUIControl> {
         return std::make_unique<GUIWindowControl>(source.dataKeeper, source.attributes, source.parent);
     },
     nullptr},
    {"button", GUIWindowBase::ButtonControls,
     [](const ControlSource& source) -> std::unique_ptr<GUIControl> {
         return std::make_unique<GUIButtonControl>(source.dataKeeper, source.attributes, source.parent);
     },
     nullptr},
    {"check_box", GUIWindowBase::CheckBoxControls,
     [](const ControlSource& source) -> std::unique_ptr<GUIControl> {
         return std::make_unique<GUICheckBoxControl>(source.dataKeeper, source.attributes, source.parent);
     },
     nullptr},
    {"edit_box", GUIWindowBase::EditBoxControls,
     [](const ControlSource& source) -> std::unique_ptr<GUIControl> {
         return std::make_unique<GUIEditBoxControl>(source.dataKeeper, source.toolManager->GetFontTool(),
                                                    source.attributes, source.parent);
     },
     ApplyEditBoxAttributes},
    {"slider", GUIWindowBase::SliderControls,
     [](const ControlSource& source) -> std::unique_ptr<GUIControl> {
         return std::make_unique<GUISliderControl>(source.dataKeeper, source.attributes, source.parent);
     },
     ApplySliderAttributes},
    {"scroll", GUIWindowBase::ScrollControls,
     [](const ControlSource& source) -> std::unique_ptr<GUIControl> {
         return std::make_unique<GUIScrollControl>(source.dataKeeper, source.attributes, source.parent);
     },
     ApplyScrollAttributes},
    {"text_label", GUIWindowBase::TextControls,
     [](const ControlSource& source) -> std::unique_ptr<GUIControl> {
         return std::make_unique<GUITextControl>(source.dataKeeper, source.toolManager->GetFontTool(),
                                                 source.toolManager->GetTextTool(), source.attributes, source.parent);
     },
     ApplyTextAttributes},
};

// The result points into the constant table, so it stays valid for the whole run; null means the
// name has no row.
const ControlMaker* FindMaker(const std::string& element)
{
    for (const ControlMaker& maker : kControlMakers)
        if (maker.element == element)
            return &maker;
    return nullptr;
}

std::string Unknown(const char* operation, const std::string& what, const char* kind)
{
    // For example, operation "GetControl", what "menu/ok" and kind "control" give:
    // (GUIWindowBase::GetControl): Unknown "menu/ok" control.
    return std::string("(GUIWindowBase::") + operation + "): Unknown \"" + what + "\" " + kind;
}

// Reads the fader element itself and not a DescriptionChain, unlike the helpers for control
// attributes.
float FaderNumber(const GameTools::XMLNode& fader, const std::string& attribute, float fallback)
{
    const GameTools::XMLValue* value = fader.GetAttribute(attribute, GameTools::XMLSilent);
    return value == nullptr ? fallback : value->GetFloat();
}

/// A bound or an offset that is not finite would keep a fade from ever ending: the default instead. (A speed
/// is kept as given: one that cannot end its fade ends it at once.)
float FiniteFaderNumber(const GameTools::XMLNode& fader, const std::string& attribute, float fallback)
{
    const float number = FaderNumber(fader, attribute, fallback);
    return std::isfinite(number) ? number : fallback;
}

// Gathers what the control constructors need, so it runs before the control exists; the remaining
// attributes are applied to the finished object. The four frame numbers are -1 when not described.
ControlAttributes ReadAttributes(const DescriptionChain& chain, const std::string& path)
{
    ControlAttributes attributes;
    attributes.path = path;
    attributes.model = chain.GetString("model");
    attributes.modelStartFrame = chain.GetInt("model_start_frame", -1);
    attributes.modelEndFrame = chain.GetInt("model_end_frame", -1);
    attributes.shader = chain.GetString("shader");
    attributes.uv = Vector2(chain, "uv", attributes.uv);
    attributes.animatorModel = chain.GetString("animator_model");
    attributes.animatorStartFrame = chain.GetInt("animator_model_start_frame", -1);
    attributes.animatorEndFrame = chain.GetInt("animator_model_end_frame", -1);
    return attributes;
}

} // namespace

// The tool manager and the GUI manager must exist before a screen is built, as the initialisers
// already call through both. The description root is borrowed from the tool manager, which
// therefore has to outlive the parsing.
GUIWindowBase::GUIWindowBase(GameTools::DataKeeper* keeper, GUIToolManager* tools, Nerovane::GUIWindow* parent,
                             const std::string& descriptionName)
    : dataKeeper(keeper), toolManager(tools), fontTool(tools->GetFontTool()), textTool(tools->GetTextTool()),
      ownWindow(Nerovane::GUIManager::Get()->CreateWindow(parent, 0)), name(descriptionName),
      descriptionRoot(tools->GetDescriptionRoot())
{
    // A fatal description abandons the screen: what was built goes with it.
    try
    {
        // The screen's own description is looked up like any other control, by name from the root.
        // With an empty parent path its control's path is just the name, and its window hangs
        // below ownWindow.
        ParseControls({descriptionRoot}, name, "", ownWindow, 0);
    }
    catch (...)
    {
        // The destructor does not run for an object whose constructor throws, so the engine window
        // would be left behind without this call.
        Release();
        throw;
    }
}

GUIWindowBase::~GUIWindowBase()
{
    Release();
}

// Called when the object is going away, from the destructor or the failing constructor. That is
// why the typed lists, whose pointers dangle from here on, are not emptied.
void GUIWindowBase::Release()
{
    // Resetting one by one fixes the order of destruction to the order of creation, parents before
    // their children; clear() alone promises no order. All of them go before ownWindow, below
    // which their windows were created.
    for (std::unique_ptr<GUIControl>& control : controls)
        control.reset();
    controls.clear();
    Nerovane::GUIManager* const gui = Nerovane::GUIManager::Get();
    // The window is deleted just when the manager still listed it. If the manager is gone or no
    // longer has the window, it is not deleted here, which avoids a second delete.
    if (gui != nullptr && gui->GetWindows().Remove(ownWindow))
        delete ownWindow;
    ownWindow = nullptr;
}

// Builds one control and then, depth first, everything described below it. A control is therefore
// stored before its descendants, the order that Update, Show and Release follow.
void GUIWindowBase::ParseControls(const std::vector<const GameTools::XMLNode*>& searchNodes,
                                  const std::string& controlName, const std::string& parentPath,
                                  Nerovane::GUIWindow* parentWindow, std::size_t depth)
{
    const DescriptionChain chain(descriptionRoot, searchNodes, controlName);
    const std::string& element = chain.GetElementName();
    // A fader is data for ApplyFader, not a control, so it is passed over before any limit or type
    // check.
    if (element == "fader")
        return;
    // A control marked for another language is left out with its whole subtree, because the return
    // comes before the children are read. Without the attribute it is built for each language.
    if (const GameTools::XMLValue* language = chain.Find("language"))
        if (language->GetString() != toolManager->GetLanguage())
            return;
    // Paths grow from the screen's name: child "ok" of "menu" is "menu/ok". This is the string the
    // lookups compare with.
    const std::string path = parentPath.empty() ? controlName : parentPath + "/" + controlName;
    // Bounds the recursion, for instance when a description leads back to itself. Checked before
    // the control is made, so the deepest level built is kMaxDepth - 1.
    if (depth >= kMaxDepth)
        Nerovane::RenderLog::Fatal("(GUIWindowBase::ParseControls): \"" + path + "\" is nested too deeply");
    // The depth limit alone does not bound the total: with two children at each level the number
    // of controls doubles per level.
    if (controls.size() >= kMaxControls)
        Nerovane::RenderLog::Fatal("(GUIWindowBase::ParseControls): Too many controls in \"" + name + "\"");
    const ControlMaker* maker = FindMaker(element);
    // Fatal must not return here, since the maker is used without a further check; the
    // constructor's catch relies on it leaving by an exception.
    if (maker == nullptr)
        Nerovane::RenderLog::Fatal(Unknown("ParseControls", element, "control type"));

    const ControlAttributes attributes = ReadAttributes(chain, path);
    std::unique_ptr<GUIControl> control = maker->create({dataKeeper, toolManager, attributes, parentWindow});
    // Taken before the move below, after which `control` is null.
    GUIControl& made = *control;
    // The typed list borrows the pointer that `controls` owns. `controls` and `enabled` grow
    // together, so one index serves both.
    typedLists[maker->list].push_back(control.get());
    controls.push_back(std::move(control));
    enabled.push_back(true);
    ApplyCommonAttributes(made, chain);
    if (maker->applyAttributes != nullptr)
        maker->applyAttributes(made, chain);

    // Children get this control's window as parent and are looked up from the nodes of its chain,
    // not from the root. They are built last, when this control has all its attributes.
    for (const std::string& child : chain.GetChildNames())
        ParseControls(chain.GetNodes(), child, path, made.GetWindow(), depth + 1);
}

void GUIWindowBase::ApplyCommonAttributes(GUIControl& control, const DescriptionChain& chain) const
{
    control.showAction = chain.GetString("show_action", control.showAction);
    control.hideAction = chain.GetString("hide_action", control.hideAction);
    control.height = chain.GetInt("height", control.height);
    control.position = Vector2(chain, "position", control.position);
    control.size = Vector2(chain, "size", control.size);
    const GameTools::XMLValue* hitPosition = chain.Find("selection_position");
    const GameTools::XMLValue* hitSize = chain.Find("selection_size");
    // One of the two attributes is enough to replace the normal hit area; the missing one keeps
    // the control's present value.
    control.customHitArea = hitPosition != nullptr || hitSize != nullptr;
    control.hitPosition = Vector2(chain, "selection_position", control.hitPosition);
    control.hitSize = Vector2(chain, "selection_size", control.hitSize);
    const std::string faderName = chain.GetString("fader");
    if (!faderName.empty())
        ApplyFader(control, faderName);
}

void GUIWindowBase::ApplyFader(GUIControl& control, const std::string& faderName) const
{
    // Faders are found by name from the description root, wherever the control itself was
    // described: "slow" gives /faders/fader[name='slow'].
    const GameTools::XMLNode* fader =
        GameTools::XMLNode::SelectNode("/faders/fader[name='" + faderName + "']", descriptionRoot);
    // An unknown fader abandons the whole screen, like an unknown control type, and is reported
    // under ParseControls, which led here.
    if (fader == nullptr)
        Nerovane::RenderLog::Fatal(Unknown("ParseControls", faderName, "fader"));
    // Filled in place, so an attribute the fader lacks keeps the default the control was
    // constructed with.
    ControlFader& read = control.fader;
    read.name = faderName;
    if (const GameTools::XMLValue* type = fader->GetAttribute("type", GameTools::XMLSilent))
        read.type = type->GetString();
    read.showSpeed = FaderNumber(*fader, "show_speed", read.showSpeed);
    read.hideSpeed = FaderNumber(*fader, "hide_speed", read.hideSpeed);
    read.min = FiniteFaderNumber(*fader, "min", read.min);
    read.max = FiniteFaderNumber(*fader, "max", read.max);
    read.fadeOffset = FiniteFaderNumber(*fader, "fade_offset", read.fadeOffset);
    read.showOffset = FiniteFaderNumber(*fader, "show_offset", read.showOffset);
    read.hideOffset = FiniteFaderNumber(*fader, "hide_offset", read.hideOffset);
}

// Drives the controls for one frame and takes the window down once nothing in it shows. While the
// window is hidden the controls are not updated at all.
void GUIWindowBase::Update()
{
    if (!ownWindow->IsVisible())
        return;
    bool anyVisible = false;
    for (std::size_t i = 0; i < controls.size(); ++i)
    {
        // Updated first and asked afterwards, so a control that finishes hiding in this frame no
        // longer counts as visible. Disabled controls are updated too but can't keep the window
        // up.
        controls[i]->Update();
        anyVisible = anyVisible || (enabled[i] && controls[i]->IsVisible());
    }
    // This completes Show(false), which tells the controls to hide but leaves the window itself on
    // so that they can still fade.
    if (!anyVisible)
        ownWindow->SetVisible(false);
}

// Passes the request to the enabled controls. When hiding, ownWindow is not touched here; a later
// Update switches it off when the last enabled control has gone.
void GUIWindowBase::Show(bool show)
{
    // The window comes on before the controls are told to show, because Update returns early for a
    // hidden window and they would never advance.
    if (show && (ownWindow->GetFlags() & Nerovane::kWindowShown) == 0)
        ownWindow->SetVisible(true);
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (enabled[i])
            controls[i]->Show(show, true);
}

bool GUIWindowBase::IsVisible() const
{
    return ownWindow->IsVisible();
}

// Compares full paths, such as "menu/ok", in creation order. If two controls share a path the
// first one made is found, and kNone means there is none.
std::size_t GUIWindowBase::IndexOf(const std::string& path) const
{
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i]->GetPath() == path)
            return i;
    return kNone;
}

void GUIWindowBase::EnableControl(const std::string& path, bool enable)
{
    const std::size_t index = IndexOf(path);
    if (index == kNone)
        return Nerovane::RenderLog::Error(Unknown("EnableControl", path, "control"));
    // Enabling does no more than set the flag: the control appears at the next Show(true), not at
    // once.
    enabled[index] = enable;
    if (enable)
        return;
    controls[index]->Show(false, false);
    // Switches the control's window off directly, so disabling does not wait for an Update to
    // finish the hiding.
    controls[index]->GetWindow()->SetVisible(false);
}

// An unknown path also gives false, so the answer alone does not tell a missing control from a
// disabled one; the logged error does.
bool GUIWindowBase::IsControlEnabled(const std::string& path) const
{
    const std::size_t index = IndexOf(path);
    if (index == kNone)
    {
        Nerovane::RenderLog::Error(Unknown("GetControl", path, "control"));
        return false;
    }
    return enabled[index];
}

// Finds controls of every kind. The window keeps ownership, so the pointer is good until the
// screen is destroyed.
GUIControl* GUIWindowBase::GetControl(const std::string& path) const
{
    const std::size_t index = IndexOf(path);
    if (index == kNone)
    {
        Nerovane::RenderLog::Error(Unknown("GetControl", path, "control"));
        return nullptr;
    }
    return controls[index].get();
}

// Logs nothing when the path is absent, which makes it the way to ask about an optional control;
// FindControl reports an error instead.
bool GUIWindowBase::HasControl(ControlList list, const std::string& path) const
{
    for (const GUIControl* control : typedLists[list])
        if (control->GetPath() == path)
            return true;
    return false;
}

bool GUIWindowBase::HasWindowControl(const std::string& path) const
{
    return HasControl(WindowControls, path);
}

// Searches a single list, so a path that exists as another kind is also an error: asking for the
// button "menu/ok" as a text control logs and returns null. `getter` puts the caller's name into
// that message.
GUIControl* GUIWindowBase::FindControl(ControlList list, const std::string& path, const char* getter) const
{
    for (GUIControl* control : typedLists[list])
        if (control->GetPath() == path)
            return control;
    Nerovane::RenderLog::Error(Unknown(getter, path, "control"));
    return nullptr;
}

GUIWindowControl* GUIWindowBase::GetWindowControl(const std::string& path) const
{
    // The cast is valid because ParseControls fills each list from the table row that made the
    // control; a null result stays null. The getters below rely on the same rule.
    return static_cast<GUIWindowControl*>(FindControl(WindowControls, path, "GetWindowControl"));
}

GUIButtonControl* GUIWindowBase::GetButtonControl(const std::string& path) const
{
    return static_cast<GUIButtonControl*>(FindControl(ButtonControls, path, "GetButtonControl"));
}

GUICheckBoxControl* GUIWindowBase::GetCheckBoxControl(const std::string& path) const
{
    // Check boxes have a list of their own, so GetButtonControl does not find them.
    return static_cast<GUICheckBoxControl*>(FindControl(CheckBoxControls, path, "GetCheckBoxControl"));
}

GUIEditBoxControl* GUIWindowBase::GetEditBoxControl(const std::string& path) const
{
    return static_cast<GUIEditBoxControl*>(FindControl(EditBoxControls, path, "GetEditBoxControl"));
}

GUIScrollControl* GUIWindowBase::GetScrollControl(const std::string& path) const
{
    // A scroll is filed under ScrollControls and not also under SliderControls, although it takes
    // the slider's attributes.
    return static_cast<GUIScrollControl*>(FindControl(ScrollControls, path, "GetScrollControl"));
}

GUITextControl* GUIWindowBase::GetTextControl(const std::string& path) const
{
    // The label is still owned by the screen; text set through this pointer replaces what the
    // description gave it.
    return static_cast<GUITextControl*>(FindControl(TextControls, path, "GetTextControl"));
}

} // namespace GUITools
