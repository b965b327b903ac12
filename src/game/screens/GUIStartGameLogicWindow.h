/// @file
/// The hub between days: the money, the café class (five bars of three
/// bought machines each), the qualification (seven stars and a bar towards
/// the next level), the mood (a bar, its word and the builder's status), the
/// owner and the girl with their balloons, and the buttons back, play, build
/// and upgrade. Shown after another screen it counts up what that screen
/// changed (machines from the upgrade window, money and qualification from
/// the day's results, the mood from the house or the day) with sounds,
/// sparkles and bursts, then waits for a button. The story told here lives in
/// the same window (its state is below); an arrow points at what it names.
///
/// Shown from a restarted day (19) or a continued game (21) it answers 24 at
/// its first update, from an abandoned day (22) 28, never drawn.
///
/// The story: each visit looks at the profile's story flags, money, machines,
/// house parts, qualification and mood and picks at most one event. An event
/// either tells a dialogue (the owner's and the girl's numbered lines, a pair
/// at a time, each pair closed by a click) or leaves a standing balloon and
/// the arrow pointing at what to do next. Each event's flag is saved the
/// moment it is set, so a dialogue cut short by the end of the program is not
/// told again. The first visit of a profile leads to the meeting scene (29);
/// the last dialogue to the credits (31); a finished story shown from the main
/// menu asks whether to start again (32).
#pragma once

#include "framework/GUIPlainWindowBases.h"
#include "game/screens/GUIMenuButton.h"
#include "game/screens/GUIMenuScreen.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GameFramework
{
class ProfileManagerBase;
}

namespace Nerovane
{
class ParticleSystem;
} // namespace Nerovane

namespace Pastrino
{

class GUICharacterWindow;
class GUIParticlesEffect;
class GUITextBalloonWindow;
class Profile;

class GUIStartGameLogicWindow : public GUIMenuScreen<GameFramework::GUIStartGameLogicWindowBase>
{
public:
    static constexpr const char* kDescription = "window_start_game";

    /// Results.
    static constexpr GameFramework::WindowResultCode kBack = 3;
    static constexpr GameFramework::WindowResultCode kPlay = 24;
    static constexpr GameFramework::WindowResultCode kBuild = 25;
    static constexpr GameFramework::WindowResultCode kUpgradeShop = 27;
    static constexpr GameFramework::WindowResultCode kDayResults = 28;
    static constexpr GameFramework::WindowResultCode kMeeting = 29;
    static constexpr GameFramework::WindowResultCode kMechanic = 30;
    static constexpr GameFramework::WindowResultCode kCredits = 31;
    static constexpr GameFramework::WindowResultCode kResetQuestion = 32;
    /// The windows the hub is shown from.
    static constexpr GameFramework::WindowResultCode kFromMainMenu = 6;
    static constexpr GameFramework::WindowResultCode kFromRestart = 19;
    static constexpr GameFramework::WindowResultCode kFromContinue = 21;
    static constexpr GameFramework::WindowResultCode kFromAbandonedDay = 22;
    static constexpr GameFramework::WindowResultCode kFromHouse = 26;
    static constexpr GameFramework::WindowResultCode kFromUpgrades = 28;
    static constexpr GameFramework::WindowResultCode kFromDayResults = 29;
    static constexpr GameFramework::WindowResultCode kFromMeeting = 30;
    static constexpr GameFramework::WindowResultCode kFromMechanic = 31;
    static constexpr GameFramework::WindowResultCode kFromResetProfile = 33;

