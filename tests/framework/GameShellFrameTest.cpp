/*
 * Runs a shell game frame by frame on scripted input and checks what its loop does around play:
 * the cheat console, lost focus, display mode changes, device resets, console commands, the cursor
 * and sprites. A test writes its sound files or arms a failure before Start, queues events at
 * offsets from the current frame, runs frames and then reads the state of the game and the
 * engine's singletons. Counters such as mode changes and presented frames run on from startup, so
 * tests take a baseline and compare differences.
 */
#include "audio/SoundManager.h"
#include "core/Config.h"
#include "engine/Engine.h"
#include "framework/GameAudio.h"
#include "framework/GameBase.h"
#include "framework/HighScoresTable.h"
#include "framework/ProfileManagerBase.h"
#include "framework/SoundFader.h"
#include "framework/SoundInstance.h"
#include "gui/Console.h"
#include "gui/GUICursor.h"
#include "gui/GUIManager.h"
#include "gui/GUIWindow.h"
#include "input/Controls.h"
#include "platform/Clock.h"
#include "platform/FailureInjection.h"
#include "platform/KeyTable.h"
#include "render/ModelManager.h"
#include "render/ParticleSystem.h"
#include "render/RenderSystem.h"
#include "render/ShaderManager.h"
#include "render/Texture2D.h"
#include "render/TextureManager.h"
#include "support/shell/ShellFixture.h"
#include "support/shell/ShellFrameTest.h"
#include "support/shell/ShellSounds.h"
#include "support/shell/TestProfile.h"
#include "tools/SpriteManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using GameFramework::GameAudio;
using GameFramework::SoundFader;
using Platform::InputEvent;
using TestSupport::ShellFixture;
using TestSupport::ShellTestLoader;

namespace
{

class GameShellFrame : public TestSupport::ShellFrameTest
{
protected:
    // Dereferences the singleton, so tests call Start before they use it.
    Nerovane::Console& Console() { return *Nerovane::Console::Get(); }

    /// Taps one key per frame; a blank is the space bar.
    void TypeKeys(const std::string& keys)
    {
        // Offsets count from the current frame, so each call starts again at 0 and the whole text
        // is queued before any frame runs.
        std::uint64_t frame = 0;
        for (const char c : keys)
        {
            // Key names are upper case, so 'a' becomes "A"; digits and "~" pass through toupper
            // unchanged.
            const std::string name = c == ' ' ? std::string("SPACE") : std::string(1, static_cast<char>(std::toupper(c)));
            // Press and release share a frame, so a doubled letter as in "acaa" arrives as two
            // separate taps.
            Key(frame, name.c_str(), true);
            Key(frame, name.c_str(), false);
            ++frame;
        }
        // One frame per key uses up the queue exactly, leaving no tap pending for later checks.
        Frames(static_cast<int>(keys.size()));
    }
    /// Lines the console printed, each without its line break.
    std::vector<std::string> ConsoleLines()
    {
        std::vector<std::string> lines;
        std::string current;
        for (const Nerovane::OutputSegment& segment : Console().GetSegments())
        {
            // Each wide character is cut down to one char, so lines compared with this result
            // should be plain ASCII.
            for (const wchar_t c : segment.text)
                if (c != L'\n')
                    current += static_cast<char>(c);
            // A line may be spread over several segments, and its text gathers until one of them
            // ends it. Text after the last finished line is left out of the result.
            if (segment.endsLine)
            {
                lines.push_back(current);
                current.clear();
            }
        }
        return lines;
    }
    /// The console lines printed by running `line`.
    std::vector<std::string> Output(const std::string& line)
    {
        // The count taken before the command marks where its output begins: with 12 lines before
        // and 14 after, the last two are returned. This relies on older lines staying in the
        // console.
        const std::size_t before = ConsoleLines().size();
        Nerovane::Config::Get()->ExecuteLine(line);
        Frames(2);
        const std::vector<std::string> lines = ConsoleLines();
        return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end());
    }
};

