/// @file
/// The hub between days.
#include "game/screens/GUIStartGameLogicWindow.h"

#include "core/StringUtils.h"
#include "framework/GameAudio.h"
#include "framework/ProfileManagerBase.h"
#include "game/screens/GUICharacterWindow.h"
#include "game/screens/GUIEffectSystem.h"
#include "game/screens/GUIParticlesEffect.h"
#include "game/screens/GUITextBalloonWindow.h"
#include "game/screens/GUITurnedQuad.h"
#include "game/simulation/FrameClock.h"
#include "game/simulation/GameData.h"
#include "game/simulation/Profile.h"
#include "gui/Console.h"
#include "gui/GUIButton.h"
#include "gui/GUIManager.h"
#include "gui/GUIModel.h"
#include "gui/GUIWindow.h"
#include "input/Controls.h"
#include "render/AnimationControl.h"
#include "render/Model.h"
#include "render/ParticleSystem.h"
#include "render/RenderSystem.h"
#include "tools/GUIButtonControl.h"
#include "tools/GUITextControl.h"
#include "tools/GUITextTool.h"
#include "tools/GUIToScene.h"
#include "tools/GUIToolManager.h"
#include "tools/GUIWindowControl.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace Pastrino
{

namespace
{

// Runs the hub: it draws the profile's machines, money, qualification and mood, animates what the
// last screen changed, and plays the story beats that lock or open the buttons. Show picks
// animations by the screen it was opened from, draws once, then lets Decide choose a balloon, a
// dialogue or the girl's wish from the profile's flags. Update then advances animations, dialogue
// and buttons in a fixed order. The Animation records are shared: Decide reads their changed
// marks, so it must follow StartAnimations, and the draw methods may move a value to the boundary
// it has just crossed.
constexpr double kMargin = 0.0001;
/// Model flags of the menu part's panel: drawn from its back after the meeting scene, else from the front.
constexpr std::uint32_t kCullClockwise = 0x2000;
constexpr std::uint32_t kTwoSided = 0x4000;
constexpr std::uint32_t kCullCounterClockwise = 0x400000;
/// The café counts one machine a second after this wait.
constexpr float kCafeDelay = 1.0f;
// A burst holds its animation's main clock still for this many seconds.
constexpr float kBurstTime = 1.0f;
// Speeds from here on are shares of the whole change per second, whatever its size: money waits 1
// second and then takes 1 / 0.6666667, about 1.5 seconds, for 10 coins or 10000.
constexpr float kMoneyDelay = 1.0f;
constexpr float kMoneySpeed = 0.6666667f;
// The same rule gives the qualification half a second of waiting and 1 / 0.5 = 2 seconds of
// movement, not counting time spent in bursts.
constexpr float kQualificationDelay = 0.5f;
constexpr float kQualificationSpeed = 0.5f;
constexpr float kMoodDelay = 0.75f;
constexpr float kMoodSpeed = 0.6666667f;
/// Balloon delays: the standing ones and a dialogue's first line, its later lines, the girl's wish.
constexpr float kStandingDelay = 1.5f;
constexpr float kFirstLineDelay = 1.5f;
constexpr float kLineDelay = 0.1f;
constexpr float kWishDelay = 1.2f;
// Listed by balloon index. TellLine takes the next index for a longer line, so the two balloons of
// one speaker must stay side by side.
constexpr std::uint32_t kBalloonKinds[] = {GUITextBalloonWindow::kRightSmall, GUITextBalloonWindow::kRightBig,
                                           GUITextBalloonWindow::kLeftSmall,
                                           GUITextBalloonWindow::kLeftSmall};

/// Where the arrow stands and how it is turned, by target 1..5.
struct ArrowPlace
{
    std::array<float, 2> position;
    float angle;
};
// Indexed by arrowTarget - 1, so the order has to match the arrow constants: target 1 takes entry
// 0 and target 5 the last one.
constexpr std::array<ArrowPlace, 5> kArrowPlaces{{{{191.0f, 355.0f}, 5.75f},
                                                  {{191.0f, 234.0f}, 5.75f},
                                                  {{191.0f, 134.0f}, 5.75f},
                                                  {{558.0f, 119.0f}, 9.95f},
                                                  {{558.0f, 147.0f}, 9.95f}}};

/// The building status's colour by mood band.
constexpr std::array<Nerovane::ColourRGBA, 5> kBandColours{{{1.0f, 0.0f, 0.0f, 1.0f},
                                                            {1.0f, 127.0f / 255.0f, 0.0f, 1.0f},
                                                            {1.0f, 1.0f, 0.0f, 1.0f},
                                                            {127.0f / 255.0f, 1.0f, 0.0f, 1.0f},
                                                            {0.0f, 1.0f, 0.0f, 1.0f}}};

double Clamp01(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

// Does not limit the fraction. Callers clamp it to 0..1 first, or a late frame would carry the
// amount past its end.
double Lerp(double start, double end, double fraction)
{
    return start + (end - start) * fraction;
}

/// Non-negative whole amounts shown as unsigned integers.
std::wstring Whole(double value)
{
    // The maximum with 0 comes before the cast because converting a negative double such as -3.0
    // to an unsigned type is undefined. The cast drops the fraction, so 12.9 is shown as 12.
    return std::to_wstring(static_cast<std::uint64_t>(std::max(value, 0.0)));
}

/// A cheat key's change: nothing when a subtraction would go below 0; an addition stops at the largest amount
/// a profile holds instead of wrapping round to a small one.
std::optional<std::uint32_t> Stepped(std::uint32_t value, std::uint32_t step, bool subtract)
{
    // With a step of 100, subtracting from 50 gives nothing, while subtracting from 100 gives 0.
    if (subtract)
        return value >= step ? std::optional(value - step) : std::nullopt;
    // The step is cut to the room left: 30 below the largest value, a step of 100 adds just 30.
    return value + std::min(step, std::numeric_limits<std::uint32_t>::max() - value);
}

/// The clock runs, or the burst's clock while a burst shows; a burst ends after its time.
void Advance(GUIStartGameLogicWindow::Animation& animation, float frameTime)
{
    // The main clock stands still during a burst, also in the frame that ends it, so the animated
    // value resumes where the burst caught it.
    if (!animation.burst)
    {
        animation.clock += frameTime;
        return;
    }
    animation.burstClock += frameTime;
    animation.burst = animation.burstClock < kBurstTime;
}

std::string Path(const std::string& stem, std::size_t index)
{
    return stem + std::to_string(index);
}

} // namespace

// The order matters. Button controls are looked up before the hints that take their screen
// positions, and the layer window exists before Hint, CreateBurst and CreateStory use it. Lookups
// are stored as they come, and later code tests the control pointers for null before using them.
GUIStartGameLogicWindow::GUIStartGameLogicWindow(Nerovane::GUIWindow* parent, GameFramework::GameAudio* audio,
                                                 int windowArgument,
                                                 GameFramework::ProfileManagerBase& profiles,
                                                 GameData* dataKeeper, GUITools::GUIToolManager* tools,
                                                 GUIMenuWindowManager* windows)
    : GUIMenuScreen(kDescription, windows, audio, dataKeeper, tools, parent), argument(windowArgument),
      profileManager(profiles)
{
    backButton = GUIMenuButton(*this, name + "/window/back", false);
    playButton = GUIMenuButton(*this, name + "/window/play", false);
    buildButton = GUIMenuButton(*this, name + "/window/button_1", false);
    upgradeButton = GUIMenuButton(*this, name + "/window/button_0", false);
    buildTitle = Text("/window/button_1/title");
    moneyText = Text("/window/money/text");
    moodArea = Window("/window/mood_progress");
    moodText = Text("/window/mood_progress/text");
    buildingStatus = Text("/window/building_status");
    qualificationArea = Window("/window/experience_progress");
    qualificationText = Text("/window/experience_progress/text");
    qualificationMaximum = Text("/window/experience_max");
    arrow = Window("/arrow");

    Nerovane::GUIManager& gui = *Nerovane::GUIManager::Get();
    layerWindow = gui.CreateWindow(parent, 1);
    layerWindow->SetLayer(kLayerOrder);
    CreateCafeClasses();
    CreateQualification();
    moodGoodHint = Hint(moodArea, "ui/progress_mood_good_hint", "progress_mood_good_hint", 6.0f);
    moodBadHint = Hint(moodArea, "ui/progress_mood_bad_hint", "progress_mood_bad_hint", 6.0f);
    moodBar = TakeBar("/window/mood_progress/progress");
    qualificationBar = TakeBar("/window/experience_progress/progress");
    CreateStory();
    playHint = Hint(playButton.GetControl(), "ui/button_hint_play", "button_hint", 6.0f);
    upgradeHint = Hint(upgradeButton.GetControl(), "ui/button_hint_upgrade", "button_hint", 8.0f);
    buildHint = Hint(buildButton.GetControl(), "ui/button_hint_build", "button_hint", 8.0f);
    CreateArrow();
    // Effects start emitting when made; here they wait until the hub starts them.
    StopHints();
}

// Balloons, characters and hints were built on the layer window, so they are released before it is
// deleted. The two bursts are raw pointers owned here and need their own deletion call.
GUIStartGameLogicWindow::~GUIStartGameLogicWindow()
{
    Nerovane::GUIManager* gui = Nerovane::GUIManager::Get();
    for (auto& balloon : balloons)
        balloon.reset();
    owner.reset();
    girl.reset();
    for (auto& hint : cafeHints)
        hint.reset();
    for (auto* hint : {&qualificationHint, &moodGoodHint, &moodBadHint, &playHint, &upgradeHint, &buildHint})
        hint->reset();
    DeleteGUIEffectSystem(cafeBurst);
    DeleteGUIEffectSystem(qualificationBurst);
    // Deleted just when the manager still exists and Remove succeeds, so a layer window that has
    // already left the manager's list is not touched again.
    if (gui != nullptr && gui->GetWindows().Remove(layerWindow))
        delete layerWindow;
}

GUITools::GUIWindowControl* GUIStartGameLogicWindow::Window(const std::string& path) const
{
    return GetWindowControl(name + path);
}

GUITools::GUITextControl* GUIStartGameLogicWindow::Text(const std::string& path) const
{
    return GetTextControl(name + path);
}

// Places the effect where the control stands at the moment of the call. A missing control puts it
// at 0, 0 instead of giving no effect, so the stored hint pointers are non-null after construction
// and the code that starts and stops hints does not test them.
std::unique_ptr<GUIParticlesEffect> GUIStartGameLogicWindow::Hint(const GUITools::GUIControl* control,
                                                                  const std::string& model,
                                                                  const std::string& effect,
                                                                  float speed) const
{
    std::array<float, 2> position{0.0f, 0.0f};
    if (control != nullptr)
    {
        const auto [x, y] = control->GetWindow()->GetScreenPosition();
        position = {x, y};
    }
    return std::make_unique<GUIParticlesEffect>(position, *gameData, model, effect, speed, *layerWindow,
                                                kEffectDepthOffset);
}

// Turns a control's quad into a gauge whose frame ShowBarFraction sets later. Null comes back for
// a missing control, and that method then does nothing with it.
GUITools::GUIWindowControl* GUIStartGameLogicWindow::TakeBar(const std::string& path) const
{
    GUITools::GUIWindowControl* bar = Window(path);
    if (bar == nullptr)
        return nullptr;
    if (Nerovane::GUIModel* model = bar->GetWindow()->GetQuad())
        if (Nerovane::AnimationControl* animation = model->GetAnimation())
        {
            // Held on the frame of its fraction, never played.
            animation->currentRange = -1;
            animation->playing = false;
            animation->position = 0.0f;
        }
    bar->TakeBodyAnimation();
    return bar;
}

// Stopped and set not to loop, so the effect waits for StartBurst and then runs once. The caller
// owns the result and must hand it to DeleteGUIEffectSystem.
Nerovane::ParticleSystem* GUIStartGameLogicWindow::CreateBurst(const std::string& effect) const
{
    Nerovane::ParticleSystem* burst =
        CreateGUIEffectSystem(*gameData, effect, layerWindow->GetZ() - kEffectDepthOffset);
    burst->playing = false;
    burst->looping = false;
    return burst;
}

// Adds the offset stored in the named model to the control's position, then converts the sum from
// GUI to scene coordinates. A control at 100, 200 with a model offset of 10, 5 puts the burst at
// 110, 205 before the conversion. Without the model the control's own position is used.
void GUIStartGameLogicWindow::StartBurst(Nerovane::ParticleSystem* burst, const GUITools::GUIControl* at,
                                         const std::string& model) const
{
    if (burst == nullptr || at == nullptr)
        return;
    auto [x, y] = at->GetWindow()->GetScreenPosition();
    if (const Nerovane::Model* source = gameData->GetModel(model))
    {
        x += source->worldMatrix.At(0, 3);
        y += source->worldMatrix.At(1, 3);
    }
    burst->position = GameTools::GUIToScene(x, y);
    burst->Restart();
}

void GUIStartGameLogicWindow::CreateCafeClasses()
{
    for (std::size_t c = 0; c < kCafeClasses; ++c)
    {
        const std::string area = Path("/window/cafe_", c);
        cafeAreas[c] = Window(area);
        cafeBars[c] = TakeBar(area + "/progress");
        cafeFull[c] = Window(area + "/full");
        cafeHints[c] = Hint(cafeAreas[c], "ui/cafe_hint", "cafe_hint", 10.0f);
    }
    // One burst serves every class: StartBurst moves it to the area that has just been filled.
    cafeBurst = CreateBurst("ui/cafe_effect");
}

void GUIStartGameLogicWindow::CreateQualification()
{
    for (std::size_t i = 0; i < kStars; ++i)
    {
        const std::string star = Path("/window/star_experience_", i);
        stars[i] = Window(star);
        fullStars[i] = Window(star + "/full");
        // The empty star shows its first frame, the full one its second (models of two frames).
        for (auto [control, frame] : {std::pair{stars[i], 0.0f}, std::pair{fullStars[i], 1.0f}})
            if (control != nullptr)
                if (Nerovane::GUIModel* model = control->GetWindow()->GetQuad();
                    model != nullptr && model->GetAnimation() != nullptr)
                {
                    // Stopped before the frame is set, so playback does not carry the star on to
                    // the other frame.
                    model->GetAnimation()->playing = false;
                    model->SetAnimationPosition(frame);
                }
    }
    qualificationHint =
        Hint(qualificationArea, "ui/progress_experience_hint", "progress_experience_hint", 4.0f);
    // Shared by the stars in the same way as the café's burst; FillStar moves it to the star that
    // fills.
    qualificationBurst = CreateBurst("ui/experience_effect");
}

void GUIStartGameLogicWindow::CreateStory()
{
    owner = std::make_unique<GUICharacterWindow>(gameData, layerWindow, "main_menu_npc");
    girl = std::make_unique<GUICharacterWindow>(gameData, layerWindow, "main_menu_girl");
    for (std::size_t i = 0; i < balloons.size(); ++i)
        balloons[i] =
            std::make_unique<GUITextBalloonWindow>(static_cast<std::int32_t>(kBalloonKinds[i]), layerWindow,
                                                   audioPlayer, gameData, toolManager, "main_menu", true);
}

void GUIStartGameLogicWindow::CreateArrow()
{
    if (arrow == nullptr)
        return;
    Nerovane::GUIWindow& window = *arrow->GetWindow();
    if (Nerovane::GUIModel* model = window.GetQuad(); model != nullptr && model->GetAnimation() != nullptr)
    {
        // In contrast to the bars, which TakeBar freezes, this animation is set to repeat and left
        // playing.
        model->GetAnimation()->repeat = true;
        model->GetAnimation()->playing = true;
        model->GetAnimation()->Restart();
    }
    // The arrow bobs on its own, and its quad is placed turned by this window, not by the GUI's visual pass.
    arrow->TakeBodyAnimation();
    window.quadFollowsWindow = false;
}

// May be null, and callers test for that before use. The cast relies on the manager holding
// Profile objects; nothing checks it at run time.
Profile* GUIStartGameLogicWindow::CurrentProfile() const
{
    return static_cast<Profile*>(profileManager.GetCurrent());
}

// Ignores a null control, so callers can pass lookup results untested. The showNow argument counts
// just together with enable: it shows the control at once, while a disabling call leaves showing
// and hiding to others.
void GUIStartGameLogicWindow::Enable(GUITools::GUIControl* control, bool enable, bool showNow)
{
    if (control == nullptr)
        return;
    EnableControl(control->GetPath(), enable);
    if (enable && showNow)
        control->Show(true, true);
}

bool GUIStartGameLogicWindow::IsEnabled(const GUITools::GUIControl* control) const
{
    return control != nullptr && IsControlEnabled(control->GetPath());
}

// Gives the index of the last threshold reached, so the list must be ascending: the loop stops at
// the first one missed. With thresholds 0, 100 and 300, 150 points pass entries 0 and 1 and give
// level 1. An empty list, or points below the first entry, gives 0.
std::int32_t GUIStartGameLogicWindow::GetQualificationLevel(std::int64_t points,
                                                            const std::vector<std::int32_t>& thresholds)
{
    std::int32_t level = 0;
    for (std::size_t i = 0; i < thresholds.size() && points >= thresholds[i]; ++i)
        level = static_cast<std::int32_t>(i);
    return level;
}

std::int32_t GUIStartGameLogicWindow::GetQualificationLevel(std::int64_t points) const
{
    return GetQualificationLevel(points, gameData->GetQualificationTips());
}

// The clamp makes the result a valid index into the five band colours, even for a mood of exactly
// 1 or one slightly out of range.
std::int32_t GUIStartGameLogicWindow::MoodBand(float value)
{
    return std::clamp(static_cast<std::int32_t>(value / kMoodBand), 0, 4);
}

// The first particle system speaks for the whole hint. StopHint clears playing on every system, so
// a stopped hint reads as not showing.
bool GUIStartGameLogicWindow::IsHintShowing(const GUIParticlesEffect& hint)
{
    return !hint.GetParticleSystems().empty() && hint.GetParticleSystems().front()->playing;
}

void GUIStartGameLogicWindow::StartHint(GUIParticlesEffect& hint)
{
    hint.Restart();
}

void GUIStartGameLogicWindow::StopHint(GUIParticlesEffect& hint)
{
    for (Nerovane::ParticleSystem* system : hint.GetParticleSystems())
        system->playing = false;
}

void GUIStartGameLogicWindow::StopHints()
{
    for (auto& hint : cafeHints)
        StopHint(*hint);
    for (GUIParticlesEffect* hint : {qualificationHint.get(), moodGoodHint.get(), moodBadHint.get(),
                                     playHint.get(), upgradeHint.get(), buildHint.get()})
        StopHint(*hint);
}

// False without an audio player, while Play and Stop then do nothing, so the animations run the
// same way in silence.
bool GUIStartGameLogicWindow::IsPlaying(std::int32_t sound) const
{
    return audioPlayer != nullptr && audioPlayer->GetSoundState(sound) == Nerovane::SoundState::Playing;
}

void GUIStartGameLogicWindow::Play(std::int32_t sound) const
{
    if (audioPlayer != nullptr)
        audioPlayer->PlaySound(sound);
}

void GUIStartGameLogicWindow::Stop(std::int32_t sound) const
{
    if (audioPlayer != nullptr)
        audioPlayer->StopSound(sound);
}

// Sorts the ways in. Some set a result or leave one to the next Update and return before the hub
// is drawn; the others set up the buttons, start the animations, draw the first state and only
// then decide the story. That order is needed because Decide reads the changed marks and may let
// an animation run early.
void GUIStartGameLogicWindow::Show(GameFramework::WindowResultCode from)
{
    GUIStartGameLogicWindowBase::Show(from);
    if (from == kFromMechanic)
    {
        // The mechanic's scene leads on to his shop, the girl going along.
        girl->SetPose("girl_stand");
        return AnswerAtOnce(kUpgradeShop);
    }
    // Answered by the first update, never drawn.
    if (from == kFromRestart || from == kFromAbandonedDay)
        return;
    Profile* profile = CurrentProfile();
    if (profile == nullptr)
        return;
    // A player whose story is complete is asked about a reset before the hub sets up its buttons
    // or story.
    if (from == kFromMainMenu && (profile->GetFlags() & kStoryCompleteFlag) != 0)
        return AnswerAtOnce(kResetQuestion);
    SetUpButtonsAndPanel(from);
    if ((from == kFromMainMenu || from == kFromResetProfile) && (profile->GetFlags() & kMeetingFlag) == 0)
    {
        // Saved before the scene is asked for, so the next opening finds the flag and goes on to
        // the hub.
        SetStoryFlag(*profile, kMeetingFlag);
        return AnswerAtOnce(kMeeting);
    }
    if (GUITools::GUITextControl* title = GetTitleControl())
        title->SetVariable(L"DAY", std::to_wstring(static_cast<std::uint64_t>(profile->GetDays()) + 1));
    // With a day in progress openedFrom is left alone, and Update answers kPlay. Otherwise both
    // codes become 0, which keeps Update from starting a day and StartAnimations from seeing a
    // screen with changes to animate.
    if (from == kFromContinue)
    {
        if (profile->IsGameInProgress())
            return;
        openedFrom = 0;
        from = 0;
    }
    StartAnimations(from, *profile);
    DrawAll();
    ShowBuildTitle(*profile);
    // The girl is not posed again after the upgrade shop, because ClearPoses leaves her pose alone
    // on the way there.
    if (from != kFromUpgrades && (profile->GetFlags() & kStoryCompleteFlag) == 0)
        girl->SetPose("girl_stand");
    Decide(*profile);
    // After more than kWishPlays plays with a wish pending, play is closed until the player visits
    // the shop or the house; either button sets the counter back to 0. While a dialogue runs no
    // wish has been made yet, so this test does not apply to such a visit.
    if ((wantsBuild || wantsUpgrade) && profile->GetHubCounter() > kWishPlays)
        playButton.SetEnabled(false);
    GUIMenuWindow::Show(true);
}

void GUIStartGameLogicWindow::AnswerAtOnce(GameFramework::WindowResultCode code)
{
    result = code;
    closed = false;
}

void GUIStartGameLogicWindow::SetUpButtonsAndPanel(GameFramework::WindowResultCode from)
{
    // Every button is usable until the story narrows them.
    for (const GUIMenuButton* button : {&playButton, &backButton, &buildButton, &upgradeButton})
        button->SetEnabled(true);
    Enable(arrow, false);
    // Both fields start equal, so UpdateArrow has no change to act on until the story picks a
    // target.
    arrowTarget = kNoArrow;
    shownArrowTarget = kNoArrow;
    const Profile* profile = CurrentProfile();
    Enable(buildingStatus, profile != nullptr && (profile->GetFlags() & kBuildingFlag) != 0);
    if (GetFrameControl() == nullptr)
        return;
    Nerovane::GUIModel* panel = GetFrameControl()->GetWindow()->GetQuad();
    if (panel == nullptr)
        return;
    // After the meeting the counter-clockwise flag alone is left of the three. In the other cases
    // both culling flags go and the two-sided flag stays as it was.
    std::uint32_t flags = panel->GetFlags();
    if (from == kFromMeeting)
        flags = (flags | kCullCounterClockwise) & ~(kCullClockwise | kTwoSided);
    else
        flags &= ~(kCullCounterClockwise | kCullClockwise);
    panel->SetFlags(flags);
}

// The profile already holds the final values; these records just replay the way there. Each is
// reset first, which also drops an unfinished run from the last visit, and stays at the present
// value unless the screen left has changed it.
void GUIStartGameLogicWindow::StartAnimations(GameFramework::WindowResultCode from, const Profile& profile)
{
    const auto machines = static_cast<double>(profile.GetUpgradeCount());
    cafe = {};
    cafe.current = machines;
    // The machine count was noted in ReadButtons when the shop button was pressed. Equal counts
    // must not start a run, since UpdateCafe divides by the difference.
    if (from == kFromUpgrades && profile.GetUpgradeCount() != machinesAtUpgrade)
    {
        cafe.running = true;
        cafe.start = static_cast<double>(machinesAtUpgrade);
        cafe.end = machines;
        cafe.current = cafe.start;
        // Integer division gives the class before and after. If a class held 5 machines, going
        // from 4 to 6 would compare 0 with 1 and count as changed, while 6 to 8 would not.
        cafe.changed = machinesAtUpgrade / kMachinesPerClass != profile.GetUpgradeCount() / kMachinesPerClass;
    }
    money = {};
    money.current = profile.GetMoney();
    if (from == kFromDayResults && profile.GetDaySales() != 0)
    {
        money.running = true;
        money.end = profile.GetMoney();
        // The day's takings are already in the profile, so they are taken off to find the start:
        // 500 held with 120 in sales and 30 in tips runs from 350. Takings larger than the money
        // held start it at 0.
        money.start = std::max(money.end - profile.GetDaySales() - profile.GetDayTips(), 0.0);
        money.current = money.start;
    }
    qualification = {};
    qualification.current = profile.GetTips();
    if (from == kFromDayResults && profile.GetDayTips() != 0)
    {
        qualification.running = true;
        qualification.end = profile.GetTips();
        // The same step back, with tips alone: 240 points after a day of 40 run from 200. The
        // level at each end then tells whether the day raised it.
        qualification.start = std::max(qualification.end - profile.GetDayTips(), 0.0);
        qualification.current = qualification.start;
        qualification.changed = GetQualificationLevel(static_cast<std::int64_t>(qualification.start)) !=
                                GetQualificationLevel(profile.GetTips());
    }
    mood = {};
    mood.current = profile.GetMood();
    // Each source has its own earlier mood: the one noted when the build button was pressed, or
    // the day's stored one. A difference within kMargin counts as none, since floats rarely match
    // exactly.
    const bool fromHouse = from == kFromHouse && std::fabs(profile.GetMood() - moodAtBuild) > kMargin;
    const bool fromDay =
        from == kFromDayResults && std::fabs(profile.GetMood() - profile.GetDayMood()) > kMargin;
    if (!fromHouse && !fromDay)
        return;
    mood.running = true;
    // Makes the sound and the hint start once, when the mood first moves; UpdateMood clears it.
    mood.soundPending = true;
    mood.start = std::clamp(fromHouse ? moodAtBuild : profile.GetDayMood(), 0.0f, 1.0f);
    mood.end = profile.GetMood();
    mood.current = mood.start;
}

void GUIStartGameLogicWindow::DrawAll()
{
    // The instant form sets the full marks outright, so classes and stars reached before this
    // visit cause no burst or sound.
    DrawCafe(true);
    DrawMoney();
    DrawQualification(true);
    DrawMood();
}

bool GUIStartGameLogicWindow::IsBuilt(const Profile& profile, const std::string& part)
{
    return std::ranges::find(profile.GetHouseParts(), part) != profile.GetHouseParts().end();
}

bool GUIStartGameLogicWindow::HouseComplete(const Profile& profile) const
{
    // By name: a saved part the content does not hold completes nothing.
    return std::ranges::all_of(gameData->GetUpgrades(),
                               [&profile](const auto& part) { return IsBuilt(profile, part->name); });
}

void GUIStartGameLogicWindow::ShowBuildTitle(const Profile& profile)
{
    if (buildTitle != nullptr)
        buildTitle->SetText(HouseComplete(profile) ? "start_game/home_done" : "start_game/home_build");
}

// Maps 0..1 onto the first to the last frame: with 21 frames a fraction of 0.5 gives position 10
// and 1.0 gives 20. The fraction is not clamped here, so callers must keep it in range.
void GUIStartGameLogicWindow::ShowBarFraction(const GUITools::GUIWindowControl* bar, double fraction)
{
    if (bar == nullptr)
        return;
    Nerovane::GUIModel* model = bar->GetWindow()->GetQuad();
    if (model == nullptr || model->GetAnimationFrameCount() == 0)
        return;
    model->SetAnimationPosition(static_cast<float>(fraction * (model->GetAnimationFrameCount() - 1)));
}

// Splits the value into whole classes and a rest. If a class held 5 machines, 7.5 would give class
// 1: bar 0 is full, bar 1 stands at (7.5 - 5) / 5 = 0.5 and later bars are empty. When not
// instant, it also starts the hint of the moving bar and fills a newly completed class.
void GUIStartGameLogicWindow::DrawCafe(bool instant)
{
    const auto reached = static_cast<std::size_t>(std::max(std::floor(cafe.current), 0.0));
    const std::size_t cafeClass = reached / kMachinesPerClass;
    for (std::size_t c = 0; c < kCafeClasses; ++c)
    {
        double fraction = c < cafeClass ? 1.0 : 0.0;
        if (c == cafeClass)
            fraction =
                (cafe.current - static_cast<double>(kMachinesPerClass * cafeClass)) / kMachinesPerClass;
        ShowBarFraction(cafeBars[c], fraction);
        if (instant)
            Enable(cafeFull[c], c < cafeClass);
        else if (c == cafeClass && fraction > kMargin && std::fabs(cafe.current - cafe.start) > kMargin &&
                 !IsHintShowing(*cafeHints[c]))
            StartHint(*cafeHints[c]);
    }
    if (instant)
        return;
    // With the whole café full cafeClass equals or passes the number of areas, hence the minimum.
    // The return fills one class per call, so each gets its own burst even if one long frame
    // crosses two boundaries.
    for (std::size_t c = 0; c < std::min(cafeClass, kCafeClasses); ++c)
        if (cafeFull[c] != nullptr && !IsEnabled(cafeFull[c]))
            return FillCafeClass(c);
}

void GUIStartGameLogicWindow::FillCafeClass(std::size_t index)
{
    StopHint(*cafeHints[index]);
    Enable(cafeFull[index], true, true);
    StartBurst(cafeBurst, cafeAreas[index], "ui/cafe_effect");
    cafe.burstClock = 0.0f;
    cafe.burst = true;
    // Pulls the value back to the boundary just completed, in case the frame overshot it.
    // UpdateCafe then sets the clock to match.
    cafe.current = static_cast<double>(kMachinesPerClass * (index + 1));
}

// Star i is full from level i + 1 on. An instant draw sets every star; otherwise at most one is
// filled per call, so that two levels gained in one frame are celebrated one after the other.
void GUIStartGameLogicWindow::DrawQualification(bool instant)
{
    std::int32_t level = GetQualificationLevel(static_cast<std::int64_t>(qualification.current));
    const auto filled = std::min(static_cast<std::size_t>(level), kStars);
    for (std::size_t i = 0; i < kStars; ++i)
    {
        if (instant)
            Enable(fullStars[i], i < filled);
        else if (i < filled && fullStars[i] != nullptr && !IsEnabled(fullStars[i]))
        {
            FillStar(i);
            // Read again because FillStar may have moved the value to that star's threshold, and
            // the bar below must show the level the value now has.
            level = GetQualificationLevel(static_cast<std::int64_t>(qualification.current));
            break;
        }
    }
    const std::vector<std::int32_t>& thresholds = gameData->GetQualificationTips();
    // A bar needs a next threshold to count towards; at the last level the maximum text takes its
    // place.
    if (static_cast<std::size_t>(level) + 1 < thresholds.size())
        DrawQualificationBar(level, instant);
    else
        DrawQualificationMaximum(instant);
}

void GUIStartGameLogicWindow::FillStar(std::size_t index)
{
    Enable(fullStars[index], true, true);
    StartBurst(qualificationBurst, stars[index], "ui/experience_effect");
    qualification.burst = true;
    qualification.burstClock = 0.0f;
    const std::vector<std::int32_t>& thresholds = gameData->GetQualificationTips();
    // Star 0 belongs to level 1, hence the + 1: with thresholds 0, 100 and 300, filling star 0
    // sets the value to 100 even if the frame had reached 130.
    if (index + 1 < thresholds.size())
        qualification.current = thresholds[index + 1];
}

void GUIStartGameLogicWindow::DrawQualificationBar(std::int32_t level, bool instant)
{
    // During a run the bar keeps the state the instant draw gave it, so the switch is made just
    // outside one.
    if (!qualification.running || instant)
    {
        Enable(qualificationArea, true);
        Enable(qualificationMaximum, false);
    }
    const std::vector<std::int32_t>& thresholds = gameData->GetQualificationTips();
    const auto index = static_cast<std::size_t>(level);
    // The next line reads thresholds[index + 1], so the caller must have checked that it exists.
    // Its minimum step of 1 keeps two equal thresholds from causing a division by zero.
    const double base = thresholds[index];
    // Points below the first threshold count towards the second from the first.
    const double step = std::max(static_cast<double>(thresholds[index + 1]) - base, 1.0);
    // With thresholds 0, 100 and 300 and 150 points, the base is 100, the step 200 and 50 are
    // reached: the bar stands at 0.25 and the text reads 50 of 200. Points below the base give a
    // negative amount, which the clamp and Whole both turn into 0.
    const double reached = qualification.current - base;
    const double fraction = Clamp01(reached / step);
    ShowBarFraction(qualificationBar, fraction);
    if (qualificationText != nullptr)
    {
        qualificationText->SetVariable(L"CURRENT", Whole(std::min(reached, step)));
        qualificationText->SetVariable(L"NEXT", Whole(step));
    }
    if (!instant && fraction > kMargin && std::fabs(qualification.current - qualification.start) > kMargin &&
        !IsHintShowing(*qualificationHint))
        StartHint(*qualificationHint);
}

void GUIStartGameLogicWindow::DrawQualificationMaximum(bool instant)
{
    StopHint(*qualificationHint);
    // Outside a run the two displays are swapped by enabling alone. During one, the code below
    // hides the bar and brings in the maximum in view of the player.
    if (!qualification.running || instant)
    {
        Enable(qualificationArea, false);
        Enable(qualificationMaximum, true);
        return;
    }
    if (qualificationArea != nullptr && qualificationArea->IsShown())
    {
        qualificationArea->Show(false, true);
        if (qualificationBar != nullptr)
            qualificationBar->Show(false, true);
        if (qualificationText != nullptr)
            qualificationText->Show(false, true);
        // The area is hidden here but still enabled; this mark makes Hide disable it when the
        // visit ends.
        qualificationAreaHidden = true;
    }
    if (qualificationMaximum != nullptr && !qualificationMaximum->IsShown())
        Enable(qualificationMaximum, true, true);
}

void GUIStartGameLogicWindow::DrawMoney()
{
    if (moneyText != nullptr)
        moneyText->SetVariable(L"MONEY", Whole(money.current));
}

void GUIStartGameLogicWindow::DrawMood()
{
    const auto value = static_cast<float>(Clamp01(mood.current));
    const std::int32_t band = MoodBand(value);
    if (moodText != nullptr)
        moodText->SetText("start_game/mood_" + std::to_string(band));
    ShowBarFraction(moodBar, value);
    const Profile* profile = CurrentProfile();
    if (buildingStatus == nullptr || profile == nullptr)
        return;
    // Status 5 is the text for a complete house, one past the bands 0 to 4. The colour still
    // follows the band, so a finished house with a low mood keeps that mood's colour.
    const std::int32_t status = HouseComplete(*profile) ? 5 : band;
    buildingStatus->SetText("start_game/building_status_" + std::to_string(status));
    buildingStatus->SetColor(kBandColours[static_cast<std::size_t>(band)]);
}

// The codes answered at once are handled first and cleared, so each answer is given once per
// opening. Characters and balloons are updated even while the hub is out of view, whereas the
// clocks, the dialogue and the buttons wait until it is visible.
void GUIStartGameLogicWindow::Update()
{
    GUIMenuScreen::Update();
    if (openedFrom == kFromRestart || openedFrom == kFromContinue)
    {
        result = kPlay;
        openedFrom = 0;
        return;
    }
    if (openedFrom == kFromAbandonedDay)
    {
        result = kDayResults;
        openedFrom = 0;
        return;
    }
    owner->Update();
    girl->Update();
    const bool telling = dialogueRunning;
    const bool bothIdle = UpdateBalloons();
    if (!IsShown() || !IsVisible())
        return;
    const float frameTime = FrameTime();
    UpdateArrow();
    UpdateCafe(frameTime);
    // Money, qualification and mood normally play one after another, each waiting for the running
    // marks of those before it. In this order the next one can begin in the very frame its
    // predecessor ends.
    UpdateMoney(frameTime);
    UpdateQualification(frameTime);
    UpdateMood(frameTime);
    if (telling)
        StepDialogue(bothIdle);
    // Follows the dialogue step because a dialogue's end may set kCredits, which ReadButtons
    // treats as leaving the hub.
    ReadButtons();
    UpdateHints();
    ReadDebugKeys();
}

bool GUIStartGameLogicWindow::UpdateBalloons()
{
    // The girl's answer closes with the owner's line it is linked to: it goes first then.
    const bool girlFirst = ownerBalloon != nullptr && ownerBalloon->linkedBalloon != nullptr;
    GUITextBalloonWindow* first = girlFirst ? girlBalloon : ownerBalloon;
    GUITextBalloonWindow* second = girlFirst ? ownerBalloon : girlBalloon;
    for (GUITextBalloonWindow* balloon : {first, second})
        if (balloon != nullptr)
            balloon->Update();
    // Every balloon in use starts active, so none active is the moment the last one has gone; it also holds
    // on later frames, which keeps a dialogue going should that moment fall in a frame the story did not run.
    return !IsInUse(ownerBalloon) && !IsInUse(girlBalloon);
}

void GUIStartGameLogicWindow::UpdateArrow()
{
    if (arrow == nullptr)
        return;
    // A change of target takes several frames: a shown arrow is first told to hide, and the new
    // place is taken once it is no longer visible. Moving it sooner would make it jump across the
    // screen.
    if (arrowTarget != shownArrowTarget)
    {
        if (arrow->IsShown())
            arrow->Show(false, true);
        else if (!arrow->IsVisible())
        {
            shownArrowTarget = arrowTarget;
            // Targets outside the table, kNoArrow among them, switch the arrow off before they can
            // be used as an index.
            if (arrowTarget <= kNoArrow || arrowTarget > kBuildArrow)
                Enable(arrow, false);
            else
            {
                const ArrowPlace& place = kArrowPlaces[static_cast<std::size_t>(arrowTarget - 1)];
                arrow->position = place.position;
                arrowAngle = place.angle;
                Enable(arrow, true, true);
            }
        }
    }
    // Needed in every frame, since CreateArrow took the quad away from its window's own placement.
    PlaceTurnedQuad(*arrow->GetWindow(), arrowAngle);
}

void GUIStartGameLogicWindow::UpdateCafe(float frameTime)
{
    if (!cafe.running)
        return;
    // From 4 to 7 machines with the clock at 2.5, progress is (2.5 - 1) / 3 = 0.5 and the value
    // 5.5. The divisor is not 0, because a run starts just when the counts differ.
    Advance(cafe, frameTime);
    // One machine a second, either way.
    const double progress = (cafe.clock - kCafeDelay) / std::fabs(cafe.end - cafe.start);
    // The margin lifts a value that rounding left a hair under a whole machine, so that DrawCafe's
    // floor counts it: 4.99999 becomes 5.00009 and gives 5.
    cafe.current = Lerp(cafe.start, cafe.end, Clamp01(progress)) + kMargin;
    // Kept from before the draw, so that a burst begun by this very call can be told from one
    // already showing.
    const bool bursting = cafe.burst;
    DrawCafe(false);
    if (cafe.burst && !bursting)
    {
        Play(kNewCafeClassSound);
        Stop(kCafeSound);
        // Sets the clock to the time that belongs to the value FillCafeClass left: 2 machines from
        // the start gives 2 + 1 = 3 seconds. Otherwise the value would leap ahead when the burst
        // ends.
        cafe.clock = static_cast<float>(std::fabs(cafe.current - cafe.start)) + kCafeDelay;
        return;
    }
    if (cafe.burst)
        return;
    const double shown = Clamp01(progress);
    // The sound is started again whenever it has run out, but just while the count is truly
    // moving, not in the wait before it or at its end.
    if (shown > kMargin && std::fabs(shown - 1.0) > kMargin && !IsPlaying(kCafeSound))
        Play(kCafeSound);
    if (progress <= 1.0 + kMargin)
        return;
    for (auto& hint : cafeHints)
        StopHint(*hint);
    Stop(kCafeSound);
    cafe.running = false;
}

void GUIStartGameLogicWindow::UpdateMoney(float frameTime)
{
    // Money also stands back while the qualification or the mood is marked to go first.
    if (!money.running || qualification.mayRunEarly || mood.mayRunEarly)
        return;
    money.clock += frameTime;
    // At 1.75 seconds this is (1.75 - 1) * 0.6666667 = 0.5, so money going from 200 to 300 shows
    // 250. It is left unclamped because the end test below needs to see it pass 1.
    const double progress = (money.clock - kMoneyDelay) * kMoneySpeed;
    money.current = Lerp(money.start, money.end, Clamp01(progress));
    if (progress > kMargin && !IsPlaying(kMoneySound))
        Play(kMoneySound);
    DrawMoney();
    if (progress <= 1.0 + kMargin)
        return;
    money.running = false;
    Stop(kMoneySound);
}

void GUIStartGameLogicWindow::UpdateQualification(float frameTime)
{
    // Waits for money unless marked to run early, as it is when a dialogue is about the new level.
    if (!qualification.running || (!qualification.mayRunEarly && money.running))
        return;
    Advance(qualification, frameTime);
    const double progress = (qualification.clock - kQualificationDelay) * kQualificationSpeed;
    qualification.current = Lerp(qualification.start, qualification.end, Clamp01(progress));
    const bool bursting = qualification.burst;
    DrawQualification(false);
    if (qualification.burst && !bursting)
    {
        Play(kNewQualificationSound);
        Stop(kQualificationSound);
        const double span = qualification.end - qualification.start;
        const double done = span != 0.0 ? (qualification.current - qualification.start) / span : 1.0;
        // Solves the progress formula for the clock. If the value was set halfway, the result is
        // (0.5 + 0.0001) / 0.5 + 0.5, about 1.5 seconds. The margin resumes just past the
        // threshold, since rounding to a hair below it would drop the level back for a frame.
        qualification.clock =
            static_cast<float>((done + kMargin) / kQualificationSpeed + kQualificationDelay);
        return;
    }
    if (qualification.burst)
        return;
    const double shown = Clamp01(progress);
    // Once the maximum text has replaced the bar there is nothing left to see moving, so the sound
    // is not started again.
    const bool maximumShows = qualificationMaximum != nullptr && qualificationMaximum->IsVisible();
    if (shown > kMargin && shown < 1.0 - kMargin && !maximumShows && !IsPlaying(kQualificationSound))
        Play(kQualificationSound);
    if (progress <= 1.0 + kMargin)
        return;
    Stop(kQualificationSound);
    StopHint(*qualificationHint);
    qualification.running = false;
    qualification.mayRunEarly = false;
}

void GUIStartGameLogicWindow::UpdateMood(float frameTime)
{
    if (!mood.running || (!mood.mayRunEarly && (money.running || qualification.running)))
        return;
    mood.clock += frameTime;
    const double shown = Clamp01((mood.clock - kMoodDelay) * kMoodSpeed);
    // The first movement after the wait plays one sound and starts one hint, chosen by direction;
    // clearing the mark keeps later frames from repeating them.
    if (shown > kMargin && mood.soundPending)
    {
        const bool rising = mood.end > mood.start;
        Play(rising ? kMoodGoodSound : kMoodBadSound);
        StartHint(rising ? *moodGoodHint : *moodBadHint);
        mood.soundPending = false;
    }
    mood.current = Lerp(mood.start, mood.end, shown);
    DrawMood();
    // The share shown is clamped to 1, so the end is recognised within the margin. The value at
    // its end has been drawn by then, and the run lasts 0.75 + 1.5 = 2.25 seconds.
    if (shown + kMargin <= 1.0)
        return;
    mood.running = false;
    mood.mayRunEarly = false;
    StopHint(*moodGoodHint);
    StopHint(*moodBadHint);
}

// Later tests overwrite earlier ones, so play beats back, build and upgrade if several buttons
// report a click in one frame. The notes taken for an earlier button are kept even then.
void GUIStartGameLogicWindow::ReadButtons()
{
    Profile* profile = CurrentProfile();
    if (profile == nullptr)
        return;
    GameFramework::WindowResultCode pressed = 0;
    if (upgradeButton.IsClicked())
    {
        pressed = kUpgradeShop;
        // The first press goes to the mechanic's scene instead, and the saved flag sends later
        // presses straight to the shop. When the hub is opened from that scene, Show answers with
        // the shop.
        if ((profile->GetFlags() & kUpgradePressedFlag) == 0)
        {
            profile->SetFlags(profile->GetFlags() | kUpgradePressedFlag);
            profile->Save();
            pressed = kMechanic;
        }
        // Noted for StartAnimations, which compares it with the count found on the return from the
        // shop.
        machinesAtUpgrade = profile->GetUpgradeCount();
        profile->SetHubCounter(0);
    }
    if (buildButton.IsClicked())
    {
        pressed = kBuild;
        moodAtBuild = profile->GetMood();
        profile->SetHubCounter(0);
    }
    if (backButton.IsClicked())
        pressed = kBack;
    if (playButton.IsClicked())
    {
        pressed = kPlay;
        // Counts plays in a row made against a pending wish; a play with no wish starts it afresh.
        // Show reads the count to decide when play is closed.
        profile->SetHubCounter(wantsBuild || wantsUpgrade ? profile->GetHubCounter() + 1 : 0);
    }
    if (pressed == 0)
    {
        // The last dialogue's end leaves the hub as a button does.
        if (result == kCredits)
            LeaveWithButton();
        return;
    }
    // Set before leaving, because ClearPoses looks at the result to see whether the girl goes
    // along to the shop.
    result = pressed;
    LeaveWithButton();
}

void GUIStartGameLogicWindow::ClearPoses()
{
    owner->SetPose("");
    // The girl goes along to the shop.
    if (result != kUpgradeShop)
        girl->SetPose("");
}

void GUIStartGameLogicWindow::CloseBalloons()
{
    // Only standing balloons are in use while a button can be pressed. One not seen yet would appear over the
    // next screen, and one of a dialogue cut short by a hide would wait for a click that never comes: both go
    // at once.
    for (GUITextBalloonWindow* balloon : {ownerBalloon, girlBalloon})
    {
        if (balloon == nullptr || !balloon->IsActive())
            continue;
        if (balloon->standing && !balloon->IsWaiting())
            balloon->closeNow = true;
        else
            balloon->Dismiss();
    }
}

void GUIStartGameLogicWindow::LeaveWithButton()
{
    ClearPoses();
    CloseBalloons();
    for (GUIParticlesEffect* hint : {playHint.get(), upgradeHint.get(), buildHint.get()})
        StopHint(*hint);
}

void GUIStartGameLogicWindow::UpdateHints()
{
    for (GUIParticlesEffect* hint : {playHint.get(), upgradeHint.get(), buildHint.get()})
        hint->Update();
    for (auto& hint : cafeHints)
        hint->Update();
    for (GUIParticlesEffect* hint : {qualificationHint.get(), moodGoodHint.get(), moodBadHint.get()})
        hint->Update();
}

// These keys work just while the console is enabled. Holding the left shift key subtracts instead
// of adding.
void GUIStartGameLogicWindow::ReadDebugKeys()
{
    const Nerovane::Console* console = Nerovane::Console::Get();
    const Nerovane::Controls* controls = Nerovane::Controls::Get();
    Profile* profile = CurrentProfile();
    if (console == nullptr || !console->enabled || controls == nullptr || profile == nullptr)
        return;
    const bool subtract = controls->IsKeyDown("LSHIFT");
    // A step that cannot be taken gives no value and the key is ignored: with 999 held, shift and
    // F1 change nothing.
    for (auto [key, step] : {std::pair{"F1", 1000u}, std::pair{"F2", 100u}, std::pair{"F3", 10u}})
        if (const auto changed = Stepped(profile->GetMoney(), step, subtract);
            changed && controls->IsKeyPressed(key))
        {
            profile->SetMoney(*changed);
            profile->Save();
            // Brings the display in line at once. If the money is still being animated, its next
            // update replaces this value with one of its own.
            money.current = *changed;
            DrawMoney();
        }
    for (auto [key, step] : {std::pair{"F4", 100u}, std::pair{"F5", 10u}})
        if (const auto changed = Stepped(profile->GetTips(), step, subtract);
            changed && controls->IsKeyPressed(key))
        {
            profile->SetTips(*changed);
            profile->Save();
            qualification.current = *changed;
            DrawQualification(false);
        }
    if (!controls->IsKeyPressed("F6"))
        return;
    profile->SetMood(subtract ? 0.0f : 1.0f);
    mood.current = profile->GetMood();
    DrawMood();
}

void GUIStartGameLogicWindow::Hide()
{
    GUIStartGameLogicWindowBase::Hide();
    // A dialogue lives within one visit.
    dialogueRunning = false;
    CloseBalloons();
    // However the hub is left, its characters do not stand over the next screen.
    ClearPoses();
    // The area was hidden but left enabled by the maximum's entry, so it is disabled now, before
    // the next visit draws its own state.
    if (qualificationAreaHidden)
    {
        Enable(qualificationArea, false);
        qualificationAreaHidden = false;
    }
    // The counting sounds are restarted by the running animations, which stop being updated once
    // the hub is hidden; without this one could play on over the next screen.
    for (std::int32_t sound : {kMoneySound, kCafeSound, kQualificationSound})
        Stop(sound);
    StopHints();
    if (IsShown())
        GUIMenuWindow::Show(false);
}

bool GUIStartGameLogicWindow::IsInUse(const GUITextBalloonWindow* balloon)
{
    return balloon != nullptr && balloon->IsActive();
}

// Saves at once, so a beat already told is not told again when the profile is next loaded.
void GUIStartGameLogicWindow::SetStoryFlag(Profile& profile, std::uint32_t flag)
{
    profile.SetFlags(profile.GetFlags() | flag);
    profile.Save();
}

// The stages are tried in turn and the first to return true ends the search, so a visit brings at
// most one of them. Old balloons and wishes are cleared first because each stage assumes none are
// left.
void GUIStartGameLogicWindow::Decide(Profile& profile)
{
    ForgetVisit();
    if (!DecideOwnersWord(profile) && !DecideDialogue(profile))
        DecideCompletion(profile);
}

void GUIStartGameLogicWindow::ForgetVisit()
{
    wantsBuild = false;
    wantsUpgrade = false;
    playLocked = false;
    buildAnnounced = false;
    dialogueRunning = false;
    // A balloon still fading from the last visit goes at once: this visit starts with none in use.
    for (const auto& balloon : balloons)
        if (balloon->IsActive())
            balloon->Dismiss();
    ownerBalloon = nullptr;
    girlBalloon = nullptr;
}

bool GUIStartGameLogicWindow::DecideOwnersWord(Profile& profile)
{
    const std::uint32_t flags = profile.GetFlags();
    const auto& machines = gameData->GetMachineQualifications();
    if ((flags & kFirstPlayFlag) == 0)
    {
        SetStoryFlag(profile, kFirstPlayFlag);
        owner->SetPose("owner_look");
        ShowStanding(ownerBalloon, kOwnerSmall, TextOf("start_game/owner_first_play"), kStandingDelay);
        StartHint(*playHint);
        buildButton.SetEnabled(false);
        upgradeButton.SetEnabled(false);
        return true;
    }
    // The shop opens once the second machine is affordable; a catalogue without one never opens it here.
    if ((flags & kUpgradeShopFlag) != 0 || machines.size() < 2 ||
        static_cast<std::int64_t>(profile.GetMoney()) < machines[1]->cost)
        return false;
    SetStoryFlag(profile, kUpgradeShopFlag);
    owner->SetPose("owner_look");
    ShowStanding(ownerBalloon, kOwnerBig, TextOf("start_game/owner_upgrade_0"), kStandingDelay);
    StartHint(*upgradeHint);
    arrowTarget = kUpgradeArrow;
    // With play and build closed and back left open, the shop is the one way onward.
    buildButton.SetEnabled(false);
    upgradeButton.SetEnabled(true);
    playButton.SetEnabled(false);
    playLocked = true;
    return true;
}

// The order ranks the beats. Those tied to a profile flag can wait for a later visit if an earlier
// one wins. The two changed marks cannot: StartAnimations resets them on the next showing, so
// their dialogue is dropped when something above it was due.
bool GUIStartGameLogicWindow::DecideDialogue(Profile& profile)
{
    const std::uint32_t flags = profile.GetFlags();
    const std::size_t machines = profile.GetUpgradeCount();
    if ((flags & kFirstUpgradeFlag) == 0 && machines > 0)
    {
        SetStoryFlag(profile, kFirstUpgradeFlag);
        StartDialogue("first_upgrade", kCafeArrow);
        return true;
    }
    if ((flags & kBuildingFlag) == 0 && (flags & kBuildingUnlockedFlag) != 0)
    {
        SetStoryFlag(profile, kBuildingFlag);
        StartDialogue("start_build", kMoodArrow);
        mood.mayRunEarly = true;
        // The dialogue itself speaks of building, so the girl's spoken wish for it is left out
        // afterwards; the hint and the arrow still come.
        buildAnnounced = true;
        // Makes EndDialogue leave play closed, so the player is led to the build button first.
        playLocked = true;
        return true;
    }
    if ((flags & kFirstBuildFlag) == 0 && profile.GetHousePartCount() > 0)
    {
        SetStoryFlag(profile, kFirstBuildFlag);
        StartDialogue("first_build", kMoodArrow);
        return true;
    }
    const bool houseComplete = HouseComplete(profile);
    if ((flags & kLastUpgradeFlag) == 0 && machines == kFullCafe)
    {
        SetStoryFlag(profile, kLastUpgradeFlag);
        StartDialogue(houseComplete ? "cafe_last_upgrade_with_house" : "cafe_last_upgrade_without_house",
                      arrowTarget);
        // With both the café and the house complete this marks the last task, which lets
        // DecideCompletion turn to the trip on a later visit. The house branch below does the same
        // from its side, so the order of finishing does not matter.
        if (houseComplete)
            SetStoryFlag(profile, kLastTaskFlag);
        return true;
    }
    if ((flags & kLastBuildFlag) == 0 && houseComplete)
    {
        SetStoryFlag(profile, kLastBuildFlag);
        StartDialogue(machines == kFullCafe ? "house_last_build_with_cafe" : "house_last_build_without_cafe",
                      arrowTarget);
        if (machines == kFullCafe)
            SetStoryFlag(profile, kLastTaskFlag);
        return true;
    }
    if (cafe.changed)
    {
        // The class reached is part of the text name: if a class held 5 machines, 10 of them would
        // give "cafe_class_changed_2".
        StartDialogue("cafe_class_changed_" + std::to_string(machines / kMachinesPerClass), kCafeArrow);
        return true;
    }
    if (qualification.changed)
    {
        StartDialogue("qualification_changed_" + std::to_string(GetQualificationLevel(profile.GetTips())),
                      kQualificationArrow);
        // Lets the bar move while the dialogue speaks of it, with the money waiting until it is
        // done. The café needs no such mark, since its animation waits for no other.
        qualification.mayRunEarly = true;
        return true;
    }
    return false;
}

void GUIStartGameLogicWindow::DecideCompletion(Profile& profile)
{
    const std::uint32_t flags = profile.GetFlags();
    // An ordinary visit: either the last task is still open or the story is already over.
    if ((flags & kLastTaskFlag) == 0 || (flags & kStoryCompleteFlag) != 0)
    {
        playButton.SetEnabled(true);
        backButton.SetEnabled(true);
        return WishGirl(profile);
    }
    if (profile.GetMoney() >= kTripCost)
    {
        // The flag goes in before the dialogue starts, because EndDialogue looks for it to answer
        // with the credits.
        SetStoryFlag(profile, kStoryCompleteFlag);
        return StartDialogue("trip", arrowTarget);
    }
    owner->SetPose("owner_stand");
    // Cannot fall below 0, as enough money for the trip has already returned above. For a trip
    // costing 1000, 940 held would put 60 in the text.
    const std::wstring missing = std::to_wstring(kTripCost - profile.GetMoney());
    ShowStanding(ownerBalloon, kOwnerSmall,
                 Nerovane::ReplaceAllCopyW(TextOf("start_game/owner_last_task_prepare"), L"%MONEY%", missing),
                 kStandingDelay);
    WishGirl(profile);
}

// Only prepares the talk. The first line comes from StepDialogue in a later Update: both pointers
// are cleared here, so UpdateBalloons reports no balloon in use. The buttons are closed until
// EndDialogue opens those the story allows.
void GUIStartGameLogicWindow::StartDialogue(const std::string& name, std::int32_t arrowTo)
{
    dialogueRunning = true;
    topic = name;
    lineCounter = 0;
    ownerBalloon = nullptr;
    girlBalloon = nullptr;
    for (const GUIMenuButton* button : {&playButton, &backButton, &buildButton, &upgradeButton})
        button->SetEnabled(false);
    arrowTarget = arrowTo;
}

std::wstring GUIStartGameLogicWindow::TextOf(const std::string& key) const
{
    return toolManager->GetTextTool()->GetText(key);
}

// The speaker argument is a reference to one of the two balloon members, so setting it makes
// UpdateBalloons and CloseBalloons take charge of this balloon.
void GUIStartGameLogicWindow::ShowStanding(GUITextBalloonWindow*& speaker, std::size_t balloon,
                                           const std::wstring& text, float delay)
{
    GUITextBalloonWindow& shown = *balloons[balloon];
    shown.standing = true;
    Say(shown, text, delay);
    speaker = &shown;
}

void GUIStartGameLogicWindow::Say(GUITextBalloonWindow& balloon, const std::wstring& text, float delay)
{
    balloon.AddText("center", text, "center", true, {0.0f, 0.0f}, {1.0f, 1.0f}, 0);
    balloon.Show(delay);
}

// Tells the owner's and the girl's line of the same number together and goes on when neither
// balloon is in use. One of the two may be missing; when both are, the dialogue is over, so its
// length is set by the texts alone.
void GUIStartGameLogicWindow::StepDialogue(bool bothIdle)
{
    if (!bothIdle)
        return;
    const bool ownerSpoke = TellLine("owner", kOwnerSmallLine, kOwnerSmall, ownerBalloon);
    if (ownerSpoke)
        owner->SetPose("owner_look");
    const bool girlSpoke = TellLine("girl", kGirlSmallLine, kGirlSmall, girlBalloon);
    if (ownerSpoke || girlSpoke)
    {
        ++lineCounter;
        return;
    }
    dialogueRunning = false;
    // If no line was found at all the owner was not posed for this dialogue, and his pose is left
    // as it is.
    if (lineCounter != 0)
        owner->SetPose("owner_stand");
    if (Profile* profile = CurrentProfile())
        EndDialogue(*profile);
}

// Builds the text name from speaker, topic and line number: the owner's first line about the trip
// is "start_game/owner_trip_0". A name not found returns false with the current balloon unchanged,
// which is how StepDialogue notices the end.
bool GUIStartGameLogicWindow::TellLine(const std::string& speaker, std::size_t smallLine,
                                       std::size_t smallBalloon, GUITextBalloonWindow*& current)
{
    const std::string key = "start_game/" + speaker + "_" + topic + "_" + std::to_string(lineCounter);
    if (!toolManager->GetTextTool()->FindText(key))
        return false;
    // Wide strings hold UTF-16 units.
    const std::wstring text = TextOf(key);
    // A text of exactly smallLine units still takes the small balloon; one unit more moves it to
    // the next index.
    GUITextBalloonWindow& balloon = *balloons[text.size() > smallLine ? smallBalloon + 1 : smallBalloon];
    Say(balloon, text, lineCounter == 0 ? kFirstLineDelay : kLineDelay);
    current = &balloon;
    return true;
}

void GUIStartGameLogicWindow::EndDialogue(Profile& profile)
{
    if ((profile.GetFlags() & kStoryCompleteFlag) != 0)
    {
        result = kCredits;
        return;
    }
    // Comes before WishGirl, which sets the build and upgrade buttons itself. Play stays closed if
    // the dialogue was meant to lead to another button.
    playButton.SetEnabled(!playLocked);
    backButton.SetEnabled(true);
    WishGirl(profile);
    // Play and back are shown again whatever their state, but build and upgrade just when WishGirl
    // has enabled them.
    for (const GUIMenuButton* button : {&playButton, &backButton, &buildButton, &upgradeButton})
        if (button->GetControl() != nullptr && (button == &playButton || button == &backButton ||
                                                button->GetState() != Nerovane::kButtonDisabled))
            button->GetControl()->Show(true, true);
    // The café, qualification and mood were what the dialogue was about; the buttons stay pointed at.
    if (arrowTarget >= kCafeArrow && arrowTarget <= kMoodArrow)
        arrowTarget = kNoArrow;
}

// Opens the two shops the story has unlocked, then points at one thing to do next: a part to
// build, a machine to buy, or another day. Build and upgrade are set from the saved flags here, so
// an earlier enabling of them is overwritten.
void GUIStartGameLogicWindow::WishGirl(Profile& profile)
{
    const std::uint32_t flags = profile.GetFlags();
    const bool building = (flags & kBuildingFlag) != 0;
    const bool shopping = (flags & kUpgradeShopFlag) != 0;
    buildButton.SetEnabled(building);
    upgradeButton.SetEnabled(shopping);
    const Offer offer = shopping ? FindMachineOffer(profile) : Offer::kNone;
    const bool buildable = building && CanBuildPart(profile);
    // The mood from which a machine is preferred to a part that could be built now. It depends on
    // what the shop has to offer, so the offer is looked up first.
    float cafeMood = kNothingWishMood;
    if (offer == Offer::kAffordable)
        cafeMood = kAffordableWishMood;
    else if (offer == Offer::kUnaffordable)
        cafeMood = kUnaffordableWishMood;
    // The café comes first when no part can be built, or when the mood is high enough and the
    // house has a part already. A player with no part yet is therefore sent to build whenever one
    // can be paid for, whatever the mood.
    const bool cafeFirst = !buildable || (profile.GetMood() >= cafeMood && profile.GetHousePartCount() > 0);
    if (!cafeFirst)
        return WishFor(wantsBuild, *buildHint, kBuildArrow, "start_game/girl_want_build", !buildAnnounced);
    // The café has priority but nothing there can be bought, so the hint goes to play, and no wish
    // is recorded that would count towards closing that button.
    if (offer != Offer::kAffordable)
        return StartHint(*playHint);
    WishFor(wantsUpgrade, *upgradeHint, kUpgradeArrow, "start_game/girl_want_upgrade", true);
}

// The wish argument refers to wantsBuild or wantsUpgrade, which Show and ReadButtons use for the
// play counter. Hint and arrow come in any case; the words are dropped if the girl's balloon is
// still in use, so a line is not overwritten.
void GUIStartGameLogicWindow::WishFor(bool& wish, GUIParticlesEffect& hint, std::int32_t arrowTo,
                                      const std::string& key, bool speak)
{
    wish = true;
    StartHint(hint);
    arrowTarget = arrowTo;
    if (speak && !IsInUse(girlBalloon))
        ShowStanding(girlBalloon, kGirlSmall, TextOf(key), kWishDelay);
}

// Looks at machines not yet bought, with a cost other than 0 and a qualification the player has.
// The first one within the money settles it; the weaker answer has to wait until the whole list
// has been searched.
GUIStartGameLogicWindow::Offer GUIStartGameLogicWindow::FindMachineOffer(const Profile& profile) const
{
    const std::int32_t level = GetQualificationLevel(profile.GetTips());
    const auto& bought = profile.GetUpgrades();
    bool available = false;
    for (const auto& machine : gameData->GetMachineQualifications())
    {
        if (machine->cost == 0 || level < machine->qualification ||
            std::ranges::find(bought, machine->name) != bought.end())
            continue;
        available = true;
        if (machine->cost <= static_cast<std::int64_t>(profile.GetMoney()))
            return Offer::kAffordable;
    }
    if (!available)
        return Offer::kNone;
    // A machine was bought a day ago or today: the girl does not ask for the next one she cannot pay yet.
    const std::int64_t days = profile.GetDays();
    // On day count 6, a purchase on 5 or 6 gives kNone and one on 4 gives kUnaffordable. Signed
    // 64-bit values let days - 1 be -1 at the start instead of wrapping.
    const std::int64_t boughtOn = profile.GetHubValue();
    return boughtOn == days || boughtOn == days - 1 ? Offer::kNone : Offer::kUnaffordable;
}

// True if some part is not built yet, costs no more than the money held and has every part it
// depends on in place. A part with an empty dependency list needs the money alone, and an empty
// catalogue gives false.
bool GUIStartGameLogicWindow::CanBuildPart(const Profile& profile) const
{
    const auto money = static_cast<std::int64_t>(profile.GetMoney());
    const auto built = [&profile](const std::string& part) { return IsBuilt(profile, part); };
    return std::ranges::any_of(
        gameData->GetUpgrades(), [&](const auto& part)
        { return !built(part->name) && part->cost <= money && std::ranges::all_of(part->parts, built); });
}

} // namespace Pastrino
