/// @file
/// The two short story scenes the hub calls up: the owner meeting the girl
/// when a profile starts, and the mechanic introducing himself before the
/// machine shop first opens. Both play four lines, speaker and girl taking
/// turns in speech balloons the player clicks away, fade their characters out
/// and report 13. They are one window; a scene's texts and poses are data.
#pragma once

#include "game/screens/GUIMenuScreen.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace GameFramework
{
class ProfileManagerBase;
}

namespace Pastrino
{

class GUICharacterWindow;
class GUITextBalloonWindow;

/// What tells one scene from the other.
struct StoryScene
{
    const char* description;
    const char* speakerHello;
    const char* girlHello;
    const char* speakerStand;
    /// Speaker, girl, speaker, girl.
    std::array<const char*, 4> lines;
};

class GUISceneWindow : public GUIMenuScreen<GameFramework::GUIFrameworkWindow>
{
public:
    static constexpr GameFramework::WindowResultCode kClose = 13;
    static constexpr const char* kSpeakerName = "main_menu_npc";
    static constexpr const char* kGirlName = "main_menu_girl";
    static constexpr const char* kBalloonName = "main_menu";
    static constexpr const char* kGirlStand = "girl_stand";
    static constexpr std::int32_t kLayerOrder = 80;
    /// The first line waits this long after the show.
    static constexpr float kFirstLineDelay = 1.0f;
    /// Seconds from the characters fading out to the result.
    static constexpr float kEndDelay = 1.2f;
    static constexpr std::int32_t kLastStep = 5;
    /// Balloons by index: the speaker's small and big ones, then two of the girl's.
    enum Balloon : std::size_t
    {
        kSpeakerSmall = 0,
        kSpeakerBig = 1,
        kGirlFirst = 2,
        kGirlSecond = 3,
        kBalloonCount = 4,
    };

    GUISceneWindow(const StoryScene& scene, GUIMenuWindowManager* manager, GameFramework::GameAudio* audio,
                   GameData* tables, GUITools::GUIToolManager* tools, Nerovane::GUIWindow* parent,
                   GameFramework::ProfileManagerBase& profiles);
    ~GUISceneWindow() override;

    using GUIMenuScreen::Show;
    /// The day in the title, the hello poses, and the script from its first line, however far an earlier
    /// showing went.
    void Show(GameFramework::WindowResultCode code) override;
    void Update() override;

    std::int32_t GetStep() const { return step; }
    float GetEndClock() const { return endClock; }
    Nerovane::GUIWindow* GetLayerWindow() const { return layerWindow; }
    GUICharacterWindow& GetSpeaker() const { return *speaker; }
    GUICharacterWindow& GetGirl() const { return *girl; }
    GUITextBalloonWindow& GetBalloon(std::size_t index) const { return *balloons.at(index); }
    const GUITextBalloonWindow* GetSpeakerBalloon() const { return speakerBalloon; }
    const GUITextBalloonWindow* GetGirlBalloon() const { return girlBalloon; }

private:
    void UpdateBalloons();
    void RunScript();
    /// The scene's line `line` alone in the balloon, shown after `delay`.
    GUITextBalloonWindow* Say(Balloon balloon, std::size_t line, float delay);

    const StoryScene& scene;
    GameFramework::ProfileManagerBase& profileManager;
    Nerovane::GUIWindow* layerWindow = nullptr;
    std::unique_ptr<GUICharacterWindow> speaker;
    std::unique_ptr<GUICharacterWindow> girl;
    std::array<std::unique_ptr<GUITextBalloonWindow>, kBalloonCount> balloons;
    GUITextBalloonWindow* speakerBalloon = nullptr;
    GUITextBalloonWindow* girlBalloon = nullptr;
    std::int32_t step = 0;
    float endClock = 0.0f;
};

/// The owner meets the girl ("window_meeting").
class GUIMeetingWindow final : public GUISceneWindow
{
public:
    static const StoryScene kScene;

    GUIMeetingWindow(GUIMenuWindowManager* manager, GameFramework::GameAudio* audio, GameData* tables,
                     GUITools::GUIToolManager* tools, Nerovane::GUIWindow* parent,
                     GameFramework::ProfileManagerBase& profiles)
        : GUISceneWindow(kScene, manager, audio, tables, tools, parent, profiles)
    {
    }
};

/// The mechanic comes to the café ("window_mechanic").
class GUIMechanicWindow final : public GUISceneWindow
{
public:
    static const StoryScene kScene;

    GUIMechanicWindow(GUIMenuWindowManager* manager, GameFramework::GameAudio* audio, GameData* tables,
                      GUITools::GUIToolManager* tools, Nerovane::GUIWindow* parent,
                      GameFramework::ProfileManagerBase& profiles)
        : GUISceneWindow(kScene, manager, audio, tables, tools, parent, profiles)
    {
    }
};

} // namespace Pastrino