// The first half presses "~" while the console is still disabled, to show that the key alone has
// no effect. The second half types the phrase, which enables the console and also opens it without
// a further key.
TEST_F(GameShellFrame, TheConsoleKeyDoesNothingUntilTheHiddenPhraseIsTyped)
{
    Start();
    Frames(2);
    Key(0, "~", true);
    Key(1, "~", false);
    Frames(5);
    EXPECT_EQ(Console().GetState(), Nerovane::kConsoleClosed);
    EXPECT_FALSE(Console().enabled);

    // Unrelated keys between the phrase's keys are ignored.
    TypeKeys("acaxq mhz1 olvh");
    // Without x, q and 1 the typed text is "aca mhz olvh", the complete phrase.
    Frame();
    EXPECT_TRUE(Console().enabled);
    EXPECT_NE(Console().GetState(), Nerovane::kConsoleClosed);
    const std::vector<std::string> lines = ConsoleLines();
    const std::vector<std::string> cheat{"",
                                         "---------------------------------------",
                                         "- CHEAT MODE ON",
                                         "---------------------------------------",
                                         "- Key \"~\" - toggle console",
                                         "- Console command \"g_disable_cheats\" - cheat mode off"};
    // The console may already hold other lines, so only the tail is compared; this check keeps the
    // iterator arithmetic below within the vector.
    ASSERT_GE(lines.size(), cheat.size());
    EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(cheat.size()), lines.end()), cheat);
}

struct TypingCase
{
    const char* keys;
    // The part of the phrase matched so far, in lower case whatever the case of the keys.
    const char* typed;
};

// The frame fixture is already a gtest fixture, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second testing::Test base.
class GameShellPhrase : public GameShellFrame, public testing::WithParamInterface<TypingCase>
{
};

TEST_P(GameShellPhrase, AWrongKeyOfThePhrasesSetRestartsTheTyping)
{
    Start();
    TypeKeys(GetParam().keys);
    EXPECT_EQ(Game().GetTypedPhrase(), GetParam().typed) << GetParam().keys;
    EXPECT_FALSE(Console().enabled);
}

// A key outside the phrase's letters is skipped, so "aXcYa" still gives "aca". A wrong key from
// the set drops the progress, but is itself tried as a first key: in "acaa" the last a comes where
// a blank is due, so "a" remains, while the m in "acm" cannot start the phrase and leaves nothing.
// No case completes the phrase, so the console stays disabled in all of them.
INSTANTIATE_TEST_SUITE_P(Cases, GameShellPhrase,
                         testing::Values(TypingCase{"aca", "aca"}, TypingCase{"aXcYa", "aca"},
                                         TypingCase{"acm", ""}, TypingCase{"acaa", "a"}, TypingCase{"c", ""},
                                         TypingCase{"aca mhz olv", "aca mhz olv"},
                                         TypingCase{"aca mhz olvv", ""}, TypingCase{"aca mha", "a"}));

TEST_F(GameShellFrame, DisablingCheatsClosesTheConsoleAndTheKeyNoLongerOpensIt)
{
    Start();
    TypeKeys("aca mhz olvh");
    // Opening takes several frames, and the state must have settled at open before the command
    // runs, so that the closing seen next is the command's doing.
    Frames(30);
    ASSERT_EQ(Console().GetState(), Nerovane::kConsoleOpen);
    Nerovane::Config::Get()->ExecuteLine("g_disable_cheats");
    Frame();
    EXPECT_FALSE(Console().enabled);
    EXPECT_EQ(Console().GetState(), Nerovane::kConsoleClosing);
    // The console has to finish closing before "~" is tapped; otherwise the final check could not
    // tell a dead key from a console still on its way down.
    Frames(30);
    TypeKeys("~");
    Frames(5);
    EXPECT_EQ(Console().GetState(), Nerovane::kConsoleClosed);
}

