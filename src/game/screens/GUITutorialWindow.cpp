/// @file
/// The hint overlay.
#include "game/screens/GUITutorialWindow.h"

#include "core/TimerManager.h"
#include "framework/GameAudio.h"
#include "framework/Tutorial.h"
#include "game/screens/GUIParticlesEffect.h"
#include "game/screens/GUITurnedQuad.h"
#include "gui/GUIManager.h"
#include "gui/GUIModel.h"
#include "gui/GUIWindow.h"
#include "render/AnimationControl.h"
#include "render/ParticleSystem.h"
#include "render/RenderLog.h"
#include "tools/GUITextControl.h"
#include "tools/GUIWindowControl.h"

#include <cmath>
#include <string>

namespace Pastrino
{

namespace
{

using Point = std::array<float, 2>;

/// What one step shows; the arrow, when it shows, comes with the left-button icon.
struct StepLayout
{
    // One text key, or several joined with a plus sign.
    const char* text;
    Point textWindow;
    bool arrow;
    Point arrowAt;
    Point leftIcon;
    float angle;
    bool mouse;
    bool rightIcon;
    /// A step without an offset keeps the one it finds.
    bool setsOffset;
    Point offset;
};

// The empty arrow and icon places are never read, because `ApplyStep` looks at them only when
// `arrow` is set.
constexpr StepLayout Text(const char* text, Point textWindow)
{
    return {text, textWindow, false, {}, {}, 0.0f, false, false, false, {}};
}
// Gives the places of the arrow and the left-button icon together, as `ApplyStep` switches both on
// as a pair.
constexpr StepLayout Arrow(const char* text, Point textWindow, Point arrowAt, Point leftIcon, float angle)
{
    return {text, textWindow, true, arrowAt, leftIcon, angle, false, false, false, {}};
}
// Takes the layout by value and returns the changed copy, so it can wrap any of the other builders
// inside the constant table.
constexpr StepLayout WithOffset(StepLayout layout, Point offset)
{
    layout.setsOffset = true;
    layout.offset = offset;
    return layout;
}
// The mouse picture in the text window always comes with this; the small right-button icon only
// when asked for.
constexpr StepLayout WithMouse(StepLayout layout, bool rightIcon)
{
    layout.mouse = true;
    layout.rightIcon = rightIcon;
    return layout;
}

// clang-format off
constexpr std::array<StepLayout, GUITutorialWindow::kStepCount> kSteps{{
    Text("tutorial/introduction+tutorial/hit_mouse_button_begin+common/hit_mouse_button+tutorial/hit_mouse_button_end", {200, 210}),
    Arrow("tutorial/cracker_0", {431, 326}, {457, 368}, {335, 201}, 3.65f),
    Arrow("tutorial/jelly", {388, 348}, {391, 440}, {269, 273}, 3.65f),
    Arrow("tutorial/cracker_1", {420, 325}, {393, 367}, {273, 200}, 3.65f),
    Arrow("tutorial/deliver_simple", {230, 230}, {236, 250}, {116, 68}, 3.65f),
    WithOffset(WithMouse(Text("tutorial/deliver_right_click", {418, 323}), false), {3, -46}),
    Arrow("tutorial/make_cake", {388, 348}, {391, 440}, {269, 273}, 3.65f),
    Arrow("tutorial/dustbin", {40, 283}, {335, 221}, {514, 147}, 5.8f),
    Text("tutorial/serve_customers+tutorial/hit_mouse_button_begin+common/hit_mouse_button+tutorial/hit_mouse_button_end", {200, 210}),
    Text("tutorial/coffee+tutorial/hit_mouse_button_begin+common/hit_mouse_button+tutorial/hit_mouse_button_end", {200, 210}),
    Arrow("tutorial/coffee_cup_get_0", {104, 355}, {709, 298}, {600, 356}, 8.35f),
    Arrow("tutorial/coffee_cup_put_0", {101, 202}, {392, 346}, {508, 405}, 6.7f),
    WithOffset(Arrow("tutorial/coffee_done_0", {101, 202}, {392, 346}, {508, 405}, 6.7f), {-8, -39}),
    Arrow("tutorial/coffee_cup_get_1", {104, 355}, {664, 298}, {555, 356}, 8.35f),
    Arrow("tutorial/coffee_cup_put_1", {101, 202}, {392, 346}, {508, 405}, 6.7f),
    Arrow("tutorial/coffee_cup_get_2", {104, 355}, {619, 298}, {510, 356}, 8.35f),
    Arrow("tutorial/coffee_cup_put_2", {101, 202}, {392, 346}, {508, 405}, 6.7f),
    WithOffset(WithMouse(Text("tutorial/coffee_deliver_0", {92, 356}), true), {-8, -39}),
    Arrow("tutorial/coffee_get", {101, 202}, {392, 346}, {508, 405}, 6.7f),
    Arrow("tutorial/coffee_put", {440, 175}, {664, 427}, {448, 405}, 8.8f),
    WithOffset(WithMouse(Text("tutorial/coffee_deliver_1", {92, 356}), true), {508, 405}),
    Text("tutorial/coffee_finish+tutorial/hit_mouse_button_begin+common/hit_mouse_button+tutorial/hit_mouse_button_end", {200, 210}),
}};
// clang-format on

Point CursorPosition()
{
    const float* pointer = Nerovane::GUIManager::Get()->GetInputCursor().position;
    return {pointer[0], pointer[1]};
}

} // namespace

// Controls are looked up once by path and kept as plain pointers. A control the description lacks
// is null, and the methods below check for that before they use one. The keeper is dereferenced
// for the sparkles and must not be null.
GUITutorialWindow::GUITutorialWindow(GameFramework::Tutorial& state, GameFramework::GameAudio* audio,
                                     GameTools::DataKeeper* keeper, GUITools::GUIToolManager* tools,
                                     Nerovane::GUIWindow* parent)
    : GUITutorialWindowBase(state), GUIWindowBase(keeper, tools, parent, kDescription), audioPlayer(audio)
{
    arrow = FindWindow("/arrow");
    textWindow = FindWindow("/window");
    text = GetTextControl(name + "/window/text");
    mouse = FindWindow("/window/mouse");
    leftIcon = FindWindow("/mouse_left_small");
    rightIcon = FindWindow("/mouse_right_small");
    if (arrow != nullptr)
    {
        // Set to loop and started here once; showing a hint later does not start it again.
        Nerovane::GUIWindow& arrowWindow = *arrow->GetWindow();
        if (Nerovane::GUIModel* model = arrowWindow.GetQuad();
            model != nullptr && model->GetAnimation() != nullptr)
        {
            model->GetAnimation()->repeat = true;
            model->GetAnimation()->Restart();
        }
        // The arrow's model loops on its own, and its world matrix is this window's (rotated) placement.
        arrow->TakeBodyAnimation();
        // `PlaceTurnedQuad` requires this to be off, since `PlaceArrow` writes the quad's matrix
        // itself in each visible update.
        arrowWindow.quadFollowsWindow = false;
    }
    // Over the arrow.
    if (textWindow != nullptr)
        textWindow->GetWindow()->SetLayer(textWindow->GetWindow()->GetOrder());
    // The sparkles hang below the mouse picture's window, or below the whole overlay when there is
    // no mouse picture.
    const Nerovane::GUIWindow& sparkleParent = mouse != nullptr ? *mouse->GetWindow() : *ownWindow;
    hintEffect = std::make_unique<GUIParticlesEffect>(TextWindowPosition(), *keeper, "ui/tutorial_hint",
                                                      "tutorial_hint", kHintAnimationSpeed, sparkleParent,
                                                      kHintDepthOffset);
}

// Defined here because the header only declares `GUIParticlesEffect`, and the `unique_ptr` needs
// the complete type to delete it.
GUITutorialWindow::~GUITutorialWindow() = default;

GUITools::GUIWindowControl* GUITutorialWindow::FindWindow(const char* part) const
{
    return GetWindowControl(name + part);
}

// Where the sparkles go; the origin when there is no text window.
std::array<float, 2> GUITutorialWindow::TextWindowPosition() const
{
    return textWindow != nullptr ? textWindow->position : Point{0.0f, 0.0f};
}

// Skips null, so callers can pass any of the looked-up controls without a check of their own.
void GUITutorialWindow::Enable(const GUITools::GUIWindowControl* control, bool enable)
{
    if (control != nullptr)
        EnableControl(control->GetPath(), enable);
}

// Clears what the last step left, lays out the new step, then places the sparkles and puts the
// window on screen. The sparkles come after `ApplyStep` because they take their place from the
// text window it moves.
void GUITutorialWindow::Show(GameFramework::WindowResultCode code)
{
    GUITutorialWindowBase::Show(code);
    timer = 0.0f;
    // `Update` plays the sound at the first update that finds the window visible, so each call
    // here gives at most one.
    soundPending = true;
    // `ApplyStep` switches the arrow and the left icon on but never off, so without this a
    // text-only step would keep the arrow of the step before it.
    for (const GUITools::GUIWindowControl* control : {arrow, mouse, leftIcon, rightIcon})
        Enable(control, false);
    arrowAngle = 0.0f;
    ApplyStep(tutorial.step);
    hintEffect->position = TextWindowPosition();
    hintEffect->Restart();
    GUIWindowBase::Show(true);
}

void GUITutorialWindow::ApplyStep(std::uint32_t step)
{
    // Steps count from 1: step 8 reads `kSteps[7]`, the dustbin hint. Zero and anything above 22
    // must stop here, before they index outside the table.
    if (step < 1 || step > kStepCount)
        Nerovane::RenderLog::Fatal("Unknown tutorial (" + std::to_string(step) + ")");
    const StepLayout& layout = kSteps[step - 1];
    if (textWindow != nullptr)
        textWindow->position = layout.textWindow;
    // There is no branch for a step without an arrow; `Show` has already disabled both controls
    // and reset the angle.
    if (layout.arrow)
    {
        Enable(arrow, true);
        Enable(leftIcon, true);
        if (arrow != nullptr)
            arrow->position = layout.arrowAt;
        if (leftIcon != nullptr)
            leftIcon->position = layout.leftIcon;
        arrowAngle = layout.angle;
    }
    Enable(mouse, layout.mouse);
    // Among the steps only 18 and 21 ask for the icon here. In the others `UpdateRightIcon`
    // enables it when the step flag calls for it.
    Enable(rightIcon, layout.rightIcon);
    // An offset outlives its step: the {3, -46} of step 6 stays in force through step 12, until
    // step 13 sets {-8, -39}.
    if (layout.setsOffset)
        rightIconOffset = layout.offset;
    if (text != nullptr)
        text->SetText(layout.text);
}

void GUITutorialWindow::Hide()
{
    GUITutorialWindowBase::Hide();
    // An arrow that is still showing stays enabled while the window goes; the next `Show` disables
    // it before it lays out its step.
    if (!ArrowShowing())
    {
        Enable(arrow, false);
        Enable(leftIcon, false);
    }
    GUIWindowBase::Show(false);
    // Stops the systems directly, because `Update` no longer reaches the effect once the window is
    // invisible.
    for (Nerovane::ParticleSystem* system : hintEffect->GetParticleSystems())
        system->playing = false;
}

// False also when there is no arrow, so `HideArrowByFlag` can use the pointer after this test.
bool GUITutorialWindow::ArrowShowing() const
{
    return arrow != nullptr && arrow->IsShown();
}

void GUITutorialWindow::Update()
{
    // Both bases run first and are named in full, since each has an `Update` of its own. Nothing
    // below runs until the window is visible, so a pending sound waits too.
    GUITutorialWindowBase::Update();
    GUIWindowBase::Update();
    if (!GUIWindowBase::IsVisible())
        return;
    hintEffect->Update();
    if (soundPending)
    {
        // Cleared before the audio test, so the request is used up even without an audio player.
        soundPending = false;
        if (audioPlayer != nullptr)
            audioPlayer->PlaySound(kHintSound);
    }
    // Counts only the frames in which the window is visible since the last `Show`.
    timer += Nerovane::TimerManager::Get()->frameTime;
    // Placed after the window base's update, and before `HideArrowByFlag` may send the arrow away
    // in the same frame.
    PlaceArrow();
    UpdateRightIcon();
    HideArrowByFlag();
}

void GUITutorialWindow::PlaceArrow()
{
    if (arrow != nullptr)
        PlaceTurnedQuad(*arrow->GetWindow(), arrowAngle);
}

// Steps 18 and 21 fix where the icon goes and ignore the flag. In every other step the flag
// decides whether it shows, and it goes with the cursor.
void GUITutorialWindow::UpdateRightIcon()
{
    if (rightIcon == nullptr)
        return;
    const Point cursor = CursorPosition();
    // A cursor at (300, 200) with the offset {3, -46} puts the icon at (303, 154).
    const Point followed{cursor[0] + rightIconOffset[0], cursor[1] + rightIconOffset[1]};
    if (tutorial.step == kFollowingIconStep)
    {
        rightIcon->position = followed;
        return;
    }
    // Here the offset is itself the place, so step 21 puts the icon at (508, 405) wherever the
    // cursor is.
    if (tutorial.step == kPlacedIconStep)
    {
        rightIcon->position = rightIconOffset;
        return;
    }
    const bool wanted = (tutorial.stepFlags & kRightIconFlag) != 0;
    if (wanted)
    {
        // `Show` disabled the icon, so it has to be enabled before it can be shown. Both tests
        // keep a flag that stays set from repeating the calls every frame.
        if (!IsControlEnabled(rightIcon->GetPath()))
            Enable(rightIcon, true);
        if (!rightIcon->IsShown())
            rightIcon->Show(true, true);
    }
    else if (IsControlEnabled(rightIcon->GetPath()) && rightIcon->IsShown())
        rightIcon->Show(false, true);
    // Moved whether or not the flag is set, so the icon is already beside the cursor when the flag
    // comes on.
    rightIcon->position = followed;
}

// Works one way: clearing the flag does not bring the arrow back, only a new `Show` of a step with
// an arrow does. The left icon goes with the arrow and is not tested by itself.
void GUITutorialWindow::HideArrowByFlag()
{
    if ((tutorial.stepFlags & kHideArrowFlag) == 0 || !ArrowShowing())
        return;
    arrow->Show(false, true);
    if (leftIcon != nullptr)
        leftIcon->Show(false, true);
}

} // namespace Pastrino
