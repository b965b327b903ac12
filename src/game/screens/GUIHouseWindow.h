/// @file
/// The house building scene the hub opens: over the house background the
/// worker and the girl talk in speech balloons, the girl offers the parts that
/// can be built next with their costs, a part the money covers is paid,
/// recorded in the profile and faded in with a burst, and once the house is
/// complete a hundred balloons rise. A click ends the scene once nothing more
/// is said; the window then reports 13.
#pragma once

#include "framework/GUIFrameworkWindow.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GameFramework
{
class GameAudio;
class ProfileManagerBase;
} // namespace GameFramework

namespace GUITools
{
class GUIToolManager;
}

namespace Nerovane
{
class GUIWindow;
class Model;
} // namespace Nerovane

namespace Pastrino
{

class GameData;
class GUICharacterWindow;
class GUIGameCursor;
class GUITextBalloonWindow;
class HouseBackground;
class Profile;
struct UpgradeRecord;

class GUIHouseWindow : public GameFramework::GUIFrameworkWindow
{
public:
    static constexpr GameFramework::WindowResultCode kClosed = 13;
    /// The profile flag of a player who has seen the meeting dialogue.
    static constexpr std::uint32_t kVisitedFlag = 0x80;
    static constexpr std::size_t kDecorationCount = 100;
    static constexpr std::size_t kMaxOffers = 3;
    /// Balloons by index.
    enum Balloon : std::size_t
    {
        kWorkerBalloon = 0,
        kSecondWorkerBalloon = 1,
        kGirlBalloon = 2,
        kQuestionBalloon = 3,
        kOffersBalloon = 4,
        kBalloonCount = 5,
    };
    /// The game's effects.
    static constexpr std::int32_t kHouseCompleteSound = 3;
    static constexpr std::int32_t kNoMoneySound = 4;
    static constexpr std::int32_t kUpgradeSound = 5;
    /// Seconds in the idle state before the click hint starts to rise.
    static constexpr float kHintDelay = 1.2f;

    /// The content tables are also the resource keeper; `cursor` has its trail switched off under the hint.
    GUIHouseWindow(GameData& tables, GameFramework::ProfileManagerBase& profiles, GameFramework::GameAudio* audio,
                   GUITools::GUIToolManager* tools, Nerovane::GUIWindow* parent, GUIGameCursor* cursor);
    ~GUIHouseWindow() override;

    void Show(GameFramework::WindowResultCode from) override;
    void Hide() override;
    void Update() override;

    std::int32_t GetState() const { return sceneState; }
    float GetHintLevel() const { return hintLevel; }
    bool IsShowing() const { return showing; }
    bool WasBuiltThisVisit() const { return builtThisVisit; }
    HouseBackground& GetBackground() const { return *background; }
    Nerovane::GUIWindow* GetRootWindow() const { return root; }
    GUICharacterWindow& GetWorker() const { return *worker; }
    GUICharacterWindow& GetGirl() const { return *girl; }
    GUITextBalloonWindow& GetBalloon(std::size_t index) const { return *balloons.at(index); }
    const std::vector<const UpgradeRecord*>& GetOffers() const { return offers; }
    const std::vector<Nerovane::Model*>& GetDecoration() const { return decoration; }
    std::size_t GetNextDecoration() const { return nextDecoration; }

private:
    /// A balloon shown once another has gone.
    struct QueuedBalloon
    {
        std::size_t after = 0;
        std::size_t balloon = 0;
        float delay = 0.0f;
    };

    void CreateDecoration();
    Profile& CurrentProfile() const;
    bool PartsRemain() const;
    bool IsBuilt(const std::string& name) const;
    /// The key's text centred over the whole balloon, shown after `delay`.
    void Say(std::size_t balloon, const std::string& key, float delay = 0.0f);
    void SayAfter(std::size_t after, std::size_t balloon, const std::string& key, float delay);
    bool IsDone(std::size_t balloon) const;
    void Poses(const std::string& workerPose, const std::string& girlPose);
    void ToIdle();
    void StartQueued();
    void Step();
    void ListOffers();
    void Choose(std::int32_t answer);
    void Build(const UpgradeRecord& part);
    void FinishBuilding();
    void UpdateHint(float frameTime);
    void UpdateDecoration(float frameTime);

    GameData& tables;
    GameFramework::ProfileManagerBase& profiles;
    GameFramework::GameAudio* audio = nullptr;
    GUITools::GUIToolManager* tools = nullptr;
    GUIGameCursor* cursor = nullptr;
    Nerovane::GUIWindow* root = nullptr;
    std::unique_ptr<HouseBackground> background;
    Nerovane::GUIWindow* stage = nullptr;
    std::unique_ptr<GUICharacterWindow> worker;
    std::unique_ptr<GUICharacterWindow> girl;
    std::array<std::unique_ptr<GUITextBalloonWindow>, kBalloonCount> balloons;
    std::size_t speakerWorker = kWorkerBalloon;
    std::size_t speakerGirl = kGirlBalloon;
    std::vector<QueuedBalloon> queued;
    std::int32_t sceneState = 8;
    bool showing = false;
    /// The closing fade has been started.
    bool closing = false;
    float hintLevel = 0.0f;
    float hintTimer = 0.0f;
    bool builtThisVisit = false;
    std::vector<Nerovane::Model*> decoration;
    std::size_t nextDecoration = kDecorationCount;
    float decorationDelay = 0.0f;
    std::vector<const UpgradeRecord*> offers;
};

} // namespace Pastrino