    /// Story flags the hub reads or sets, each set once.
    static constexpr std::uint32_t kMeetingFlag = 0x1;
    static constexpr std::uint32_t kFirstPlayFlag = 0x2;
    /// The upgrade button is usable from then on.
    static constexpr std::uint32_t kUpgradeShopFlag = 0x4;
    static constexpr std::uint32_t kUpgradePressedFlag = 0x8;
    static constexpr std::uint32_t kFirstUpgradeFlag = 0x10;
    /// The build button and the building status are usable from then on.
    static constexpr std::uint32_t kBuildingFlag = 0x20;
    /// Set by the day's end once building can start.
    static constexpr std::uint32_t kBuildingUnlockedFlag = 0x40;
    static constexpr std::uint32_t kFirstBuildFlag = 0x100;
    static constexpr std::uint32_t kLastBuildFlag = 0x200;
    static constexpr std::uint32_t kLastUpgradeFlag = 0x400;
    /// The café and the house are complete: the last task is to save for the trip.
    static constexpr std::uint32_t kLastTaskFlag = 0x800;
    static constexpr std::uint32_t kStoryCompleteFlag = 0x1000;
    /// The machines of a complete café, whatever the shop's catalogue holds.
    static constexpr std::size_t kFullCafe = 15;
    /// The money the last task asks for.
    static constexpr std::uint32_t kTripCost = 5000;
    /// Lines longer than these (in UTF-16 units) take the speaker's big balloon.
    static constexpr std::size_t kOwnerSmallLine = 41;
    static constexpr std::size_t kGirlSmallLine = 39;
    /// The mood from which the girl, with a house part built, prefers the café to the house: with a machine
    /// she can buy, with one she cannot afford yet, and with none to buy.
    static constexpr float kAffordableWishMood = 0.201f;
    static constexpr float kUnaffordableWishMood = 0.301f;
    static constexpr float kNothingWishMood = 0.699f;

    /// The game's effects.
    static constexpr std::int32_t kMoneySound = 6;
    static constexpr std::int32_t kCafeSound = 7;
    static constexpr std::int32_t kQualificationSound = 8;
    static constexpr std::int32_t kNewCafeClassSound = 9;
    static constexpr std::int32_t kNewQualificationSound = 10;
    static constexpr std::int32_t kMoodGoodSound = 11;
    static constexpr std::int32_t kMoodBadSound = 12;

    static constexpr std::size_t kCafeClasses = 5;
    static constexpr std::size_t kMachinesPerClass = 3;
    static constexpr std::size_t kStars = 7;
    static constexpr std::int32_t kLayerOrder = 80;
    /// Hints and bursts are drawn this far in front of the layer window.
    static constexpr float kEffectDepthOffset = 0.0401f;
    /// The mood bands' width.
    static constexpr float kMoodBand = 0.2f;
    /// "play" is locked for a visit once more days than this were started in a row while the girl wished.
    static constexpr std::uint32_t kWishPlays = 2;

    /// What the arrow points at.
    enum ArrowTarget : std::int32_t
    {
        kNoArrow = 0,
        kCafeArrow = 1,
        kQualificationArrow = 2,
        kMoodArrow = 3,
        kUpgradeArrow = 4,
        kBuildArrow = 5,
    };

    /// The four balloons.
    enum Balloon : std::size_t
    {
        kOwnerSmall = 0,
        kOwnerBig = 1,
        kGirlSmall = 2,
        kGirlBig = 3,
    };

    /// One of the counters that run when the hub is shown.
    struct Animation
    {
        bool running = false;
        /// May run before the counters that come first.
        bool mayRunEarly = false;
        bool burst = false;
        bool soundPending = false;
        /// The level or class changed between start and end.
        bool changed = false;
        double start = 0.0;
        double end = 0.0;
        double current = 0.0;
        float clock = 0.0f;
        float burstClock = 0.0f;
    };

    /// `argument` is kept and not used.
    GUIStartGameLogicWindow(Nerovane::GUIWindow* parent, GameFramework::GameAudio* audio, int argument,
                            GameFramework::ProfileManagerBase& profiles, GameData* dataKeeper,
                            GUITools::GUIToolManager* tools, GUIMenuWindowManager* windows);
    ~GUIStartGameLogicWindow() override;

    using GUIMenuScreen::Show;
    void Show(GameFramework::WindowResultCode from) override;
    void Hide() override;
    void Update() override;

