/// @file
/// The wall clock's hands, bell and debug keys.
#include "game/simulation/Clock.h"

#include "core/Timer.h"
#include "framework/GameAudio.h"
#include "game/simulation/GameData.h"
#include "gui/Console.h"
#include "gui/GUIManager.h"
#include "gui/GUIWindow.h"
#include "input/Controls.h"
#include "render/AnimationControl.h"

#include <algorithm>
#include <memory>

namespace Pastrino
{

namespace
{

// Derives the day's progress from the level timer and shows it on the clock's model. Each update
// lets the debug keys move the timer first, then computes the hands' frame afresh from the timer,
// and last tests for the end of the day. The model's own playback stays stopped, so the hands
// follow every jump of the timer.
constexpr float kDayOverSlack = 0.0001f;
/// "F10" leaves one second of the day.
constexpr float kLastSecond = 1.5f;

/// The debug keys are a cheat: they need the console turned on.
bool CheatsOn()
{
    const Nerovane::Console* console = Nerovane::Console::Get();
    return console != nullptr && console->enabled;
}

} // namespace

Clock::Clock(GameFramework::GameAudio& player, const GameData& data, Nerovane::Timer& timer,
             Nerovane::GUIWindow* parent, float length)
    : audio(player), levelTimer(timer), dayLength(length)
{
    Nerovane::GUIManager& gui = *Nerovane::GUIManager::Get();
    const std::unique_ptr<Nerovane::GUIModel> model = gui.WrapModel(*data.GetModel("room/clock/model"));
    window =
        gui.CreateWindow(Nerovane::kWindowShown, {0.0f, 0.0f}, {1.0f, 1.0f}, model.get(), nullptr, parent);
    window->SetLayer(kLayerOrder);
    hands = window->GetQuad() != nullptr ? window->GetQuad()->GetAnimation() : nullptr;
    if (hands == nullptr)
        return;
    hands->playing = false;
    hands->speed = 0.0f;
    hands->currentRange = -1;
    hands->position = 0.0f;
}

Clock::~Clock()
{
    // Only a window the GUI still held is deleted; one already gone from its list may have been
    // deleted elsewhere.
    Nerovane::GUIManager* gui = Nerovane::GUIManager::Get();
    if (gui != nullptr && gui->GetWindows().Remove(window))
        delete window;
}

float Clock::GetProgress() const
{
    return std::clamp((levelTimer.GetTime() - kDayStart) / dayLength, 0.0f, 1.0f);
}

bool Clock::IsDayOver() const
{
    // The slack lets a progress that rounding leaves just under 1 count as the end.
    return GetProgress() + kDayOverSlack > 1.0f;
}

void Clock::HandleDebugKeys()
{
    if (!CheatsOn() || levelTimer.paused)
        return;
    const Nerovane::Controls& controls = *Nerovane::Controls::Get();
    // The rewind stops at the day's start: at 12.5 s the timer goes to 2.5 s, not to -7.5 s.
    if (controls.IsKeyPressed("F9"))
        levelTimer.SetTime(std::max(kDayStart, levelTimer.GetTime() - kRewind));
    if (controls.IsKeyPressed("F10"))
        levelTimer.SetTime(dayLength + kLastSecond);
}

void Clock::Update()
{
    HandleDebugKeys();
    if (hands != nullptr && hands->frameCount > 0)
    {
        hands->currentRange = -1;
        // With 61 frames, half a day puts the hands at frame 30.
        hands->position = static_cast<float>(hands->frameCount - 1) * GetProgress();
    }
    if (bellRung || !IsDayOver())
        return;
    audio.PlaySound(kBellSound);
    // Stays set, so turning the timer back with "F9" does not make the bell ring twice.
    bellRung = true;
}

} // namespace Pastrino