TEST_F(GameShellFrame, WithoutFocusEachFrameOnlySleepsAndTheMusicPausesAndFadesBackIn)
{
    // The tone files are written before the game starts, so they exist when the audio loads them
    // by relative path.
    TestSupport::WriteToneWav(fixture.base.Path(), "audio\\music\\theme.wav", 1.0);
    TestSupport::WriteToneWav(fixture.base.Path(), "audio\\effects\\hum.wav", 0.5);
    Start();
    GameAudio& audio = *Game().GetAudio();
    audio.LoadMusic(0, "audio\\music\\theme.wav");
    audio.LoadSound(1, "audio\\effects\\hum.wav", true, 1, false);
    const SoundFader& track = *audio.GetTracks().front();
    Nerovane::Sound& effect = *audio.GetSounds().front()->sound;
    audio.PlayMusic(0, 0, 1000.0f);
    audio.PlaySound(1);
    Frames(2);
    // The track has to be at full level before focus is lost, or the later fade-in could not be
    // told from the one that started the music.
    ASSERT_EQ(track.GetLevel(), 1.0f);
    const std::vector<std::string> focusedPasses{"dispatch", "reset",  "dispatch", "reset",
                                                 "dispatch", "reset", "update"};
    // One focused frame makes seven passes, three dispatch and reset pairs followed by a single
    // update, so the last seven entries are exactly the latest frame.
    EXPECT_EQ(std::vector<std::string>(Game().WindowPasses().end() - 7, Game().WindowPasses().end()), focusedPasses);
    const std::size_t passes = Game().WindowPasses().size();
    // Focus is lost in frame 0 and returns in frame 4. Frame 0 pauses the music, frames 1 to 3 are
    // checked as idle, and frame 4 is the first to draw again.
    At(0, InputEvent::Simple(InputEvent::Kind::FocusLost));
    At(4, InputEvent::Simple(InputEvent::Kind::FocusGained));
    Frame();
    EXPECT_EQ(audio.GetMusicState(0), Nerovane::SoundState::Paused) << "paused at once";
    // Tapping starts after the pause, so the zero peak below covers only what the track put out
    // during the idle frames.
    TestSupport::TapSound(*track.GetSound());
    for (int frame = 1; frame < 4; ++frame)
    {
        const std::uint64_t time = Platform::Clock::Now();
        const std::uint64_t presented = Backend().PresentedFrames();
        Frame();
        // The clock advances by the same fixed amount in each idle frame while the count of
        // presented frames stands still, so the frame waits without drawing.
        EXPECT_EQ(Platform::Clock::Now() - time, 100'000'000u) << frame;
        EXPECT_EQ(Backend().PresentedFrames(), presented) << frame;
        EXPECT_TRUE(Game().IsUnfocused());
    }
    EXPECT_EQ(TestSupport::Peak(TestSupport::TakeTap(*track.GetSound())), 0);
    EXPECT_EQ(audio.GetSoundState(1), Nerovane::SoundState::Playing) << "effects are left alone";
    EXPECT_EQ(effect.GetState(), Nerovane::SoundState::Playing);
    EXPECT_EQ(Game().WindowPasses().size(), passes) << "no window pass runs without focus";
    const std::uint64_t presented = Backend().PresentedFrames();
    Frame();
    EXPECT_FALSE(Game().IsUnfocused());
    EXPECT_EQ(Backend().PresentedFrames(), presented + 1);
    EXPECT_EQ(Game().WindowPasses().size(), passes + focusedPasses.size());
    EXPECT_EQ(audio.GetMusicState(0), Nerovane::SoundState::Playing);
    EXPECT_EQ(track.GetState(), GameFramework::FaderState::FadeIn);
    // A level of 0.05 is a tenth of a second of the two-second fade, and the extra 1e-4 allows for
    // float rounding. A higher level would mean that the time spent without focus had been counted
    // into the fade.
    EXPECT_LE(track.GetLevel(), 0.05f + 1e-4f) << "from silence, one clamped frame in";
    // Peaks of the track in windows of 0.25 s over the two seconds of the fade.
    (void)TestSupport::TakeTap(*track.GetSound());
    // The tap was emptied just above, so the first entry holds only sound from its own window.
    std::vector<std::int32_t> peaks;
    for (int window = 0; window < 8; ++window)
    {
        // At 60 frames a second, 15 frames make the 0.25 s window, and eight windows make 120
        // frames or two seconds.
        Frames(15);
        peaks.push_back(TestSupport::Peak(TestSupport::TakeTap(*track.GetSound())));
    }
    EXPECT_GT(peaks[0], 0);
    EXPECT_LT(peaks[0], peaks[3]);
    EXPECT_LT(peaks[3], peaks[7]);
    // The extra frames leave room for the fade to finish, as its first step came before the
    // windows were counted.
    Frames(10);
    EXPECT_EQ(track.GetLevel(), 1.0f);
    EXPECT_EQ(track.GetState(), GameFramework::FaderState::Idle);
}