    /// The level the points reach over the keeper's running totals: the largest i with points >= t(i),
    /// scanned from 0 and stopping at the first threshold above; 0 for an empty list.
    static std::int32_t GetQualificationLevel(std::int64_t points,
                                              const std::vector<std::int32_t>& thresholds);
    std::int32_t GetQualificationLevel(std::int64_t points) const;
    /// The mood band 0..4.
    static std::int32_t MoodBand(float mood);

    int GetArgument() const { return argument; }
    const Animation& GetCafeAnimation() const { return cafe; }
    const Animation& GetMoneyAnimation() const { return money; }
    const Animation& GetQualificationAnimation() const { return qualification; }
    const Animation& GetMoodAnimation() const { return mood; }
    std::int32_t GetArrowTarget() const { return arrowTarget; }
    std::int32_t GetShownArrowTarget() const { return shownArrowTarget; }
    /// Sets where the arrow goes; it hides first when it shows elsewhere.
    void SetArrowTarget(std::int32_t target) { arrowTarget = target; }
    float GetArrowAngle() const { return arrowAngle; }
    const GUIMenuButton& GetBackButton() const { return backButton; }
    const GUIMenuButton& GetPlayButton() const { return playButton; }
    const GUIMenuButton& GetBuildButton() const { return buildButton; }
    const GUIMenuButton& GetUpgradeButton() const { return upgradeButton; }
    GUICharacterWindow& GetOwner() const { return *owner; }
    GUICharacterWindow& GetGirl() const { return *girl; }
    /// Balloons: owner small, owner big, girl 1, girl 2.
    GUITextBalloonWindow& GetBalloon(std::size_t index) const { return *balloons.at(index); }
    GUIParticlesEffect& GetCafeHint(std::size_t index) const { return *cafeHints.at(index); }
    GUIParticlesEffect& GetQualificationHint() const { return *qualificationHint; }
    GUIParticlesEffect& GetMoodGoodHint() const { return *moodGoodHint; }
    GUIParticlesEffect& GetMoodBadHint() const { return *moodBadHint; }
    GUIParticlesEffect& GetPlayHint() const { return *playHint; }
    GUIParticlesEffect& GetUpgradeHint() const { return *upgradeHint; }
    GUIParticlesEffect& GetBuildHint() const { return *buildHint; }
    /// The story's state.
    const std::string& GetTopic() const { return topic; }
    std::uint32_t GetLineCounter() const { return lineCounter; }
    bool IsDialogueRunning() const { return dialogueRunning; }
    bool WantsBuild() const { return wantsBuild; }
    bool WantsUpgrade() const { return wantsUpgrade; }
    bool IsPlayLocked() const { return playLocked; }
    /// The balloon each speaker uses, or null.
    const GUITextBalloonWindow* GetOwnerBalloon() const { return ownerBalloon; }
    const GUITextBalloonWindow* GetGirlBalloon() const { return girlBalloon; }
    Nerovane::ParticleSystem* GetCafeBurst() const { return cafeBurst; }
    Nerovane::ParticleSystem* GetQualificationBurst() const { return qualificationBurst; }
    Nerovane::GUIWindow* GetLayerWindow() const { return layerWindow; }
    static bool IsHintShowing(const GUIParticlesEffect& hint);

private:
    Profile* CurrentProfile() const;
    GUITools::GUIWindowControl* Window(const std::string& path) const;
    GUITools::GUITextControl* Text(const std::string& path) const;
    std::unique_ptr<GUIParticlesEffect> Hint(const GUITools::GUIControl* control, const std::string& model,
                                             const std::string& effect, float speed) const;
    /// The bar control of `path`, its model's animation held on frame 0 and taken from the control.
    GUITools::GUIWindowControl* TakeBar(const std::string& path) const;
    Nerovane::ParticleSystem* CreateBurst(const std::string& name) const;
    void StartBurst(Nerovane::ParticleSystem* burst, const GUITools::GUIControl* at,
                    const std::string& model) const;
    void CreateCafeClasses();
    void CreateQualification();
    void CreateStory();
    void CreateArrow();
    /// Enables or disables a control; `showNow` also starts its show action (the window is already shown).
    void Enable(GUITools::GUIControl* control, bool enable, bool showNow = false);
    bool IsEnabled(const GUITools::GUIControl* control) const;

