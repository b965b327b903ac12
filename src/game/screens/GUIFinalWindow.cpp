/// @file
/// The ending and its credits.
#include "game/screens/GUIFinalWindow.h"

#include "game/screens/FinalBackground.h"
#include "game/screens/GUIGameCursor.h"
#include "gui/GUIFont.h"
#include "gui/GUIManager.h"
#include "gui/GUIWindow.h"
#include "input/Controls.h"
#include "tools/GUIBackgroundLayer.h"
#include "tools/GUIFontTool.h"
#include "tools/GUITextTool.h"
#include "tools/GUIToolManager.h"

#include <algorithm>
#include <array>
#include <utility>

namespace Pastrino
{

namespace
{

// Plays the closing credits from a table, driven by two values: `clock`, which places every line,
// and `fade`, which governs the prompt and the way out. `Show` resets both; each `Update` then
// advances the background and the clock, queues the lines afresh, and moves the prompt once the
// clock is far enough on. `Hide` only clears `running`: later updates let `fade` fall, then the
// background, and finally hide the main window, so `Update` must go on being called after `Hide`.
struct CreditLine
{
    /// Empty: a gap.
    const char* key;
    const char* font;
    bool heading;
};

// The order here is the order of appearance. An empty key still takes its turn, leaving a gap of
// one line. Each entry added delays the prompt by one more `kLineInterval`.
constexpr std::array<CreditLine, 21> kCredits{{
    {"credits/title", "tip", false},
    {"", "", false},
    {"credits/game_design", "common", true},
    {"final/design_story", "common", false},
    {"final/design_cafe", "common", false},
    {"final/design_screens", "common", false},
    {"", "", false},
    {"credits/programming", "common", true},
    {"final/programming_engine", "common", false},
    {"", "", false},
    {"credits/modeling_and_art", "common", true},
    {"final/art_svg", "common", false},
    {"final/art_render", "common", false},
    {"final/art_fonts", "common", false},
    {"final/art_palette", "common", false},
    {"", "", false},
    {"credits/sound", "common", true},
    {"final/sound_effects", "common", false},
    {"final/sound_music", "common", false},
    {"", "", false},
    {"final/the_end", "tip", false},
}};

constexpr Nerovane::ColourRGBA kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Nerovane::ColourRGBA kOrange{1.0f, 0.68f, 0.0f, 1.0f};
constexpr std::pair<float, float> kScreenSize{800.0f, 600.0f};

constexpr float kShowFadeSpeed = 2.0f;
constexpr float kHideFadeSpeed = 1.0f;
/// The first line sets off this long after `Show`, each next one this much later, and all climb this fast.
constexpr float kFirstLineDelay = 3.0f;
constexpr float kLineInterval = 2.0f / 3.0f;
constexpr float kRiseSpeed = 30.0f;
/// The last line rests here.
constexpr float kLastLineTop = 290.0f;
/// A line fades in over the band above the bottom edge and out over the band above the top edge.
constexpr float kBottomEdge = 50.0f;
constexpr float kTopEdge = 500.0f;
constexpr float kEdgeBand = 50.0f;
/// The prompt's fade starts this long after the last line set off.
constexpr float kPromptDelay = 10.0f;
constexpr float kFadeVisible = 1.0f;
// Must equal `kFadeTop - kFadeVisible` (1.85 - 1), or the prompt would not end exactly at full
// strength.
constexpr float kFadeSpan = 0.85f;
constexpr float kPromptShown = 0.0001f;
constexpr const char* kPromptKey = "common/hit_mouse_button";
constexpr const char* kPromptFont = "common";
constexpr std::pair<float, float> kPromptOffset{0.0f, 5.0f};

// Heights grow upwards: 75 gives 0.5 on the way in, 100 to 500 gives 1, 525 gives 0.5 on the way
// out, and from 550 on the clamp holds 0.
float LineAlpha(float y)
{
    if (y <= kBottomEdge)
        return 0.0f;
    const float alpha = y <= kTopEdge ? (y - kBottomEdge) / kEdgeBand : 1.0f - (y - kTopEdge) / kEdgeBand;
    return std::clamp(alpha, 0.0f, 1.0f);
}

} // namespace

GUIFinalWindow::GUIFinalWindow(GameTools::DataKeeper& keeper, GUITools::GUIToolManager& tools, GUIGameCursor* cursor)
    : toolManager(tools), gameCursor(cursor)
{
    Nerovane::GUIManager& gui = *Nerovane::GUIManager::Get();
    mainWindow = gui.CreateWindow(nullptr, 0);
    mainWindow->SetLayer(kLayer);
    background = std::make_unique<FinalBackground>(keeper, mainWindow);
    // The text window is a child of the background's front window, so the background has to exist
    // first.
    textWindow = gui.CreateWindow(Nerovane::kWindowShown, {0.0f, 0.0f}, kScreenSize, nullptr, nullptr,
                                  background->GetFrontWindow());
}

GUIFinalWindow::~GUIFinalWindow()
{
    // The background was built on the main window, so it goes while that window still exists.
    background.reset();
    Nerovane::GUIManager& gui = *Nerovane::GUIManager::Get();
    for (Nerovane::GUIWindow* window : {textWindow, mainWindow})
    {
        // Taken out before the delete, so the manager's list keeps no pointer to a dead window.
        gui.GetWindows().Remove(window);
        delete window;
    }
}

void GUIFinalWindow::Show(GameFramework::WindowResultCode code)
{
    GUIFrameworkWindow::Show(code);
    fade = 0.0f;
    running = true;
    leaving = false;
    mainWindow->SetVisible(true);
    background->SetVisible(true, true, kShowFadeSpeed);
    clock = 0.0f;
}

void GUIFinalWindow::Hide()
{
    closed = true;
    running = false;
}

void GUIFinalWindow::Update()
{
    result = 0;
    if (!mainWindow->IsVisible())
        return;
    background->Update();
    const float frameTime = GUITools::FrameDelta();
    clock += frameTime;
    // The call also draws the credits, so it has to run every frame. With 21 entries it returns
    // `clock` - 17 once all have set off, so the prompt's fade starts after 27 seconds.
    if (QueueLines() > kPromptDelay)
        UpdatePrompt(frameTime);
    if (!running)
        return Leave();
    const Nerovane::Controls* controls = Nerovane::Controls::Get();
    // `fade` passes 1 about a second after it starts to rise, so a key pressed earlier does not
    // end the credits.
    if (fade > kFadeVisible && controls != nullptr && controls->AnyKeyPressed())
        result = kFinished;
}

float GUIFinalWindow::QueueLines() const
{
    float rise = clock - kFirstLineDelay;
    for (std::size_t line = 0; line < kCredits.size() && rise > 0.0f; ++line)
    {
        if (kCredits[line].key[0] != '\0')
            QueueLine(line, rise);
        rise -= kLineInterval;
    }
    return rise;
}

void GUIFinalWindow::QueueLine(std::size_t line, float rise) const
{
    const CreditLine& credit = kCredits[line];
    float y = kRiseSpeed * rise;
    if (line + 1 == kCredits.size())
        y = std::min(y, kLastLineTop);
    float alpha = LineAlpha(y);
    // Once hidden, the lines fade with the prompt: a `fade` of 1.425 halves them. Hidden before
    // the prompt's time, `fade` is still 0 and they vanish at once.
    if (!running)
        alpha *= std::clamp((fade - kFadeVisible) / kFadeSpan, 0.0f, 1.0f);
    Nerovane::ColourRGBA colour = credit.heading ? kOrange : kWhite;
    colour.a = alpha;
    textWindow->AddText({0.0f, y}, colour, Nerovane::kAlignCentreX, toolManager.GetFontTool()->FindFont(credit.font),
                        toolManager.GetTextTool()->GetText(credit.key));
}

// Moves `fade` up while running and down after `Hide`, one unit a second, and draws the prompt
// from the part above 1.
void GUIFinalWindow::UpdatePrompt(float frameTime)
{
    fade = std::clamp(fade + (running ? frameTime : -frameTime), 0.0f, kFadeTop);
    const float shown = std::clamp((fade - kFadeVisible) / kFadeSpan, 0.0f, 1.0f);
    if (shown <= kPromptShown)
        return;
    textWindow->AddText(kPromptOffset, Nerovane::ColourRGBA{1.0f, 1.0f, 1.0f, shown}, Nerovane::kAlignCentreX,
                        toolManager.GetFontTool()->FindFont(kPromptFont), toolManager.GetTextTool()->GetText(kPromptKey));
    if (gameCursor != nullptr)
        gameCursor->SetEffectsEnabled(false);
}

void GUIFinalWindow::Leave()
{
    // Waits until the lines and prompt are gone, which is when `fade` drops below 1.
    // `UpdatePrompt` returns early at that value, so it does not switch the cursor effects off
    // again after they are restored here.
    if (!leaving && background->IsVisible() && fade < kFadeVisible)
    {
        leaving = true;
        background->SetVisible(false, true, kHideFadeSpeed);
        if (gameCursor != nullptr)
            gameCursor->SetEffectsEnabled(true);
    }
    // With the main window hidden, `Update` returns early until the next `Show`.
    if (!background->IsVisible())
        mainWindow->SetVisible(false);
}

} // namespace Pastrino