// Asking for the mode already in use must still return the command to idle, or it would stay
// pending. After full screen is turned off, the same command makes one change, back to the desktop
// mode held in the registry.
TEST_F(GameShellFrame, UpdateVideoModeAsksForOneModeChangeAndGoesIdle)
{
    Start();
    Frame();
    const std::size_t changes = Backend().ModeChanges().size();
    Nerovane::Config::Get()->ExecuteLine("g_update_video_mode");
    Frame();
    EXPECT_TRUE(Nerovane::Config::Get()->IsCommandIdle("g_update_video_mode"));
    EXPECT_EQ(Backend().ModeChanges().size(), changes) << "the mode asked for is the mode in use";

    Nerovane::Config::Get()->ExecuteLine("v_fullscreen 0");
    Nerovane::Config::Get()->ExecuteLine("g_update_video_mode");
    // Running three frames shows that the request is carried out once and not repeated on each
    // frame.
    Frames(3);
    ASSERT_EQ(Backend().ModeChanges().size(), changes + 1);
    EXPECT_EQ(Backend().ModeChanges().back(), fixture.session.Session().Display().RegistryMode());
}

TEST_F(GameShellFrame, SwitchingFullScreenChangesTheModeTwoFramesLater)
{
    Start();
    Frames(2);
    const std::size_t changes = Backend().ModeChanges().size();
    // Alt is queued ahead of Enter within the same frame, so it is already down when Enter
    // arrives.
    Key(0, "LALT", true);
    Key(0, "ENTER", true);
    Key(1, "ENTER", false);
    Key(1, "LALT", false);
    std::vector<std::size_t> changesAfterFrame;
    for (int frame = 0; frame < 5; ++frame)
    {
        Frame();
        // Each entry is the running total since the baseline, not the changes of that frame. The
        // result 0, 0, 1, 1, 1 puts the single change in the third frame, two after the keys went
        // down, with none following it.
        changesAfterFrame.push_back(Backend().ModeChanges().size() - changes);
    }
    EXPECT_EQ(changesAfterFrame, (std::vector<std::size_t>{0, 0, 1, 1, 1}));
}

TEST_F(GameShellFrame, ADeviceResetBlocksInputUntilEveryKeyIsReleasedAndFadesTheMusicBackIn)
{
    TestSupport::WriteToneWav(fixture.base.Path(), "audio\\music\\theme.wav", 1.0);
    Start();
    Game().GetAudio()->LoadMusic(0, "audio\\music\\theme.wav");
    Game().GetAudio()->PlayMusic(0, 0, 1000.0f);
    const SoundFader& track = *Game().GetAudio()->GetTracks().front();
    // X goes down before the reset and stays down through it, which is what keeps the input
    // blocked afterwards.
    Key(0, "X", true);
    Frames(2);
    ASSERT_EQ(track.GetLevel(), 1.0f);
    // Setting the flag by hand stands for a lost device; the next frame has to do the reset and
    // clear the flag itself.
    Nerovane::RenderSystem::Get()->resetNeeded = true;
    Frame();
    EXPECT_FALSE(Nerovane::RenderSystem::Get()->resetNeeded);
    EXPECT_EQ(Game().GetAudio()->GetMusicState(0), Nerovane::SoundState::Playing);
    EXPECT_EQ(track.GetState(), GameFramework::FaderState::FadeIn) << "paused and resumed with a fade-in";
    // The level was 1.0 before the reset, so a value this low shows that the fade began again from
    // silence.
    EXPECT_LT(track.GetLevel(), 0.05f);
    EXPECT_TRUE(Nerovane::Controls::Get()->inputBlocked);
    Frames(3);
    EXPECT_TRUE(Nerovane::Controls::Get()->inputBlocked) << "X is still held";
    // Input is freed by the release of the last held key and not by time passing, as three frames
    // with X down left it blocked.
    Key(0, "X", false);
    Frames(2);
    EXPECT_FALSE(Nerovane::Controls::Get()->inputBlocked);
}