    /// The result is read by the next dispatch pass without the hub being seen.
    void AnswerAtOnce(GameFramework::WindowResultCode code);
    /// The view set-up's steps 1 and 2.
    void SetUpButtonsAndPanel(GameFramework::WindowResultCode from);
    void StartAnimations(GameFramework::WindowResultCode from, const Profile& profile);
    void DrawAll();
    void ShowBuildTitle(const Profile& profile);
    /// Every part of the content's house is among the built ones, by exact name.
    bool HouseComplete(const Profile& profile) const;
    static bool IsBuilt(const Profile& profile, const std::string& part);

    void DrawCafe(bool instant);
    void FillCafeClass(std::size_t index);
    void DrawQualification(bool instant);
    void FillStar(std::size_t index);
    void DrawQualificationBar(std::int32_t level, bool instant);
    void DrawQualificationMaximum(bool instant);
    void DrawMoney();
    void DrawMood();
    static void ShowBarFraction(const GUITools::GUIWindowControl* bar, double fraction);

    void UpdateArrow();
    void UpdateCafe(float frameTime);
    void UpdateMoney(float frameTime);
    void UpdateQualification(float frameTime);
    void UpdateMood(float frameTime);
    /// Updates the speakers' balloons; true when both are idle (none in use, or the last one has just gone).
    bool UpdateBalloons();
    static bool IsInUse(const GUITextBalloonWindow* balloon);
    void ReadButtons();
    /// Both characters fade out, the girl unless the result is the shop.
    void ClearPoses();
    /// The speakers' balloons close: standing ones fade out, any other goes at once.
    void CloseBalloons();
    void LeaveWithButton();
    void UpdateHints();
    void ReadDebugKeys();

    /// The profile's flag set and saved at once.
    static void SetStoryFlag(Profile& profile, std::uint32_t flag);
    /// What the story does this visit.
    void Decide(Profile& profile);
    /// The story's state of the last visit cleared, its balloons gone.
    void ForgetVisit();
    /// The owner's standing word on the first day and at the shop's opening; false when neither is due.
    bool DecideOwnersWord(Profile& profile);
    /// The events that tell a dialogue; false when none is due.
    bool DecideDialogue(Profile& profile);
    /// The last task, once the café and the house are complete, and the girl's wishes.
    void DecideCompletion(Profile& profile);
    void StartDialogue(const std::string& name, std::int32_t arrowTo);
    std::wstring TextOf(const std::string& key) const;
    /// A balloon with `text` that stays until the hub is left, used by `speaker`.
    void ShowStanding(GUITextBalloonWindow*& speaker, std::size_t balloon, const std::wstring& text,
                      float delay);
    /// `text` centred in the whole text area, shown after `delay`.
    static void Say(GUITextBalloonWindow& balloon, const std::wstring& text, float delay);
    void ShowLastTask(const Profile& profile);
    /// The next pair of lines once both speakers are idle, or the end of the dialogue.
    void StepDialogue(bool bothIdle);
    /// The speaker's line of the current step in its balloon; false when the text tables lack it.
    bool TellLine(const std::string& speaker, std::size_t smallLine, std::size_t smallBalloon,
                  GUITextBalloonWindow*& current);
    void EndDialogue(Profile& profile);
    /// What the girl asks for: an upgrade, a house part, or just a day's play.
    void WishGirl(Profile& profile);
    enum class Offer
    {
        kNone,
        kUnaffordable,
        kAffordable,
    };
    Offer FindMachineOffer(const Profile& profile) const;
    bool CanBuildPart(const Profile& profile) const;
    /// Sets `wish`, starts the button's hint and points the arrow at it; with `speak` the girl says `key`
    /// unless her balloon is in use.
    void WishFor(bool& wish, GUIParticlesEffect& hint, std::int32_t arrowTo, const std::string& key,
                 bool speak);

