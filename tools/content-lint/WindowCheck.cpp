/// @file
/// The screens' descriptions, texts, fonts and resources on the built data.
#include "WindowCheck.h"

#include "LogCapture.h"
#include "WindowPaths.h"

#include "core/Error.h"
#include "core/XMLNode.h"
#include "core/XMLParser.h"
#include "tools/DataKeeper.h"
#include "tools/GUIControl.h"
#include "tools/GUIEditBoxControl.h"
#include "tools/GUIFontTool.h"
#include "tools/GUITextControl.h"
#include "tools/GUITextTool.h"
#include "tools/GUIToolManager.h"
#include "tools/GUIWindowBase.h"

#include <algorithm>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <utility>

namespace Lint
{

namespace
{

/// The lists a run has made when its first window shows: the menu's, the comic's of a first run, the house's,
/// the ending's and the screens' own.
constexpr const char* kStartUpLists[] = {"data\\ui\\background\\resources_basic.xml",
                                         "data\\ui\\background\\resources_additional.xml",
                                         "data\\ui\\resources_introduction_comics.xml",
                                         "data\\house\\resources.xml",
                                         "data\\final\\resources.xml",
                                         "data\\ui\\resources_basic.xml",
                                         "data\\ui\\resources_additional.xml"};
/// Made at once during start-up, before loading ends.
constexpr const char* kBasicLists[] = {"data\\ui\\background\\resources_basic.xml",
                                       "data\\ui\\resources_basic.xml"};
constexpr const char* kLoadingWindow = "window_game_loading";
// Checked twice: for its basic layers against the basic lists alone, then for all its layers
// against every start-up list.
constexpr const char* kMenuBackground = "data\\ui\\background\\background.xml";
constexpr const char* kBackgrounds[] = {kMenuBackground, "data\\final\\background.xml"};
constexpr const char* kTextTables[] = {GUITools::GUITextTool::kTextsFile,
                                       GUITools::GUITextTool::kDefaultTextsFile};
constexpr const char* kBasicFontTable = "data\\ui\\fonts\\fonts_basic.xml";
/// Descriptions whose fonts are needed before loading ends.
constexpr const char* kBeforeLoadingDescriptions[] = {kLoadingWindow, "window_introduction"};
constexpr const char* kBackdropFader = "background_game_logic_animated";
constexpr const char* kTitleKey = "level_complete/title";
/// A profile file keeps a name's length in one byte.
constexpr std::int32_t kLongestName = 254;

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// The word is set into Build's fault text after "this" and "no", so it has to read as a plain
// noun.
const char* KindName(ControlKind kind)
{
    switch (kind)
    {
    case ControlKind::Window:
        return "window";
    case ControlKind::Button:
        return "button";
    case ControlKind::CheckBox:
        return "check box";
    case ControlKind::EditBox:
        return "edit box";
    case ControlKind::Scroll:
        return "scroll";
    case ControlKind::Text:
        return "text";
    }
    return "control";
}

/// True when the window holds the path as a control of the kind, as the screen's getter of that kind finds
/// it.
bool Found(const GUITools::GUIWindowBase& window, const std::string& path, ControlKind kind)
{
    using List = GUITools::GUIWindowBase::ControlList;
    // Windows have a lookup of their own; the other kinds differ only in the list that is
    // searched.
    switch (kind)
    {
    case ControlKind::Window:
        return window.HasWindowControl(path);
    case ControlKind::Button:
        return window.HasControl(List::ButtonControls, path);
    case ControlKind::CheckBox:
        return window.HasControl(List::CheckBoxControls, path);
    case ControlKind::EditBox:
        return window.HasControl(List::EditBoxControls, path);
    case ControlKind::Scroll:
        return window.HasControl(List::ScrollControls, path);
    case ControlKind::Text:
        return window.HasControl(List::TextControls, path);
    }
    return false;
}

/// Every node below the roots, the roots too.
std::vector<const GameTools::XMLNode*> AllNodes(std::vector<const GameTools::XMLNode*> open)
{
    // Walks with a stack of its own instead of recursion, so the nodes do not come in document
    // order; the callers collect into sets, where order does not matter. The pointers are borrowed
    // from the trees, which must outlive the result.
    std::vector<const GameTools::XMLNode*> all;
    while (!open.empty())
    {
        const GameTools::XMLNode* node = open.back();
        open.pop_back();
        all.push_back(node);
        for (const auto& child : node->GetAllChildren())
            open.push_back(child.get());
    }
    return all;
}

// An absent attribute and an empty one both come back as an empty string; callers that must tell
// them apart, as TextKeys does, ask the node itself.
std::string Attribute(const GameTools::XMLNode& node, const char* name)
{
    const GameTools::XMLValue* value = node.GetAttribute(name, GameTools::XMLSilent);
    return value != nullptr ? value->GetString() : std::string();
}

/// The keys the described text labels show: the key steps of each "text" expression (quoted steps are
/// literal).
std::set<std::string> DescriptionTextKeys(const GUITools::GUIToolManager& tools)
{
    std::set<std::string> keys;
    for (const GameTools::XMLNode* node : AllNodes(tools.GetDescriptions()))
    {
        if (node->GetName() != "text_label")
            continue;
        const std::string expression = Attribute(*node, "text");
        // An expression like title+': '+name is cut at each plus into title, ': ' and name; the
        // quoted middle step is dropped and two keys remain. Without a further plus, the min makes
        // the last step end at the string's end, and `start` then lands past it and ends the loop.
        for (std::size_t start = 0; start < expression.size();)
        {
            const std::size_t plus = std::min(expression.find('+', start), expression.size());
            const std::string step = expression.substr(start, plus - start);
            if (!step.empty() && step.front() != '\'' && step.front() != '"')
                keys.insert(step);
            start = plus + 1;
        }
    }
    return keys;
}

/// The fonts a description's nodes name; every description's when `description` is empty.
std::set<std::string> DescriptionFonts(const GUITools::GUIToolManager& tools, const std::string& description)
{
    std::set<std::string> fonts;
    for (const GameTools::XMLNode* root : tools.GetDescriptions())
    {
        // The name is compared on the description's root node only, while the fonts are gathered
        // from every node below it.
        if (!description.empty() && Attribute(*root, "name") != description)
            continue;
        for (const GameTools::XMLNode* node : AllNodes({root}))
            if (const std::string font = Attribute(*node, "font"); !font.empty())
                fonts.insert(font);
    }
    return fonts;
}

// One pass over the built data. The checks add to the shared `faults`, while `capture` gathers
// what the engine logs as they run; CheckBeforeLoading takes its own lines, and Run takes the rest
// at the end. Good for one Run, which moves the faults out.
class WindowRun
{
public:
    std::vector<std::string> Run()
    {
        // Comes first and works on a keeper and tools of its own, gone before the full set is
        // made, so nothing from the later lists can hide a resource missing before loading ends.
        CheckBeforeLoading();
        GameTools::DataKeeper keeper("en");
        for (const char* list : kStartUpLists)
            keeper.LoadResourceFile(list, true);
        GUITools::GUIToolManager tools("en");
        // Has to come before the windows are built and before CheckFonts, which expects the fonts
        // of every table to be found.
        tools.GetFontTool()->LoadAdditionalFonts();
        CheckDescriptions(keeper, tools);
        CheckFaders(tools);
        CheckKeys(tools);
        CheckFonts(tools);
        CheckTitleLetters(tools);
        CheckResources(keeper);
        for (const char* background : kBackgrounds)
            CheckLayers(keeper, background, "");
        // Taken last, so that lines logged by any check above are among the faults.
        capture.TakeLines(faults);
        // A member is not moved on return by itself, hence the explicit move; the list is left
        // unusable for a second Run.
        return std::move(faults);
    }

private:
    /// What start-up shows before loading ends, on what is made by then: the loading window and the menu
    /// background's first layers.
    void CheckBeforeLoading()
    {
        GameTools::DataKeeper keeper("en");
        // Only the two basic lists are loaded, and the additional fonts are left out, so whatever
        // the loading window asks for beyond them shows up as missing.
        for (const char* list : kBasicLists)
            keeper.LoadResourceFile(list, true);
        GUITools::GUIToolManager tools("en");
        CheckLayers(keeper, kMenuBackground, " before loading ends");
        try
        {
            // Lives inside the try block, so it is destroyed before the keeper and the tools it
            // points to.
            GUITools::GUIWindowBase window(&keeper, &tools, nullptr, kLoadingWindow);
            Cycle(window);
        }
        catch (const Nerovane::FatalError&)
        {
            // Logged; taken below.
        }
        std::vector<std::string> lines;
        capture.TakeLines(lines);
        // Everything logged since the capture began gets this prefix, so lines from loading the
        // basic lists or reading the background carry the loading window's name too.
        for (std::string& line : lines)
            faults.push_back(std::string(kLoadingWindow) + " before loading ends: " + line);
    }

