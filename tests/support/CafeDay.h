/// @file
/// A café day in process, as the game runs it: the engine on the session the
/// caller started (800 x 600 with a GUI of the same size, so a GUI unit is a
/// pixel and the client row is 600 - GUI y), a data folder (the day's
/// fixture café written at start, or a given one), the content tables loaded
/// at once, the text and font tables, the audio player with the day's
/// effects, the tutorial state and the café's profile manager over a
/// temporary saved-games folder with a profile made for the case. Each
/// `Frame` is `Engine::Update`, `GameLogic::Update`, the windows' update a
/// caller set, `Engine::EndFrame`; the log is captured from the day's start,
/// and the sounds each frame started are read from the audio player's
/// instances.
///
/// The day's café (`DayCafe`): the fixture café with a dispenser of sponges,
/// the coffee machine making black coffee from a mug, a second customer kind
/// that orders cake only, the customers' walk, balloon and mood, short
/// patience, the room's background with its three placeholders, and a
/// 90-second day.
#pragma once

#include "support/CafeFixture.h"
#include "support/CapturedLog.h"
#include "support/TempFolder.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace GameFramework
{
class GameAudio;
class Tutorial;
struct LevelEntry;
struct StageEntry;
} // namespace GameFramework

namespace GUITools
{
class GUIToolManager;
}

namespace Nerovane
{
class Engine;
}

namespace Pastrino
{
class GameData;
class GameLogic;
class GameLogicData;
class Profile;
class ProfileManager;
} // namespace Pastrino

namespace TestSupport
{

/// The room's layers, all basic but the palm: a wall, the three placeholders and a shelf whose name only begins
/// like a placeholder's.
extern const char* const kCafeBackground;

/// The stored fields of the profile the day is played with.
struct CafeDayProfile
{
    std::uint32_t days = 1;
    std::vector<std::string> upgrades{"coffee"};
    float mood = 0.5f;
    std::uint32_t flags = 0;
    std::uint32_t money = 0;
    std::uint32_t tips = 0;
    std::vector<std::string> houseParts;
};

struct CafeDaySettings
{
    /// The folder that holds "data"; empty: the day's café (`cafe`) is written into a temporary folder.
    std::filesystem::path base;
    /// The café written when `base` is empty; the day's café when unset.
    std::optional<CafeFixture> cafe;
    CafeDayProfile profile;
    /// The engine's random generator starts from it when the day starts.
    std::uint32_t seed = 1;
    /// The window's mode; the GUI stays 800 x 600.
    std::string videoMode = "800x600x32";
};

/// One sound started in a frame counted from the day's start.
struct CafeDaySound
{
    std::int64_t frame = 0;
    std::int32_t id = 0;
    bool operator==(const CafeDaySound&) const = default;
};

class CafeDay
{
public:
    static constexpr float kFrame = 1.0f / 32.0f;
    /// The profile's name.
    static constexpr const char16_t* kPlayer = u"Player";
    /// The effects the day plays, by id: 15 "level_complete" to 29 "time_complete".
    static constexpr std::int32_t kFirstEffect = 15;
    static constexpr std::int32_t kLastEffect = 29;

    /// The day's café (see above).
    static CafeFixture DayCafe();
    /// Writes `cafe` with everything a day reads below `data`: the customers' resources, the background, the
    /// fonts and texts, the effects.
    static void WriteDayData(const std::filesystem::path& data, const CafeFixture& cafe);

    /// Everything but the day itself, on the session already started.
    explicit CafeDay(CafeDaySettings settings);
    /// The day first, then the rest in reverse.
    ~CafeDay();
    CafeDay(const CafeDay&) = delete;
    CafeDay& operator=(const CafeDay&) = delete;

    /// Seeds the random generator, clears the log and makes the day (the level logic).
    Pastrino::GameLogic& Start();
    /// Deletes the day, as the game does when its windows close.
    void Stop();
    /// Dispatches the waiting window messages, then one frame, drawn only when `draw` (an undrawn frame is
    /// presented with the last drawn picture); false once the window was closed.
    bool Frame(bool draw = true);
    /// Run in every frame after the day's update, as the game updates its windows over the day; none when empty.
    void SetWindowUpdate(std::function<void()> update) { windowUpdate = std::move(update); }

    Nerovane::Engine& Engine() const { return *engine; }
    Pastrino::GameData& Data() const { return *data; }
    GameFramework::GameAudio& Audio() const { return *audio; }
    GameFramework::Tutorial& Tutorial() const { return *tutorial; }
    GUITools::GUIToolManager& Tools() const { return *tools; }
    Pastrino::ProfileManager& Profiles() const { return *profiles; }
    Pastrino::Profile& Profile() const;
    /// Null before `Start` and after `Stop`.
    Pastrino::GameLogic* Logic() const { return logic.get(); }
    /// The folder that holds "data".
    const std::filesystem::path& Base() const { return base; }
    /// Native path of the profile's file.
    std::filesystem::path ProfilePath() const;
    /// The saved-games folder (native).
    const std::filesystem::path& SavedGames() const { return saves.Path(); }
    /// Frames run since `Start`.
    std::int64_t Frames() const { return frames; }
    const std::vector<CafeDaySound>& Played() const { return played; }
    /// The sounds of that id, in frame order.
    std::vector<CafeDaySound> Played(std::int32_t id) const;
    CapturedLog& Log() { return *log; }

private:
    void CreateProfile(const CafeDayProfile& wanted);
    void LoadEffects();

    CafeDaySettings settings;
    TempFolder folder;
    TempFolder saves;
    std::filesystem::path base;
    std::unique_ptr<Nerovane::Engine> engine;
    std::unique_ptr<CapturedLog> log;
    std::unique_ptr<GUITools::GUIToolManager> tools;
    std::unique_ptr<GameFramework::GameAudio> audio;
    std::unique_ptr<Pastrino::GameData> data;
    std::unique_ptr<Pastrino::GameLogicData> levelData;
    std::unique_ptr<Pastrino::ProfileManager> profiles;
    std::unique_ptr<GameFramework::Tutorial> tutorial;
    std::unique_ptr<GameFramework::StageEntry> stage;
    std::unique_ptr<GameFramework::LevelEntry> level;
    std::unique_ptr<Pastrino::GameLogic> logic;
    std::vector<CafeDaySound> played;
    std::function<void()> windowUpdate;
    std::int64_t frames = 0;
};

} // namespace TestSupport
