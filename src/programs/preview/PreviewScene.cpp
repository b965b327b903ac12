/// @file
/// Building the preview's windows.
#include "PreviewScene.h"

#include "PreviewCafe.h"

#include <algorithm>

#include "game/screens/GUIFinalWindow.h"
#include "game/screens/GUITextBalloonWindow.h"
#include "gui/GUIButton.h"
#include "gui/GUIManager.h"
#include "gui/GUIModel.h"
#include "gui/GUIWindow.h"
#include "render/AnimationControl.h"
#include "render/ShaderUser.h"
#include "tools/DataKeeper.h"
#include "tools/GUIBackgroundBase.h"
#include "tools/GUIButtonControl.h"
#include "tools/GUIControl.h"
#include "tools/GUITextControl.h"
#include "tools/GUIFontTool.h"
#include "tools/GUIToolManager.h"
#include "tools/GUIWindowBase.h"

namespace Preview
{

namespace
{

/// The screens' lists as the game reads them at start-up (a first run's comic included).
constexpr const char* kScreenLists[] = {
    "data\\ui\\background\\resources_basic.xml",
    "data\\ui\\background\\resources_additional.xml",
    "data\\ui\\resources_introduction_comics.xml",
    "data\\house\\resources.xml",
    "data\\final\\resources.xml",
    "data\\ui\\resources_basic.xml",
    "data\\ui\\resources_additional.xml",
};

} // namespace

// Needs a live GUIManager, so the engine must be constructed first, as main does. The order of the
// steps matters: a described window comes first because it loads the screens without asking, and
// the fonts, credits and balloons after it load them only if that has not happened yet.
PreviewScene::PreviewScene(const PreviewOptions& options)
    : keeper(std::make_unique<GameTools::DataKeeper>("en"))
{
    Nerovane::GUIManager& gui = *Nerovane::GUIManager::Get();
    // The positions used below for font lines and materials are worked out for this 800 x 600
    // area.
    gui.SetSize(800.0f, 600.0f);
    if (options.cafeMachines)
        cafe = std::make_unique<PreviewCafe>(*options.cafeMachines, options.customers);
    for (const std::string& list : options.lists)
        keeper->LoadResourceFile(list, true);
    if (!options.window.empty())
        ShowWindow(options);
    if (!options.fonts.empty())
        ShowFonts(options.fonts);
    if (options.credits)
    {
        if (!tools)
            LoadScreens();
        // The keeper and the tools are passed by reference, so both must exist by now and stay
        // until the credits are gone; the destructor resets the credits before either.
        credits = std::make_unique<Pastrino::GUIFinalWindow>(*keeper, *tools, nullptr);
        credits->Show(0);
    }
    if (!options.background.empty())
    {
        // Both sets of layers are loaded before the background is made visible. Its front window
        // then becomes the parent of the models, materials and balloons, which have a null parent
        // when there is no background.
        background = std::make_unique<GUITools::GUIBackgroundBase>(options.background, *keeper, nullptr);
        background->LoadBasicLayers();
        background->LoadAdditionalLayers();
        background->SetVisible(true, false, 0.0f);
    }
    // Over the background, as the game's objects are.
    Nerovane::GUIWindow* parent = background ? background->GetFrontWindow() : nullptr;
    for (const std::string& name : options.models)
    {
        // The wrapper lives only for this turn of the loop. Everything after the window is created
        // therefore goes through the window's own quad, not through `model`.
        const std::unique_ptr<Nerovane::GUIModel> model = gui.WrapModel(*keeper->GetModel(name));
        Nerovane::GUIWindow* window = gui.CreateWindow(Nerovane::kWindowShown, {0.0f, 0.0f}, {1.0f, 1.0f},
                                                       model.get(), nullptr, parent);
        // Held at the frame: the animation is set once and never played.
        if (Nerovane::GUIModel* quad = window->GetQuad(); quad != nullptr && quad->GetAnimation() != nullptr)
        {
            // Stopping comes first, then the position is set, and the update by zero seconds
            // applies it without moving on. A model without an animation skips this and is shown
            // as it is.
            quad->GetAnimation()->playing = false;
            quad->SetAnimationPosition(options.frame);
            quad->GetAnimation()->Update(0.0f);
        }
        // Put on after the hold above, which stops only the quad's own animation, so the worn
        // material can still play.
        if (Nerovane::GUIModel* quad = window->GetQuad(); quad != nullptr && !options.wear.empty())
            quad->SetMaterial(*keeper->GetShaderUser(options.wear));
        // The scene owns these raw pointers; the destructor takes each out of the manager and
        // deletes it.
        windows.push_back(window);
    }
    ShowMaterials(options.materials, parent);
    // Over the models, as the screens put them over their characters; shown at once.
    for (const PreviewOptions::ShownBalloon& shown : options.balloons)
    {
        if (!tools)
            LoadScreens();
        auto balloon = std::make_unique<Pastrino::GUITextBalloonWindow>(shown.kind, parent, nullptr, keeper.get(),
                                                                        tools.get(), shown.character, false);
        balloon->AddTextByKey("center", shown.key, "center", true, {0.0f, 0.0f}, {1.0f, 1.0f}, 0);
        balloon->Show(0.0f);
        balloons.push_back(std::move(balloon));
    }
}

// Replaces `tools`, whose raw pointer is handed to the described window, the font lines and the
// balloons. A second call would destroy the object they were given, hence the test of `tools`
// before the other calls.
void PreviewScene::LoadScreens()
{
    for (const char* list : kScreenLists)
        keeper->LoadResourceFile(list, true);
    tools = std::make_unique<GUITools::GUIToolManager>("en");
    tools->GetFontTool()->LoadAdditionalFonts();
}

void PreviewScene::ShowFonts(const std::vector<std::string>& fonts)
{
    // Letters, digits, the signs the texts use and the code page's letters a profile name may hold.
    constexpr const wchar_t* kSample = L"Aa Bb Gg Qq 0123456789 $%+-.:!?\"' \u00e9\u00fc\u00df\u00c5\u00f1\u20ac\u00ff";
    constexpr float kLine = 40.0f;
    if (!tools)
        LoadScreens();
    for (std::size_t i = 0; i < fonts.size(); ++i)
    {
        GUITools::ControlAttributes attributes;
        attributes.path = "font_" + fonts[i];
        auto line = std::make_unique<GUITools::GUITextControl>(keeper.get(), tools->GetFontTool(),
                                                               tools->GetTextTool(), attributes, nullptr);
        // With y up, the first line sits at 560 and the second at 520. The fifteenth reaches 0, so
        // fifteen lines fit the height.
        line->position = {10.0f, 600.0f - kLine * static_cast<float>(i + 1)};
        line->size = {780.0f, kLine};
        line->SetFont(fonts[i]);
        // The name is widened character by character, without decoding, which suits plain ASCII
        // font names.
        line->SetString(std::wstring(fonts[i].begin(), fonts[i].end()) + L": " + kSample);
        line->Show(true, false);
        fontLines.push_back(std::move(line));
    }
}

void PreviewScene::ShowMaterials(const std::vector<std::string>& materials, Nerovane::GUIWindow* parent)
{
    // Squares of 150 units in cells of 160: five to the 800 units of a row, three rows to the 600 of the screen.
    constexpr float kCell = 160.0f;
    constexpr float kSide = 150.0f;
    constexpr std::size_t kPerRow = 5;
    Nerovane::GUIManager& gui = *Nerovane::GUIManager::Get();
    for (std::size_t i = 0; i < materials.size(); ++i)
    {
        // The margin of 5 on both sides of a 150 square fills the cell of 160. The seventh
        // material (i = 6) is in column 1 of row 1, so left is 5 + 160 = 165 and bottom is 600 -
        // 320 + 5 = 285.
        const float left = 5.0f + kCell * static_cast<float>(i % kPerRow);
        const float bottom = 600.0f - kCell * static_cast<float>(i / kPerRow + 1) + 5.0f;
        windows.push_back(gui.CreateWindow(Nerovane::kWindowShown, {left, bottom}, {kSide, kSide}, nullptr,
                                           keeper->GetShaderUser(materials[i]), parent));
    }
}

// Works in layers: the window is shown as a whole, then each control's visibility is set, then
// controls are moved, and buttons are disabled last. Moving a control does not show it, so one
// that --only leaves out stays hidden even if it is placed.
void PreviewScene::ShowWindow(const PreviewOptions& options)
{
    const std::string& name = options.window;
    LoadScreens();
    described = std::make_unique<GUITools::GUIWindowBase>(keeper.get(), tools.get(), nullptr, name);
    described->Show(true);
    // Also the controls a screen shows only at times, each where its description puts it, or those chosen.
    const auto chosen = [&](const std::string& path)
    {
        // The description's own window holds the others.
        return options.only.empty() || path == name ||
               std::ranges::any_of(options.only, [&](const std::string& text) { return path.find(text) != std::string::npos; });
    };
    for (const auto& control : described->GetControls())
        control->Show(chosen(control->GetPath()), false);
    for (const PreviewOptions::PlacedControl& placed : options.placed)
    {
        // Control paths begin with the description's name, so "title" in the window "shop" is
        // looked up as "shop/title". A path that is not found is skipped without a message.
        GUITools::GUIControl* control = described->GetControl(name + "/" + placed.path);
        if (control == nullptr)
            continue;
        control->position = {placed.rectangle[0], placed.rectangle[1]};
        control->size = {placed.rectangle[2], placed.rectangle[3]};
        // A key given for a control that is not a text control is ignored, but the control has
        // still been moved.
        if (auto* text = dynamic_cast<GUITools::GUITextControl*>(control); text != nullptr && !placed.key.empty())
            text->SetText(placed.key);
    }
    // dynamic_cast of a null pointer gives null, so this one test skips both unknown paths and
    // controls that are not buttons.
    for (const std::string& path : options.disabled)
        if (auto* button = dynamic_cast<GUITools::GUIButtonControl*>(described->GetControl(name + "/" + path));
            button != nullptr)
            button->GetButton()->SetEnabled(false);
}

// Each part exists only if its option asked for it, hence the tests. The model and material
// windows are not updated here.
void PreviewScene::Update()
{
    if (background)
        background->Update();
    if (cafe)
        cafe->Update();
    if (described)
        described->Update();
    for (const auto& line : fontLines)
        line->Update();
    if (credits)
        credits->Update();
    for (const auto& balloon : balloons)
        balloon->Update();
}

// The order is deliberate: whatever was given `tools` goes before it, and the balloons and windows
// go before the background whose front window is their parent. The background and the keeper are
// left to the members' own destruction, which runs in reverse order of declaration and so takes
// the background first.
PreviewScene::~PreviewScene()
{
    described.reset();
    fontLines.clear();
    credits.reset();
    balloons.clear();
    tools.reset();
    // Declared before the keeper, the café would otherwise be destroyed after it; resetting it
    // here puts it first.
    cafe.reset();
    // The windows go before the keeper whose models they show.
    Nerovane::GUIManager* gui = Nerovane::GUIManager::Get();
    // Removing a window from the manager's list before deleting it keeps the list from holding a
    // dead pointer. If the manager is already gone, only the delete remains to be done.
    for (Nerovane::GUIWindow* window : windows)
    {
        if (gui != nullptr)
            gui->GetWindows().Remove(window);
        delete window;
    }
}

} // namespace Preview