    /// Every layer of a background whose model the keeper lacks; with a `when`, only the basic layers.
    void CheckLayers(const GameTools::DataKeeper& keeper, const char* file, const std::string& when)
    {
        const std::unique_ptr<GameTools::XMLNode> root = Read(file);
        if (root == nullptr)
            return;
        // With the prefix "a/b" a layer "sky" is looked up as "a/b/sky"; without a prefix the name
        // stands alone, with no leading slash.
        const std::string prefix = Attribute(*root, "resources_prefix");
        for (const auto& layer : root->GetAllChildren())
        {
            const std::string name = (prefix.empty() ? "" : prefix + "/") + Attribute(*layer, "name");
            // A layer counts as basic when "additional" is "0" or not given.
            const bool basic =
                Attribute(*layer, "additional") == "0" || Attribute(*layer, "additional").empty();
            // `when` does two jobs: its text ends the message, and being non-empty it restricts
            // the check to basic layers. Children that are not models are passed over.
            if (layer->GetName() != "model" || (!when.empty() && !basic) || keeper.Models().contains(name))
                continue;
            faults.push_back(std::string(file) + ": the layer model " + Quoted(name) + " is missing" + when);
        }
    }

    void CheckDescriptions(GameTools::DataKeeper& keeper, GUITools::GUIToolManager& tools)
    {
        // Each entry is removed once its description is met, so what remains after the loop are
        // the descriptions a screen builds but the data lacks.
        std::map<std::string, std::vector<ControlPath>> looked;
        for (ScreenDescription& screen : Screens())
            looked.emplace(screen.name, std::move(screen.controls));
        for (const GameTools::XMLNode* description : tools.GetDescriptions())
        {
            const std::string name = Attribute(*description, "name");
            // The faders table is among the descriptions but is no window; CheckFaders looks into
            // it.
            if (description->GetName() == "faders")
                continue;
            const auto screen = looked.find(name);
            // A description that no screen lists is still built, shown and hidden, only with no
            // controls to look up.
            Build(keeper, tools, name, screen == looked.end() ? std::vector<ControlPath>{} : screen->second);
            if (screen != looked.end())
                looked.erase(screen);
        }
        for (const auto& [name, controls] : looked)
            faults.push_back(name + ": the screen builds this description; data\\ui\\windows has none");
    }

