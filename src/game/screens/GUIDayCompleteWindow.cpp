/// @file
/// The day's results.
#include "game/screens/GUIDayCompleteWindow.h"

#include "framework/GameAudio.h"
#include "framework/ProfileManagerBase.h"
#include "game/simulation/FrameClock.h"
#include "game/simulation/Profile.h"
#include "gui/GUIButton.h"
#include "gui/GUIModel.h"
#include "gui/GUIWindow.h"
#include "render/AnimationControl.h"
#include "render/RenderSystem.h"
#include "tools/GUIButtonControl.h"
#include "tools/GUITextControl.h"
#include "tools/GUIWindowControl.h"

#include <algorithm>
#include <array>
#include <string>

namespace Pastrino
{
namespace
{

constexpr Nerovane::ColourRGBA kGreen{0.1137f, 0.7882f, 0.1294f, 1.0f};
// The red channel above 1 is the verdict colour as designed; the engine clamps it when it packs a colour.
constexpr Nerovane::ColourRGBA kOrange{1.2233f, 0.8078f, 0.0f, 1.0f};
constexpr Nerovane::ColourRGBA kRed{0.9137f, 0.0f, 0.0f, 1.0f};
/// The verdict colour of each rating.
constexpr std::array<Nerovane::ColourRGBA, 4> kRatingColours{kGreen, kOrange, kRed, kRed};
/// Seconds each counter runs, and so the cash sound with it.
constexpr double kCountTime = 1.0;

void ShowMoney(GUITools::GUITextControl* text, std::uint64_t amount)
{
    if (text != nullptr)
        text->SetVariable(L"MONEY", std::to_wstring(amount));
}

} // namespace

GUIDayCompleteWindow::GUIDayCompleteWindow(GUIMenuWindowManager* manager, GameFramework::GameAudio* audio,
                                           GameData* tables, GUITools::GUIToolManager* tools,
                                           Nerovane::GUIWindow* parent, GameFramework::ProfileManagerBase& profiles)
    : GUIMenuScreen(kDescription, manager, audio, tables, tools, parent), profileManager(profiles)
{
    // A lookup can come back null, so the methods below test each of these pointers before using
    // it.
    salesText = GetTextControl(name + "/window/food_sales");
    tipsText = GetTextControl(name + "/window/tips");
    totalText = GetTextControl(name + "/window/total_sales");
    smile = GetWindowControl(name + "/window/smile");
    serviceText = GetTextControl(name + "/window/service");
    servedText = GetTextControl(name + "/window/customers_served");
    if (GUITools::GUIButtonControl* control = GetButtonControl(name + "/window/button_0"))
        button = control->GetButton();
}

// With an amount of 250 and a start of 2.1, the counter shows 0 up to 2.1 s, 125 at 2.6 s and 250
// from 3.1 s on.
std::uint64_t GUIDayCompleteWindow::Counted(std::uint64_t amount, double elapsedTime, double start)
{
    // The seconds since the start serve directly as the fraction, which holds only because
    // kCountTime is 1; any other length would need a division by it.
    const double share = std::clamp(elapsedTime - start, 0.0, kCountTime);
    // In doubles: every 32-bit sum and the total of two of them are exact, so the end shows the amount itself.
    return static_cast<std::uint64_t>(static_cast<double>(amount) * share);
}

Nerovane::ColourRGBA GUIDayCompleteWindow::ServedColour(std::uint32_t served, std::uint32_t customers)
{
    // A day nobody came to was not a failure of service: the rating for it is the best one, and so is this.
    if (customers == 0)
        return kGreen;
    // Both bounds are exclusive. 99 of 100 lands on the first bound and is orange, so with up to
    // 100 customers green means that everyone was served; 3 of 5 lands on the second bound and is
    // red.
    const float share = static_cast<float>(served) / static_cast<float>(customers);
    if (share > 0.99f)
        return kGreen;
    if (share > 0.6f)
        return kOrange;
    return kRed;
}

const Profile* GUIDayCompleteWindow::CurrentProfile() const
{
    // The cast is unchecked: the manager's profiles must be objects of the game's own Profile
    // class. A null current profile stays null, and the callers test for it.
    return static_cast<const Profile*>(profileManager.GetCurrent());
}

// Fills in everything that stays fixed during the show and resets the clock; the running counters
// are left to Update. Without a current profile the texts keep their old content, but the window
// still appears.
void GUIDayCompleteWindow::Show(GameFramework::WindowResultCode code)
{
    GUIFrameworkWindow::Show(code);
    elapsed = 0.0f;
    if (const Profile* profile = CurrentProfile())
    {
        if (GUITools::GUITextControl* title = GetTitleControl())
            title->SetVariable(L"DAY", std::to_wstring(profile->GetDays()));
        // Clears the sums of an earlier show, which would otherwise stand there until the first
        // Update writes the counters.
        for (GUITools::GUITextControl* text : {salesText, tipsText, totalText})
            ShowMoney(text, 0);
        ShowRating(profile->GetDayAverage());
        ShowServed(*profile);
    }
    // Asked for last, so the texts, face and colours already belong to the new day when the window
    // appears.
    GUIMenuWindow::Show(true);
}

// A rating outside 0 to 3 changes nothing, which also keeps the colour table index in range.
// Rating 2 puts the smile on frame 32, shows the text "day_complete/service_2" and colours it red.
void GUIDayCompleteWindow::ShowRating(std::int32_t rating)
{
    if (rating < 0 || rating >= static_cast<std::int32_t>(kRatingColours.size()))
        return;
    if (smile != nullptr)
        if (Nerovane::GUIModel* model = smile->GetWindow()->GetQuad())
            if (Nerovane::AnimationControl* animation = model->GetAnimation())
            {
                // Held on the face: the range of every frame, never played.
                animation->currentRange = -1;
                animation->playing = false;
                model->SetAnimationPosition(kFramesPerRating * static_cast<float>(rating));
            }
    if (serviceText != nullptr)
    {
        serviceText->SetText("day_complete/service_" + std::to_string(rating));
        serviceText->SetColor(kRatingColours[static_cast<std::size_t>(rating)]);
    }
}

void GUIDayCompleteWindow::ShowServed(const Profile& profile)
{
    if (servedText == nullptr)
        return;
    servedText->SetVariable(L"SERVED", std::to_wstring(profile.GetDayServed()));
    servedText->SetVariable(L"TOTAL", std::to_wstring(profile.GetDayCustomers()));
    servedText->SetColor(ServedColour(profile.GetDayServed(), profile.GetDayCustomers()));
}

void GUIDayCompleteWindow::Update()
{
    GUIMenuScreen::Update();
    if (!IsVisible())
        return;
    // The clock moves only while the window is visible, so the counters do not run ahead of a
    // window that is not yet shown.
    elapsed += FrameTime();
    if (button != nullptr && button->IsClicked())
    {
        result = kClose;
        // Done before the counters and the sound are updated below, so the same pass already shows
        // the full amounts and, as no counter is running any more, stops the cash sound.
        elapsed = kSkippedElapsed;
    }
    if (const Profile* profile = CurrentProfile())
        ShowCounters(*profile);
    UpdateCashSound();
}

void GUIDayCompleteWindow::ShowCounters(const Profile& profile)
{
    // Held in 64 bits before they are added, so the total of two large 32-bit sums cannot wrap
    // around.
    const std::uint64_t sales = profile.GetDaySales();
    const std::uint64_t tips = profile.GetDayTips();
    ShowMoney(salesText, Counted(sales, elapsed, kSalesStart));
    ShowMoney(tipsText, Counted(tips, elapsed, kTipsStart));
    // The total is counted up from its own sum rather than from the two shown numbers, so it stays
    // at 0 until its own start.
    ShowMoney(totalText, Counted(sales + tips, elapsed, kTotalStart));
}

// Matches the sound to the counters on every visible pass. It should be heard between 0.85 and
// 1.85 s, 2.1 and 3.1 s, and 3.35 and 4.35 s, with silence in the gaps of 0.25 s.
void GUIDayCompleteWindow::UpdateCashSound()
{
    if (audioPlayer == nullptr)
        return;
    const double time = elapsed;
    const bool counting = std::ranges::any_of(std::array{kSalesStart, kTipsStart, kTotalStart}, [time](double start)
                                              { return time > start && time < start + kCountTime; });
    // The player is asked for the real state, so a sound that already runs is not started again
    // each frame and one that is silent is not stopped again.
    const bool playing = audioPlayer->GetSoundState(kCashSound) == Nerovane::SoundState::Playing;
    if (counting && !playing)
        audioPlayer->PlaySound(kCashSound);
    else if (!counting && playing)
        audioPlayer->StopSound(kCashSound);
}

} // namespace Pastrino
