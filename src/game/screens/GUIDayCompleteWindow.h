/// @file
/// The day's results: the day number, the food sales, the tips and their
/// total counted up from 0 one after the other with a running cash sound, the
/// service rating as a face and a coloured verdict, and how many of the day's
/// customers were served. It only reads the figures the finished day left in
/// the current profile; its one button answers 13.
#pragma once

#include "framework/GUIFrameworkWindow.h"
#include "game/screens/GUIMenuScreen.h"

#include <cstdint>

namespace Nerovane
{
struct ColourRGBA;
class GUIButton;
} // namespace Nerovane

namespace GameFramework
{
class ProfileManagerBase;
}

namespace Pastrino
{

class Profile;

class GUIDayCompleteWindow : public GUIMenuScreen<GameFramework::GUIFrameworkWindow>
{
public:
    static constexpr const char* kDescription = "window_day_complete";
    static constexpr GameFramework::WindowResultCode kClose = 13;
    /// The looping effect "charge_money".
    static constexpr std::int32_t kCashSound = 6;
    /// Frames of the smile between two faces: rating r shows frame 16 r.
    static constexpr float kFramesPerRating = 16.0f;
    /// Seconds after the show at which each counter starts; each counts for one second.
    static constexpr double kSalesStart = 0.85;
    static constexpr double kTipsStart = 2.1;
    static constexpr double kTotalStart = 3.35;
    /// The elapsed time a click jumps to: every counter at its end.
    static constexpr float kSkippedElapsed = 100000.0f;

    GUIDayCompleteWindow(GUIMenuWindowManager* manager, GameFramework::GameAudio* audio, GameData* tables,
                         GUITools::GUIToolManager* tools, Nerovane::GUIWindow* parent,
                         GameFramework::ProfileManagerBase& profiles);

    using GUIMenuScreen::Show;
    /// The day, the counters at 0, the face, the verdict and the served count, then asks to appear.
    void Show(GameFramework::WindowResultCode code) override;
    void Update() override;

    /// `amount` shown `elapsed` seconds into the show by a counter that starts at `start`: truncated, exact
    /// at its end.
    static std::uint64_t Counted(std::uint64_t amount, double elapsed, double start);
    /// The served count's colour; a day without customers counts as all served.
    static Nerovane::ColourRGBA ServedColour(std::uint32_t served, std::uint32_t customers);

    float GetElapsed() const { return elapsed; }

private:
    const Profile* CurrentProfile() const;
    void ShowRating(std::int32_t rating);
    void ShowServed(const Profile& profile);
    void ShowCounters(const Profile& profile);
    void UpdateCashSound();

    GameFramework::ProfileManagerBase& profileManager;
    GUITools::GUITextControl* salesText = nullptr;
    GUITools::GUITextControl* tipsText = nullptr;
    GUITools::GUITextControl* totalText = nullptr;
    GUITools::GUIWindowControl* smile = nullptr;
    GUITools::GUITextControl* serviceText = nullptr;
    GUITools::GUITextControl* servedText = nullptr;
    Nerovane::GUIButton* button = nullptr;
    float elapsed = 0.0f;
};

} // namespace Pastrino