    /// Builds, shows and hides the description, and looks its controls up as its screen does.
    void Build(GameTools::DataKeeper& keeper, GUITools::GUIToolManager& tools, const std::string& name,
               const std::vector<ControlPath>& controls)
    {
        try
        {
            GUITools::GUIWindowBase window(&keeper, &tools, nullptr, name);
            // Name and path are joined with nothing between them, so each control's path must
            // bring its own separator.
            for (const ControlPath& control : controls)
                if (!Found(window, name + control.path, control.kind))
                    faults.push_back(name + control.path + ": the screen looks this " +
                                     KindName(control.kind) + " up; the description has no " +
                                     KindName(control.kind) + " there");
            CheckControls(window, name);
            Cycle(window);
        }
        catch (const Nerovane::FatalError& error)
        {
            // The error ends the checks of this description only; the caller goes on with the next
            // one.
            faults.push_back(name + ": " + error.message);
        }
    }

    // Nothing is inspected here: the result is what the window logs or throws while it is shown,
    // updated, hidden and updated again. Both callers catch the engine's fatal error round it.
    static void Cycle(GUITools::GUIWindowBase& window)
    {
        window.Show(true);
        window.Update();
        window.Show(false);
        window.Update();
    }

    /// The in-day dialogs' backdrop fader, and name boxes a profile file can keep.
    void CheckControls(const GUITools::GUIWindowBase& window, const std::string& name)
    {
        const auto& controls = window.GetControls();
        const std::vector<std::string> dialogs = InDayDialogs();
        // One control with the fader is enough, and other windows need none.
        if (std::ranges::find(dialogs, name) != dialogs.end() &&
            std::ranges::none_of(controls,
                                 [](const auto& control) { return control->fader.name == kBackdropFader; }))
            faults.push_back(name + ": no control fades with " + Quoted(kBackdropFader) +
                             ", so the day behind the dialog is not dimmed");
        // Edit boxes are picked out by their type; a limit of 254 passes and 255 is a fault.
        for (const auto& control : controls)
            if (const auto* box = dynamic_cast<const GUITools::GUIEditBoxControl*>(control.get());
                box != nullptr && box->maxCharacterCount > kLongestName)
                faults.push_back(control->GetPath() + ": the name box takes " +
                                 std::to_string(box->maxCharacterCount) +
                                 " characters; a profile keeps at most " + std::to_string(kLongestName));
    }