TEST_F(GameShellFrame, StatisticsCommandsPrintTheirLines)
{
    Start();
    Frame();
    Nerovane::TextureManager& textures = *Nerovane::ShaderManager::Get()->textureCache;
    std::vector<Nerovane::Texture2D*> loaded;
    textures.GetTextures(loaded);
    ASSERT_FALSE(loaded.empty());
    // Real texture sizes depend on what was loaded, so all are set to 0 and one is given a known
    // size. 1572864 bytes divided by 1048576 is 1.5, printed as "1.50 Mb".
    for (Nerovane::Texture2D* texture : loaded)
        texture->memorySize = 0;
    loaded.front()->memorySize = 1572864;
    EXPECT_EQ(Output("d_get_used_video_memory_size"), std::vector<std::string>{"Video Memory Used: 1.50 Mb"});

    std::vector<std::string> expected;
    // The listing must follow the order in which GetTextures returned the textures, and only the
    // first still has a size.
    for (std::size_t i = 0; i < loaded.size(); ++i)
        expected.push_back("Texture " + std::to_string(i) + ": " + loaded[i]->name +
                           " (used memory: " + (i == 0 ? "1572864" : "0") + ")");
    EXPECT_EQ(Output("d_get_loaded_textures"), expected);

    const Nerovane::ShaderManager& shaders = *Nerovane::ShaderManager::Get();
    ASSERT_NE(Nerovane::SoundManager::Get(), nullptr);
    // The expected counts are read from the managers themselves, so the test holds whatever number
    // of shaders or models the shell loads.
    EXPECT_EQ(Output("d_get_manages_occupation"),
              (std::vector<std::string>{
                  "Shader users count: " + std::to_string(shaders.users.size()),
                  "Shaders count: " + std::to_string(shaders.shaderCount),
                  "Textures count: " + std::to_string(loaded.size()),
                  "Models count: " + std::to_string(Nerovane::ModelManager::Get()->models.GetCount()),
                  "Sounds count: " + std::to_string(Nerovane::SoundManager::Get()->GetActiveIndices().size())}));
    EXPECT_TRUE(Output("g_open_map").empty());
    EXPECT_TRUE(Output("g_reset_map").empty());
}

TEST_F(GameShellFrame, WithoutSoundTheOccupationHasNoSoundsLine)
{
    // The failure must be armed before Start, because the sound manager is created during startup
    // and stays null when DirectSound cannot be created.
    Platform::FailureInjection::Arm("DirectSoundCreate");
    Start();
    ASSERT_EQ(Nerovane::SoundManager::Get(), nullptr);
    Frame();
    const std::vector<std::string> lines = Output("d_get_manages_occupation");
    // The full report has five lines; without a sound manager the last one is dropped rather than
    // printed with a count of 0. That leaves the models line at the end, matched by its prefix
    // because its count varies.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3].rfind("Models count: ", 0), 0u);
}

} // namespace

