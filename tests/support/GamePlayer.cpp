/// @file
/// The scripted player of the whole game.
#include "support/GamePlayer.h"

#include "framework/GameAudio.h"
#include "framework/GameLogicBase.h"
#include "framework/SoundInstance.h"
#include "game/screens/GUIFinalWindow.h"
#include "game/screens/GUIHouseWindow.h"
#include "game/screens/GUIIntroductionWindow.h"
#include "game/screens/GUILogosWindow.h"
#include "game/screens/GUITextBalloonWindow.h"
#include "game/simulation/GameLogic.h"
#include "gui/Console.h"
#include "platform/InputEvent.h"
#include "platform/KeyTable.h"
#include "support/GameRun.h"
#include "tools/GUIControl.h"
#include "tools/GUIWindowBase.h"
#include "gui/GUIWindow.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <set>

namespace TestSupport
{

namespace
{

// Script words by button number. `Button` looks them up with `at`, so a number above 4 throws
// before anything is scheduled.
constexpr std::array<const char*, 5> kButtons{"left", "right", "middle", "x1", "x2"};

/// A framework window of the game with the name a report gives it.
struct NamedWindow
{
    const char* name;
    // May be null; `OnScreen` skips such entries.
    GameFramework::GUIFrameworkWindow* window;
};

// Built anew at each call, so it follows windows the game creates or drops meanwhile. The order
// here is the order of names in the text of `OnScreen`.
std::vector<NamedWindow> Windows(RunGame& game)
{
    using Pastrino::Game;
    return {{"logos", game.logosWindow},
            {"comic", game.GetIntroductionWindow()},
            {"loading", game.loadingWindow},
            {"welcome", game.welcomeWindow},
            {"main menu", game.mainMenuWindow},
            {"profiles", game.profilesWindow},
            {"new profile", game.newProfileWindow},
            {"rename profile", game.renameProfileWindow},
            {"delete profile", game.deleteProfileWindow},
            {"name conflict", game.profileNameConflictWindow},
            {"options", game.optionsWindow},
            {"high scores", game.highScoresWindow},
            {"exit question", game.exitWindow},
            {"hub", game.startGameLogicWindow},
            {"continue", game.continueGameLogicWindow},
            {"day loading", game.gameLogicLoadingWindow},
            {"day", game.gameLogicWindow},
            {"day menu", game.gameLogicMenuWindow},
            {"tutorial", game.tutorialWindow},
            {"level complete", game.levelCompleteWindow},
            {"house", game.GetOwnWindow(Game::kHouseWindow)},
            {"shop", game.GetOwnWindow(Game::kUpgradeWindow)},
            {"results", game.GetOwnWindow(Game::kDayCompleteWindow)},
            {"meeting", game.GetOwnWindow(Game::kMeetingWindow)},
            {"mechanic", game.GetOwnWindow(Game::kMechanicWindow)},
            {"credits", game.GetOwnWindow(Game::kFinalWindow)},
            {"reset question", game.GetOwnWindow(Game::kResetProfileWindow)}};
}

/// Shown: a screen of controls by its visibility, the logos while any is left, the house and the credits while
/// they run.
bool IsOnScreen(GameFramework::GUIFrameworkWindow& window)
{
    // The first type that matches decides, and a window of none of these types, or a null
    // pointer's entry filtered out before, is not reported as shown.
    if (const auto* drawn = dynamic_cast<const GUITools::GUIWindowBase*>(&window))
        return drawn->IsVisible();
    if (const auto* logos = dynamic_cast<const Pastrino::GUILogosWindow*>(&window))
        return !logos->GetLogos().empty();
    if (const auto* house = dynamic_cast<const Pastrino::GUIHouseWindow*>(&window))
        return house->IsShowing();
    if (const auto* credits = dynamic_cast<const Pastrino::GUIFinalWindow*>(&window))
        return credits->IsRunning();
    return false;
}

/// What a typed character is called in a script line.
std::string CharacterWord(char character)
{
    // A script line separates its words by spaces, so a typed space needs a name of its own: "char
    // space".
    return character == ' ' ? std::string("space") : std::string(1, character);
}

} // namespace

GamePlayer::GamePlayer(GameRun& gameRun, std::string name) : run(gameRun), runName(std::move(name)) {}

void GamePlayer::Phase(const std::string& phase)
{
    // Set before the line is printed, because `Moment` puts the current phase into it.
    currentPhase = phase;
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started;
    std::printf("%s: %.1f s\n", Moment().c_str(), wall.count());
    // Flushed at once, so that a redirected log shows the last phase reached even if the run then
    // hangs or is killed.
    std::fflush(stdout);
}

void GamePlayer::PrintPace(const std::string& what, std::uint64_t frames, std::chrono::steady_clock::time_point since)
{
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - since;
    // 300 frames in 2 seconds print as 150.0 frames a second; when no time has passed the rate is
    // 0.0 instead of a division by zero.
    std::printf("%s: %llu frames in %.1f s, %.1f frames a second\n", what.c_str(),
                static_cast<unsigned long long>(frames), wall.count(),
                wall.count() > 0.0 ? static_cast<double>(frames) / wall.count() : 0.0);
    std::fflush(stdout);
}

void GamePlayer::PrintPace() const
{
    PrintPace("run " + runName, run.Next(), started);
}

std::string GamePlayer::Moment() const
{
    return "run " + runName + ", phase " + currentPhase + ", frame " + std::to_string(run.Next());
}

// The café player acts before the frame, so its input is scheduled for the frame about to run.
// Listening comes after, when the sounds that frame started can be seen. Running a frame past this
// method would miss both.
void GamePlayer::Frame()
{
    if (cafe != nullptr)
        cafe->Step();
    run.Frame();
    Listen();
}

void GamePlayer::Listen()
{
    // `Next` has already moved on, so the frame just run is one less.
    const std::uint64_t frame = run.Next() - 1;
    const auto& sounds = run.Audio().GetSounds();
    // Sounds are matched by position. New ones begin as never started, so their first start counts
    // as a change.
    effectStarts.resize(sounds.size(), GameFramework::SoundInstance::kNeverStarted);
    for (std::size_t i = 0; i < sounds.size(); ++i)
    {
        // Comparing start times also catches an effect that restarts while it is still sounding.
        // Several starts within one frame count as one.
        if (sounds[i]->lastStart == effectStarts[i])
            continue;
        effectStarts[i] = sounds[i]->lastStart;
        heard.push_back({frame, "effect " + std::to_string(sounds[i]->id)});
    }
    const std::vector<std::string> playing = run.PlayingTracks();
    // A track is noted when it plays now but did not after the frame before. One that stops for a
    // frame and returns is noted again.
    for (const std::string& track : playing)
        if (std::find(tracks.begin(), tracks.end(), track) == tracks.end())
            heard.push_back({frame, "music " + track});
    tracks = playing;
}

// `what` must match the whole noted text, such as "effect 16", or "music " and the track. Frame
// `from` itself is included, and frames come in the order heard.
std::vector<std::uint64_t> GamePlayer::FramesOf(const std::string& what, std::uint64_t from) const
{
    std::vector<std::uint64_t> frames;
    for (const Heard& sound : heard)
        if (sound.what == what && sound.frame >= from)
            frames.push_back(sound.frame);
    return frames;
}

void GamePlayer::Frames(int count)
{
    for (int i = 0; i < count; ++i)
        Frame();
}

// The condition is tested before each frame and once more after the last, so a limit of 0 tests it
// without running any. `limit` counts turns of this loop: a condition that runs frames itself, as
// in `ClickThroughComic`, takes more frames than that.
void GamePlayer::WaitFor(const std::string& what, const std::function<bool()>& done, int limit)
{
    for (int i = 0; i < limit; ++i)
    {
        if (done())
            return;
        Frame();
    }
    if (!done())
        Fail(what + " (" + std::to_string(limit) + " frames)");
}

// Does not return: it throws with the moment, the thing waited for and the screens shown.
// `WaitForControl` relies on this to go on with a control that is not null.
void GamePlayer::Fail(const std::string& what) const
{
    throw WaitFailed(Moment() + ": waited for " + what + "; on screen: " + OnScreen());
}

void GamePlayer::MoveTo(float x, float y)
{
    PointerTo(0, x, y);
}

// Move, press and release fall on three successive frames. Nothing runs here: the caller must run
// frames before the click takes effect.
void GamePlayer::ClickAt(float x, float y, std::uint8_t button)
{
    PointerTo(0, x, y);
    Button(1, true, button);
    Button(2, false, button);
}

const GUITools::GUIControl& GamePlayer::WaitForControl(const GUITools::GUIWindowBase& screen, const std::string& path,
                                                       int limit)
{
    // Name and path are joined with nothing between them, so `path` must bring its own separator.
    const std::string full = screen.GetName() + path;
    const GUITools::GUIControl* control = screen.GetControl(full);
    // A control the screen lacks fails at once instead of using up the limit.
    if (control == nullptr)
        Fail(full + ", which the screen lacks");
    WaitFor(
        full + " shown and enabled",
        [&] {
            // The fade must be complete too, so a control still fading in is not clicked early.
            return screen.IsVisible() && control->IsShown() && control->GetFadeValue() >= 1.0f &&
                   screen.IsControlEnabled(full);
        },
        limit);
    return *control;
}

void GamePlayer::Click(const GUITools::GUIWindowBase& screen, const std::string& path, int limit)
{
    ClickWindow(*WaitForControl(screen, path, limit).GetWindow());
}

void GamePlayer::ClickWindow(const Nerovane::GUIWindow& window)
{
    const auto [x, y] = window.GetScreenPosition();
    // Aims at the middle: a window at 100, 50 of size 80 by 20 is clicked at 140, 60. The three
    // frames after it cover the move, the press and the release.
    ClickAt(x + window.size[0] / 2.0f, y + window.size[1] / 2.0f);
    Frames(3);
}

// Down in the coming frame, up in the one after; the caller runs both. An unknown name throws
// `std::invalid_argument`, not the failure of a wait, since no waiting could help.
void GamePlayer::Key(const std::string& name)
{
    const Platform::KeyInfo* key = Platform::FindKey(name);
    if (key == nullptr)
        throw std::invalid_argument("no key named " + name);
    Schedule(0, Platform::InputEvent::Key(true, key->virtualKey, key->scanCode), "down " + name);
    Schedule(1, Platform::InputEvent::Key(false, key->virtualKey, key->scanCode), "up " + name);
}

void GamePlayer::KeyWith(const std::string& held, const std::string& name)
{
    const Platform::KeyInfo* modifier = Platform::FindKey(held);
    const Platform::KeyInfo* key = Platform::FindKey(name);
    if (modifier == nullptr || key == nullptr)
        throw std::invalid_argument("no key named " + (modifier == nullptr ? held : name));
    // The held key goes down a frame before the other and up a frame after it, so it covers the
    // whole press. The caller has four frames to run.
    Schedule(0, Platform::InputEvent::Key(true, modifier->virtualKey, modifier->scanCode), "down " + held);
    Schedule(1, Platform::InputEvent::Key(true, key->virtualKey, key->scanCode), "down " + name);
    Schedule(2, Platform::InputEvent::Key(false, key->virtualKey, key->scanCode), "up " + name);
    Schedule(3, Platform::InputEvent::Key(false, modifier->virtualKey, modifier->scanCode), "up " + held);
}

void GamePlayer::Type(const std::string& text)
{
    for (const char character : text)
    {
        // Sends the character itself without key presses, one a frame. The cast keeps bytes above
        // 127 in the range 128 to 255.
        Schedule(0, Platform::InputEvent::Typed(static_cast<std::uint8_t>(character)),
                 "char " + CharacterWord(character));
        Frame();
    }
}

void GamePlayer::TurnOnCheatMode(int limit)
{
    for (const char letter : std::string(GameFramework::GameBase::kHiddenPhrase))
    {
        // The phrase is entered as keys, which are looked up by upper-case names. Two frames let
        // each key go down and up before the next.
        Key(letter == ' ' ? std::string("SPACE") : std::string(1, static_cast<char>(std::toupper(letter))));
        Frames(2);
    }
    const Nerovane::Console& console = *Nerovane::Console::Get();
    WaitFor("the console open", [&] { return console.GetState() == Nerovane::kConsoleOpen; }, limit);
    // Pressed only once the console is fully open, as the same wait then has to see it close. The
    // cheats are checked last, with the console out of the way.
    Key("~");
    WaitFor("the console closed", [&] { return console.GetState() == Nerovane::kConsoleClosed; }, limit);
    if (!console.enabled)
        Fail("the cheats on");
}

void GamePlayer::ClickAway(const Pastrino::GUITextBalloonWindow& balloon, int limit)
{
    WaitFor(
        "a balloon more than half shown",
        [&] { return balloon.IsActive() && balloon.IsAppearing() && balloon.GetBalloonWindow()->GetAlpha() > 0.5f; },
        limit);
    // The top left corner: no balloon or button of the game lies there.
    ClickAt(16.0f, 584.0f);
    WaitFor("the balloon clicked away", [&] { return !balloon.IsActive(); }, limit);
}

void GamePlayer::ClickThroughComic(int limit, const std::function<void(int)>& beforeClick)
{
    // The steps that wait for a click on the comic's balloon or hint.
    static const std::set<int> kClickSteps{7, 12, 14, 15, 16, 18, 19, 20, 25};
    RunGame& game = run.Game();
    // The condition does the clicking as well: it returns false after each click, and the wait
    // ends only when the loading window reports that it was opened from 27. Steps outside the set
    // are simply waited through.
    WaitFor(
        "loading after the comic",
        [&] {
            if (game.loadingWindow->openedFrom == 27)
                return true;
            const auto* comic = dynamic_cast<const Pastrino::GUIIntroductionWindow*>(game.GetIntroductionWindow());
            // The window may not be a comic yet, and a step already clicked must not be clicked
            // again before the comic moves on.
            if (comic == nullptr || !kClickSteps.contains(comic->GetStep()) || comic->IsClicked() ||
                comic->GetClock() < 0.5f)
                return false;
            // Each wait is clicked away once its half second has passed.
            if (beforeClick)
                beforeClick(comic->GetStep());
            // The click takes the three frames run here, and `WaitFor` adds one more, so this turn
            // lasts four frames.
            ClickAt(400.0f, 300.0f);
            Frames(3);
            return false;
        },
        limit);
}

void GamePlayer::PlayDay(int limit, const std::function<void(CafePlayer&)>& setUp)
{
    BeginDay(limit, setUp);
    EndOfDay(limit);
}

Pastrino::GameLogic* GamePlayer::Day() const
{
    // Null when there is no level or its logic is of another type, which `BeginDay` and `EndOfDay`
    // take as no day in play.
    return dynamic_cast<Pastrino::GameLogic*>(run.Game().GetLevelLogic());
}

void GamePlayer::BeginDay(int limit, const std::function<void(CafePlayer&)>& setUp)
{
    WaitFor("a day in play", [&] { return Day() != nullptr; }, limit);
    // The player asks for the day through a callback each time, so it holds no pointer that could
    // outlive the level. Its hands schedule for the coming frame. They capture this object, which
    // must stay in place while the player lives.
    cafe = std::make_unique<CafePlayer>(CafePlayer::Hands{
        [this] { return Day(); }, [this](std::pair<float, float> point) { PointerTo(0, point.first, point.second); },
        [this](bool down, std::uint8_t button) { Button(0, down, button); }});
    // Runs before the café player's first step, so its settings hold from the first frame it
    // plays.
    if (setUp)
        setUp(*cafe);
}

void GamePlayer::EndOfDay(int limit)
{
    // Either the logic is gone or it has left the playing state. If the limit runs out, the wait
    // throws and the café player stays in charge.
    WaitFor("the day's end",
            [&] { return Day() == nullptr || Day()->GetState() != GameFramework::kLevelPlaying; }, limit);
    // Its counts stay readable; it no longer plays, so it never meets the next day's customers.
    finished = std::move(cafe);
}

std::string GamePlayer::OnScreen() const
{
    std::string shown;
    for (const NamedWindow& named : Windows(run.Game()))
        if (named.window != nullptr && IsOnScreen(*named.window))
            shown += (shown.empty() ? "" : "|") + std::string(named.name);
    // Several screens are joined, as in "day|tutorial".
    return shown.empty() ? "nothing" : shown;
}

void GamePlayer::WriteScript(const std::filesystem::path& path) const
{
    std::ofstream(path, std::ios::binary) << script.str();
}

void GamePlayer::Schedule(std::uint64_t offset, const Platform::InputEvent& event, const std::string& line)
{
    // All input passes through here, so the game and the script get the same frame number. Lines
    // stand in the order scheduled, which is not sorted by frame if a caller schedules again
    // before running the frames of an earlier click. A line reads like "120 down SPACE".
    const std::uint64_t frame = run.Backend().Frame() + offset;
    run.Backend().Schedule(frame, event);
    script << frame << ' ' << line << '\n';
}

void GamePlayer::PointerTo(std::uint64_t offset, float x, float y)
{
    // The script holds pixels, not GUI units, so it fits only a run with the same picture size.
    const auto [px, py] = run.GuiPixel(x, y);
    Schedule(offset, Platform::InputEvent::MouseTo(px, py), "move " + std::to_string(px) + ' ' + std::to_string(py));
}

void GamePlayer::Button(std::uint64_t offset, bool down, std::uint8_t button)
{
    Schedule(offset, Platform::InputEvent::Button(down, button),
             std::string("button ") + (down ? "down " : "up ") + kButtons.at(button));
}

} // namespace TestSupport