    void CheckFaders(const GUITools::GUIToolManager& tools)
    {
        // The name is put into a query for an entry of the faders table, so it must match exactly;
        // no node found means a fault.
        for (const std::string& fader : CodeFaders())
            if (GameTools::XMLNode::SelectNode("/faders/fader[name='" + fader + "']",
                                               tools.GetDescriptionRoot()) == nullptr)
                faults.push_back("data\\ui\\windows\\faders.xml: the code fades controls with " +
                                 Quoted(fader) + "; the faders table has no such fader");
    }

    /// Every key in "en" in both tables: the code falls back to the second only for what the first lacks.
    void CheckKeys(const GUITools::GUIToolManager& tools)
    {
        // The machines' and upgrades' element names go into the keys the code puts together, so a
        // new machine or upgrade brings its own keys to be checked.
        std::vector<std::string> keys =
            CodeTextKeys(TableNames("data\\game_objects\\character.xml", "automatic_machines"),
                         TableNames("data\\house\\upgrades.xml", ""));
        for (const std::string& key : DescriptionTextKeys(tools))
            keys.push_back(key);
        for (const char* table : kTextTables)
        {
            const std::set<std::string> held = TextKeys(table);
            for (const std::string& key : keys)
                if (!held.contains(key))
                    faults.push_back(std::string(table) + ": the key " + Quoted(key) + " has no \"en\" text");
        }
    }

    /// The keys of a text table with an "en" text.
    std::set<std::string> TextKeys(const char* table)
    {
        std::set<std::string> keys;
        const std::unique_ptr<GameTools::XMLNode> root = Read(table);
        if (root == nullptr)
            return keys;
        std::vector<std::pair<const GameTools::XMLNode*, std::string>> open{{root.get(), ""}};
        while (!open.empty())
        {
            // Copied, not referenced: pop_back destroys the stack's element, while the node and
            // the key are used through the whole loop below.
            const auto [node, key] = open.back();
            open.pop_back();
            for (const auto& child : node->GetAllChildren())
            {
                // The key belongs to the parent of "en": for title inside level_complete, an "en"
                // child with a text gives "level_complete/title". The attribute only has to exist,
                // so an empty text counts as held.
                if (child->GetName() == "en" && child->GetAttribute("text", GameTools::XMLSilent) != nullptr)
                    keys.insert(key);
                // The root's own name is left out of the keys, and the slash is added only from
                // the second level on.
                open.emplace_back(child.get(), (key.empty() ? "" : key + "/") + child->GetName());
            }
        }
        return keys;
    }