TEST_F(GameShellFrame, OpenAndResetMapActOnTheCurrentProfile)
{
    Start();
    Frame();
    GameFramework::ProfileManagerBase& profiles = *Game().GetProfileManager();
    ASSERT_EQ(profiles.GetCurrent(), nullptr);
    EXPECT_TRUE(profiles.IsFirstRun());
    ASSERT_NE(Game().GetHighScores(), nullptr);
    EXPECT_TRUE(Game().GetHighScores()->GetEntries().empty());
    // With no current profile, both commands must return quietly and print nothing.
    EXPECT_TRUE(Output("g_open_map").empty());
    EXPECT_TRUE(Output("g_reset_map").empty());

    // The cast is unchecked and holds only while the game's profile manager creates TestProfile
    // objects.
    auto& profile = static_cast<TestSupport::TestProfile&>(*profiles.AddProfile(L"Anna"));
    profiles.SetCurrent(&profile);
    // Builds a second profile from the saved file, so the checks see what reached the disk and not
    // the values still held in memory.
    const auto reread = [&] { return TestSupport::TestProfile(profile.GetFileName(), profile.GetFolder()); };
    // The double's last level is the second of the second stage.
    const struct
    {
        std::int32_t furthestStage, furthestLevel;
        std::int32_t openedStage, openedLevel;
        bool completedAfter;
    } cases[] = {
        {0, 2, 1, 1, false},
        {1, 0, 1, 1, false},
        {1, 1, 1, 1, true},
        {3, 0, 3, 0, true},
    };
    for (const auto& c : cases)
    {
        profile.SetFurthestStage(c.furthestStage);
        profile.SetFurthestLevel(c.furthestLevel);
        // Completion and a position of 1/1 are set first, so that a cleared flag and a position of
        // 0/0 in the file can only come from the command.
        profile.SetCompleted(true);
        profile.SetStage(1);
        profile.SetLevel(1);
        profile.Save();
        profile.calls.clear();
        Output("g_open_map");
        const auto saved = reread();
        EXPECT_EQ(saved.GetFurthestStage(), c.openedStage) << c.furthestStage << c.furthestLevel;
        EXPECT_EQ(saved.GetFurthestLevel(), c.openedLevel) << c.furthestStage << c.furthestLevel;
        EXPECT_EQ(saved.IsCompleted(), c.completedAfter) << c.furthestStage << c.furthestLevel;
        EXPECT_EQ(saved.GetStage(), 0);
        EXPECT_EQ(saved.GetLevel(), 0);
    }

    profile.SetStage(1);
    profile.SetLevel(2);
    profile.SetScore(90);
    profile.SetCarriedValue(8);
    profile.SetGameInProgress(true);
    profile.Save();
    // Drops the calls logged by the Save above, leaving only those made by the command.
    profile.calls.clear();
    Output("g_reset_map");
    // Saved once with the position cleared, then again after the reset.
    EXPECT_EQ(profile.calls, (std::vector<std::string>{"Write", "WriteSettings", "Reset", "Write", "WriteSettings"}));
    const auto saved = reread();
    EXPECT_EQ(saved.GetStage(), 0);
    EXPECT_EQ(saved.GetLevel(), 0);
    EXPECT_EQ(saved.GetScore(), 0);
    // The carried value returns to its starting amount of 3, while the score goes to 0.
    EXPECT_EQ(saved.GetCarriedValue(), 3);
    EXPECT_FALSE(saved.IsGameInProgress());
}

namespace
{

TEST_F(GameShellFrame, TheCursorAndTheSpritesRunInEveryFrameAfterTheWindows)
{
    Start();
    Pastrino::GUIGameCursor& cursor = *Game().GetCursor();
    ASSERT_NE(cursor.GetTrail(), nullptr) << "the shell makes the effects once its resources are loaded";
    EXPECT_FALSE(cursor.IsVisible());
    cursor.Show(true);
    GameTools::SpriteManager& sprites = *GameTools::SpriteManager::Get();
    // The sprite manager reached through the singleton must be the one the game owns, or the
    // sprite added below would never be updated by its frames.
    ASSERT_EQ(&sprites, Game().GetSpriteManager());
    Nerovane::AnimationControl animation(4, Nerovane::AnimationControl::ModeNormal);
    animation.speed = 10.0f;
    animation.repeat = true;
    animation.playing = true;
    // Each window is one picture of the animation, and the sprite shows a picture by making its
    // window visible and hiding the other.
    auto* sprite = new GameTools::Sprite2D({Nerovane::GUIManager::Get()->CreateWindow(nullptr, 0),
                                            Nerovane::GUIManager::Get()->CreateWindow(nullptr, 0)},
                                           animation);
    sprites.GetSprites().Add(sprite);
    At(0, InputEvent::MouseTo(300, 200));
    Frames(3);
    // The trail is compared with the cursor's own position after the frames, not with 300 and 200,
    // so the test does not depend on how mouse coordinates are mapped to the screen.
    const float* position = cursor.GetCurrent()->guiCursor->position;
    EXPECT_FLOAT_EQ(cursor.GetTrail()->position.x, position[0] + 13.0f);
    EXPECT_FLOAT_EQ(cursor.GetTrail()->position.y, position[1] - 16.0f);
    // Three frames move the animation off its start but not as far as the second picture, so the
    // position has grown while frame 0 is still the one shown.
    EXPECT_GT(sprite->GetAnimation().position, 0.0f);
    EXPECT_EQ(sprite->GetAnimation().frame, 0u);
    EXPECT_TRUE(sprite->GetFrames()[0]->IsVisible());
    EXPECT_FALSE(sprite->GetFrames()[1]->IsVisible());
}

} // namespace