    bool IsPlaying(std::int32_t sound) const;
    void Play(std::int32_t sound) const;
    void Stop(std::int32_t sound) const;
    void StopHints();
    static void StartHint(GUIParticlesEffect& hint);
    static void StopHint(GUIParticlesEffect& hint);

    int argument = 0;
    GameFramework::ProfileManagerBase& profileManager;

    GUIMenuButton backButton;
    GUIMenuButton playButton;
    GUIMenuButton buildButton;
    GUIMenuButton upgradeButton;
    GUITools::GUITextControl* buildTitle = nullptr;
    GUITools::GUITextControl* moneyText = nullptr;
    GUITools::GUIWindowControl* moodArea = nullptr;
    GUITools::GUIWindowControl* moodBar = nullptr;
    GUITools::GUITextControl* moodText = nullptr;
    GUITools::GUITextControl* buildingStatus = nullptr;
    std::array<GUITools::GUIWindowControl*, kStars> stars{};
    std::array<GUITools::GUIWindowControl*, kStars> fullStars{};
    GUITools::GUIWindowControl* qualificationArea = nullptr;
    GUITools::GUIWindowControl* qualificationBar = nullptr;
    GUITools::GUITextControl* qualificationText = nullptr;
    GUITools::GUITextControl* qualificationMaximum = nullptr;
    std::array<GUITools::GUIWindowControl*, kCafeClasses> cafeAreas{};
    std::array<GUITools::GUIWindowControl*, kCafeClasses> cafeBars{};
    std::array<GUITools::GUIWindowControl*, kCafeClasses> cafeFull{};
    GUITools::GUIWindowControl* arrow = nullptr;

    Nerovane::GUIWindow* layerWindow = nullptr;
    std::array<std::unique_ptr<GUIParticlesEffect>, kCafeClasses> cafeHints;
    std::unique_ptr<GUIParticlesEffect> qualificationHint;
    std::unique_ptr<GUIParticlesEffect> moodGoodHint;
    std::unique_ptr<GUIParticlesEffect> moodBadHint;
    std::unique_ptr<GUIParticlesEffect> playHint;
    std::unique_ptr<GUIParticlesEffect> upgradeHint;
    std::unique_ptr<GUIParticlesEffect> buildHint;
    Nerovane::ParticleSystem* cafeBurst = nullptr;
    Nerovane::ParticleSystem* qualificationBurst = nullptr;
    std::unique_ptr<GUICharacterWindow> owner;
    std::unique_ptr<GUICharacterWindow> girl;
    std::array<std::unique_ptr<GUITextBalloonWindow>, 4> balloons;

    std::int32_t arrowTarget = kNoArrow;
    std::int32_t shownArrowTarget = kNoArrow;
    float arrowAngle = 0.0f;

    Animation cafe;
    Animation money;
    Animation qualification;
    Animation mood;
    bool qualificationAreaHidden = false;
    /// Remembered at the last upgrade and build presses.
    std::size_t machinesAtUpgrade = 0;
    float moodAtBuild = 0.0f;

    // The story's state: the dialogue told, the balloon each speaker uses, and what the girl wishes for this
    // visit.
    std::string topic;
    std::uint32_t lineCounter = 0;
    bool dialogueRunning = false;
    GUITextBalloonWindow* ownerBalloon = nullptr;
    GUITextBalloonWindow* girlBalloon = nullptr;
    bool wantsBuild = false;
    bool wantsUpgrade = false;
    /// The building was announced this visit: the girl does not ask for it as well.
    bool buildAnnounced = false;
    /// "play" stays disabled this visit.
    bool playLocked = false;
};

} // namespace Pastrino