    /// What start-up needs before loading ends in the basic table; every other font the code or a description
    /// names in one of the tables.
    void CheckFonts(const GUITools::GUIToolManager& tools)
    {
        const std::vector<std::string> basicTable = TableNames(kBasicFontTable, "", "name");
        // Collects the fonts from the code and from the two early descriptions; a set, so a font
        // named by several of them is reported once.
        std::set<std::string> basic;
        for (const std::string& font : BasicCodeFonts())
            basic.insert(font);
        for (const char* description : kBeforeLoadingDescriptions)
            basic.merge(DescriptionFonts(tools, description));
        for (const std::string& font : basic)
            if (std::ranges::find(basicTable, font) == basicTable.end())
                faults.push_back(std::string(kBasicFontTable) + ": " + Quoted(font) +
                                 " is needed before loading ends; the basic table lacks it");
        std::set<std::string> named = DescriptionFonts(tools, "");
        for (const std::string& font : AdditionalCodeFonts())
            named.insert(font);
        // A negative index means that no loaded font has the name. These fonts may come from any
        // table, unlike the basic ones above.
        for (const std::string& font : named)
            if (tools.GetFontTool()->FindFont(font) < 0)
                faults.push_back(Quoted(font) +
                                 ": the code or a description names this font; no font table has it");
    }

    /// The day-won title's letters each in their own rule run ("{rule} X}"), so each gets its model.
    void CheckTitleLetters(const GUITools::GUIToolManager& tools)
    {
        const std::wstring title = tools.GetTextTool()->GetText(kTitleKey);
        // Cuts out every run holding exactly one character and then allows only spaces to remain.
        // "{rule} A} {rule} B}" leaves one space and passes; "{rule} A}B" leaves "B", and "{rule}
        // AB}" does not match and stays whole, so both are faults.
        const std::wstring outside = std::regex_replace(title, std::wregex(LR"(\{rule\} [^ ]\})"), L"");
        if (outside.find_first_not_of(L' ') != std::wstring::npos)
            faults.push_back(std::string(kTitleKey) +
                             ": a letter outside a rule run of its own gets no model");
    }

    void CheckResources(const GameTools::DataKeeper& keeper)
    {
        const KeeperNames names =
            CodeResourceNames(TableNames("data\\game_objects\\character.xml", "automatic_machines"));
        // `held` is generic because models, materials and particle systems sit in different
        // containers; each only needs a contains by name.
        const auto check = [this](const std::vector<std::string>& wanted, const auto& held, const char* kind)
        {
            for (const std::string& name : wanted)
                if (!held.contains(name))
                    faults.push_back(name + ": the screens draw this " + kind + "; no list declares it");
        };
        check(names.models, keeper.Models(), "model");
        check(names.materials, keeper.ShaderUsers(), "material");
        check(names.particles, keeper.ParticleSystems(), "particle system");
    }

    /// The element names (or their `attribute`) below the root of a data file, or below one of its children.
    std::vector<std::string> TableNames(const char* file, const std::string& below,
                                        const char* attribute = nullptr)
    {
        std::vector<std::string> names;
        const std::unique_ptr<GameTools::XMLNode> root = Read(file);
        // An empty `below` means the root itself. After a failed read the parent is null and the
        // list stays empty, Read having reported the file; a missing child also gives an empty
        // list, but without a fault.
        const GameTools::XMLNode* parent =
            root == nullptr || below.empty() ? root.get() : root->GetChild(below, GameTools::XMLSilent);
        if (parent != nullptr)
            for (const auto& child : parent->GetAllChildren())
                names.push_back(attribute == nullptr ? child->GetName() : Attribute(*child, attribute));
        return names;
    }

    /// A data file through the engine's reader; null, and a fault, when it cannot be read.
    std::unique_ptr<GameTools::XMLNode> Read(const char* file)
    {
        // The parser hands out a raw pointer, which the unique_ptr at the end takes over. It stays
        // null if reading fails before a tree is set, so callers must test the result. Only file
        // errors are caught. A file that two checks read, such as the character table, is reported
        // once for each failed read.
        GameTools::XMLNode* parsed = nullptr;
        try
        {
            GameTools::XMLParser().ParseFile(file, parsed);
        }
        catch (const Nerovane::FileError& error)
        {
            faults.push_back(std::string(file) + ": " + error.message);
        }
        return std::unique_ptr<GameTools::XMLNode>(parsed);
    }

    // A member, so it exists before Run makes its first keeper and is still there after the last
    // one is gone.
    LogCapture capture;
    std::vector<std::string> faults;
};

} // namespace

std::vector<std::string> CheckWindows()
{
    return WindowRun().Run();
}

} // namespace Lint
