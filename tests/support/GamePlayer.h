/// @file
/// A scripted player of the whole game in process, over a `GameRun`. Between
/// frames it reads what is on screen through the windows' read access and
/// schedules its input for the next frame on the headless backend, as the
/// backend's own script would deliver it: pointer moves and clicks given in
/// GUI units (800 x 600, y up) mapped to the client pixels of the run's
/// mode, key taps and typed characters. During a day it plays with a
/// `CafePlayer` whose pointer goes the same way.
///
/// Every wait has a frame limit; when it runs out the wait throws
/// `GamePlayer::WaitFailed` naming what it waited for, the run, the phase,
/// the frame and the windows on screen. Everything scheduled is written down
/// as a "--input" script with the backend's frame numbers, so the real
/// program replays the run.
#pragma once

#include "support/CafePlayer.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace GUITools
{
class GUIControl;
class GUIWindowBase;
} // namespace GUITools

namespace Pastrino
{
class GameLogic;
class GUITextBalloonWindow;
} // namespace Pastrino

namespace Platform
{
struct InputEvent;
}

namespace Nerovane
{
class GUIWindow;
}

namespace TestSupport
{

class GameRun;

class GamePlayer
{
public:
    /// A sound heard: "effect 13" when an effect starts, "music 1:1" when a channel starts playing a track.
    struct Heard
    {
        std::uint64_t frame = 0;
        std::string what;
        bool operator==(const Heard&) const = default;
    };

    /// What a wait that ran out throws.
    struct WaitFailed : std::runtime_error
    {
        using std::runtime_error::runtime_error;
    };

    /// The player of `run`, called `name` in its reports.
    GamePlayer(GameRun& run, std::string name);

    /// The phase named in reports from now on; the run's wall time so far is printed with it.
    void Phase(const std::string& phase);
    const std::string& CurrentPhase() const { return currentPhase; }
    /// "run A, phase welcome, frame 412": where a check stands.
    std::string Moment() const;
    /// Prints the frames run so far, the wall time since the player began and the frames a second.
    void PrintPace() const;
    /// Prints "what: N frames in S s, F frames a second" for frames run since `since`.
    static void PrintPace(const std::string& what, std::uint64_t frames, std::chrono::steady_clock::time_point since);

    /// One frame: the day's player reads the day and moves when one plays, then the game runs the frame.
    void Frame();
    void Frames(int count);
    /// Frames until `done` holds (asked before each frame); throws `WaitFailed` after `limit` frames without.
    void WaitFor(const std::string& what, const std::function<bool()>& done, int limit);

    /// The pointer to the GUI point in the next frame.
    void MoveTo(float x, float y);
    /// The pointer to the GUI point in the next frame, the button down in the one after and up in the next.
    void ClickAt(float x, float y, std::uint8_t button = 0);
    /// Waits until the screen shows its control (path below the screen's name, "/window/play") fully and
    /// enabled.
    const GUITools::GUIControl& WaitForControl(const GUITools::GUIWindowBase& screen, const std::string& path,
                                               int limit = 300);
    /// `WaitForControl`, then clicks its centre and runs the three frames of the click.
    void Click(const GUITools::GUIWindowBase& screen, const std::string& path, int limit = 300);
    /// Clicks the centre of the window's screen rectangle and runs the three frames of the click.
    void ClickWindow(const Nerovane::GUIWindow& window);
    /// The key (the engine's names: "ENTER", "F1", "~") down in the next frame and up in the one after.
    void Key(const std::string& name);
    /// The key with `held` ("LSHIFT") held around it: `held` down in the next frame, the key down and up in
    /// the two after, `held` up in the one after those; run four frames before scheduling more.
    void KeyWith(const std::string& held, const std::string& name);
    /// The ASCII text, one character a frame from the next frame on, as text input delivers it; runs those
    /// frames.
    void Type(const std::string& text);

    /// The hidden phrase typed key by key turns the cheats on and opens the console; its key closes it again, so
    /// that later keys do not fill its line. Each wait of the console takes at most `limit` frames.
    void TurnOnCheatMode(int limit);

    /// Clicks away each of the comic's waits for a click once its half second has passed, until loading follows
    /// the comic; `beforeClick` sees the waiting step before each click.
    void ClickThroughComic(int limit, const std::function<void(int)>& beforeClick = {});
    /// Waits for the balloon to be more than half shown, clicks beside it and waits for it to go.
    void ClickAway(const Pastrino::GUITextBalloonWindow& balloon, int limit = 400);

    /// Plays the day in play with a café player until the day is no longer played; `setUp` sets the player's
    /// requests first. Throws `WaitFailed` after `limit` frames.
    void PlayDay(int limit, const std::function<void(CafePlayer&)>& setUp = {});
    /// `PlayDay` in two halves, so that the test acts in between: a café player takes the day in play...
    void BeginDay(int limit, const std::function<void(CafePlayer&)>& setUp = {});
    /// ... and plays it until it is no longer played.
    void EndOfDay(int limit);
    /// The café player of the day in play, else of the day last played to its end, or null.
    const CafePlayer* DayPlayer() const { return cafe != nullptr ? cafe.get() : finished.get(); }

    /// Every sound heard so far, in frame order.
    const std::vector<Heard>& Sounds() const { return heard; }
    /// The frames at which `what` was heard from frame `from` on.
    std::vector<std::uint64_t> FramesOf(const std::string& what, std::uint64_t from = 0) const;

    /// The names of the framework windows on screen, in the game's order, "|"-separated.
    std::string OnScreen() const;
    /// The input scheduled so far as a "--input" script.
    std::string Script() const { return script.str(); }
    void WriteScript(const std::filesystem::path& path) const;

private:
    /// The event in the backend's frame `offset` frames after the next, written down.
    void Schedule(std::uint64_t offset, const Platform::InputEvent& event, const std::string& line);
    void PointerTo(std::uint64_t offset, float x, float y);
    void Button(std::uint64_t offset, bool down, std::uint8_t button);
    /// Notes the effects started and the tracks begun in the frame just run.
    void Listen();
    [[noreturn]] void Fail(const std::string& what) const;
    /// The day in play, or null.
    Pastrino::GameLogic* Day() const;

    GameRun& run;
    std::string runName;
    std::string currentPhase;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    std::unique_ptr<CafePlayer> cafe;
    std::unique_ptr<CafePlayer> finished;
    std::ostringstream script;
    std::vector<Heard> heard;
    std::vector<float> effectStarts;
    std::vector<std::string> tracks;
};

} // namespace TestSupport
