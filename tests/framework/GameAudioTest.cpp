/*
 * Runs the shell test game in process and checks its audio: effects with several instances, music
 * tracks on channels with fades, volumes, and the handling of bad files or a missing sound device.
 * A test writes its sound files, calls Start, loads sounds and then moves time on with Frame,
 * which also advances the fades. Results are read from the audio objects and from taps, which
 * record what a sound sends to the captured output. Since a frame lasts 10 ms, frame counts stand
 * for times: 100 frames are one second.
 */
#include "audio/SoundManager.h"
#include "core/Timer.h"
#include "core/MessageManager.h"
#include "core/TimerManager.h"
#include "formats/PackWriter.h"
#include "framework/GameAudio.h"
#include "framework/SoundFader.h"
#include "framework/SoundInstance.h"
#include "gui/GUIManager.h"
#include "gui/GUISoundManager.h"
#include "platform/FailureInjection.h"
#include "platform/audio/AudioOutput.h"
#include "platform/backends/headless/CaptureSink.h"
#include "support/shell/ShellFixture.h"
#include "support/shell/ShellSounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using GameFramework::FaderState;
using GameFramework::GameAudio;
using GameFramework::SoundFader;
using GameFramework::SoundInstance;
using Nerovane::SoundState;
using TestSupport::CountOnsets;
using TestSupport::Peak;
using TestSupport::TakeTap;
using TestSupport::TapSound;

namespace
{

constexpr const char* kBlip = "audio\\effects\\blip.wav";
constexpr const char* kHum = "audio\\effects\\hum.wav";
constexpr const char* kLongTrack = "audio\\music\\long.ogg";
constexpr const char* kShortTrack = "audio\\music\\short.wav";
// Comparisons with NaN are false, so a plain test such as speed <= 0 would let it through; the
// tests use it to cover that case.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

Platform::HeadlessConfig TenMillisecondFrames()
{
    Platform::HeadlessConfig config;
    config.frameStepNanoseconds = 10'000'000;
    return config;
}

// Binary mode keeps the \r\n line ends that the ini checks look for. A file that can't be opened
// gives an empty string.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

/// The shell test game in process on 10 ms frames, with the capture installed before its sound device
/// opens; `Frame` runs the waiting messages and one frame, as the message loop does.
/// Effects that tests tap are resident: their device buffers exist before they first play.
class GameAudioTest : public testing::Test
{
protected:
    GameAudioTest() { Platform::AudioOutput::Install(capture); }
    // Runs also when a failed ASSERT ends a test early. The loader is null if a test never started
    // the game or has already dropped it, and injected failures stay armed until the game is gone.
    ~GameAudioTest() override
    {
        if (loader)
            loader->DestroyGame();
        Platform::FailureInjection::DisarmAll();
    }

    // Ini files, packs and injected failures have to be in place before this call, because the
    // game picks them up while it is created.
    void Start()
    {
        loader = std::make_unique<TestSupport::ShellTestLoader>(fixture.Settings());
        loader->CreateGame();
    }
    GameAudio& Audio() { return *loader->Game()->GetAudio(); }
    void Frame()
    {
        fixture.session.RunMessages();
        loader->Game()->Update();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    // Time moves on with the frames, so two calls without a frame between them happen at the same
    // moment.
    static float Now() { return Nerovane::TimerManager::Get()->frameTimer->GetTime(); }

    // At 10 ms a frame the blip lasts 5 frames and the hum 50. Tests use the blip when a sound
    // should be over before the next request and the hum when sounds should overlap.
    void WriteEffects() const
    {
        TestSupport::WriteToneWav(fixture.base.Path(), kBlip, 0.05);
        TestSupport::WriteToneWav(fixture.base.Path(), kHum, 0.5);
    }
    void WriteTracks() const
    {
        // Longer than the stream threshold once decoded, so it streams as the game's music does.
        TestSupport::WriteToneOgg(fixture.base.Path(), kLongTrack, 14.0);
        TestSupport::WriteToneWav(fixture.base.Path(), kShortTrack, 1.0);
    }
    // Keeps the order of the audio's own list, which the tests rely on when they speak of the
    // first instance. The pointers stay owned by the audio.
    std::vector<SoundInstance*> Instances(std::int32_t id)
    {
        std::vector<SoundInstance*> found;
        for (const auto& instance : Audio().GetSounds())
            if (instance->id == id)
                found.push_back(instance.get());
        return found;
    }
    // Throws for an index that isn't registered, which fails the test at once instead of handing
    // out an invalid reference.
    SoundFader& Track(std::int32_t index)
    {
        for (const auto& track : Audio().GetTracks())
            if (track->GetIndex() == index)
                return *track;
        throw std::runtime_error("no track " + std::to_string(index));
    }
    /// Starts a track at full level on a channel.
    void PlayAtFullLevel(std::int32_t channel, std::int32_t index)
    {
        // At 1000 per second a 0.01 s frame would add 10 to a level that ends at 1, so a single
        // frame completes the fade.
        Audio().PlayMusic(channel, index, 1000.0f);
        Frame();
        // A failed ASSERT leaves just this helper; the calling test goes on with the failure
        // recorded.
        ASSERT_EQ(Track(index).GetLevel(), 1.0f);
    }
    std::size_t ErrorsMentioning(const std::string& text) const
    {
        std::size_t count = 0;
        for (const auto& entry : Nerovane::MessageManager::Get()->messages)
            count += entry->level == Nerovane::LevelError && entry->text.find(text) != std::string::npos;
        return count;
    }

    std::shared_ptr<Platform::CaptureSink> capture = std::make_shared<Platform::CaptureSink>();
    TestSupport::ShellFixture fixture{TenMillisecondFrames()};
    std::unique_ptr<TestSupport::ShellTestLoader> loader;
};

TEST_F(GameAudioTest, AFourthRequestOfThreeInstancesRestartsTheFirst)
{
    WriteEffects();
    Start();
    Frames(2);
    Audio().LoadSound(16, kBlip, false, 3, true);
    const std::vector<SoundInstance*> instances = Instances(16);
    ASSERT_EQ(instances.size(), 3u);
    for (const SoundInstance* instance : instances)
        TapSound(*instance->sound);
    std::vector<float> requestTimes;
    // Requests are 0.1 s apart and the blip lasts 0.05 s, so the earlier instance is silent again
    // each time. Even so the second request goes to the second instance, so the choice isn't
    // simply the first free one.
    for (int request = 0; request < 4; ++request)
    {
        requestTimes.push_back(Now());
        Audio().PlaySound(16);
        Frames(10);
    }
    std::vector<int> onsets;
    for (const SoundInstance* instance : instances)
        onsets.push_back(CountOnsets(TakeTap(*instance->sound)));
    // The first instance plays for requests one and four, the others once, which is why its start
    // time below is that of the last request.
    EXPECT_EQ(onsets, (std::vector<int>{2, 1, 1}));
    EXPECT_EQ(instances[0]->lastStart, requestTimes[3]);
    EXPECT_EQ(instances[1]->lastStart, requestTimes[1]);
    EXPECT_EQ(instances[2]->lastStart, requestTimes[2]);
}

TEST_F(GameAudioTest, RequestsCloserThanTheGuardStartTheEffectOnce)
{
    struct Case
    {
        int framesApart;
        int onsets;
    };
    WriteEffects();
    Start();
    Frames(2);
    Audio().LoadSound(3, kHum, false, 2, true);
    // Requests in the same frame or 10 ms apart count as one, while 30 ms apart they start two
    // instances, so the guard's limit lies between these times.
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{3, 2}})
    {
        for (const SoundInstance* instance : Instances(3))
        {
            // The hum may still sound from the previous case. Stopping it and tapping afresh keeps
            // its onsets out of this count.
            instance->sound->Stop();
            TapSound(*instance->sound);
        }
        // Waits 0.1 s, so the last request of the previous case can't hold back the first one
        // here.
        Frames(10);
        Audio().PlaySound(3);
        Frames(c.framesApart);
        Audio().PlaySound(3);
        Frames(5);
        // The sum over both instances counts the starts no matter which instance was chosen.
        int onsets = 0;
        for (const SoundInstance* instance : Instances(3))
            onsets += CountOnsets(TakeTap(*instance->sound));
        EXPECT_EQ(onsets, c.onsets) << c.framesApart << " frames of 10 ms apart";
    }
}

TEST_F(GameAudioTest, ARequestInTheVeryFirstFramePlays)
{
    WriteEffects();
    Start();
    Audio().LoadSound(1, kHum, false, 1, true);
    TapSound(*Instances(1)[0]->sound);
    // The clock reads zero here, so an instance that has never played must not be mistaken for one
    // started just now, which the guard would hold back.
    ASSERT_EQ(Now(), 0.0f);
    Audio().PlaySound(1);
    Frames(5);
    EXPECT_EQ(Audio().GetSoundState(1), SoundState::Playing);
    EXPECT_EQ(CountOnsets(TakeTap(*Instances(1)[0]->sound)), 1);
}

TEST_F(GameAudioTest, APlayingLoopingEffectIsNotRestartedOnlyItsStartTimeMoves)
{
    WriteEffects();
    Start();
    Audio().LoadSound(5, kBlip, true, 1, true);
    SoundInstance& loop = *Instances(5)[0];
    TapSound(*loop.sound);
    Audio().PlaySound(5);
    Frames(10);
    ASSERT_EQ(loop.sound->GetState(), SoundState::Playing);
    Audio().PlaySound(5);
    // No command was queued, so the request sent nothing to the sound. This has to be looked at
    // before another frame runs.
    EXPECT_TRUE(Nerovane::SoundManager::Get()->GetCommands().empty());
    EXPECT_EQ(loop.lastStart, Now());
    Frames(10);
    const std::vector<std::int32_t> tapped = TakeTap(*loop.sound);
    // In 20 frames the 0.05 s loop passes about four times, yet there is one onset, because the
    // tone repeats without a break. The peak check rules out plain silence.
    EXPECT_EQ(CountOnsets(tapped), 1);
    EXPECT_GT(Peak(tapped), 0);
}

TEST_F(GameAudioTest, StopSoundStopsEveryInstanceAndTheStateFollowsTheFirst)
{
    WriteEffects();
    Start();
    Audio().LoadSound(7, kHum, false, 3, false);
    // Three frames are enough to get past the guard, and the 0.5 s hum keeps all three instances
    // playing together.
    for (int request = 0; request < 3; ++request)
    {
        Audio().PlaySound(7);
        Frames(3);
    }
    const std::vector<SoundInstance*> instances = Instances(7);
    for (const SoundInstance* instance : instances)
        ASSERT_EQ(instance->sound->GetState(), SoundState::Playing);
    EXPECT_EQ(Audio().GetSoundState(7), SoundState::Playing);
    // The other two instances still play, so the Stopped reported next can come from the first one
    // alone.
    instances[0]->sound->Stop();
    EXPECT_EQ(Audio().GetSoundState(7), SoundState::Stopped) << "the first instance answers";
    instances[1]->sound->Pause();
    EXPECT_EQ(Audio().GetSoundState(7), SoundState::Stopped);
    // At this point one instance is stopped, one paused and one playing, so stopping is checked
    // from all three states.
    Audio().StopSound(7);
    Frame();
    for (const SoundInstance* instance : instances)
        EXPECT_EQ(instance->sound->GetState(), SoundState::Stopped);
    // An id that was never loaded reads as Stopped.
    EXPECT_EQ(Audio().GetSoundState(99), SoundState::Stopped);
}

TEST_F(GameAudioTest, PlayingTheTrackAlreadyPlayingOnAChannelChangesNothing)
{
    WriteTracks();
    Start();
    Audio().LoadMusic(0, kLongTrack);
    PlayAtFullLevel(1, 0);
    SoundFader& track = Track(0);
    // The tap starts while the track is already sounding, which counts as one onset; a restart
    // would make it two.
    TapSound(*track.GetSound());
    Frames(10);
    // A fade in at 0.5 per second would still be under way after ten frames, so a level of 1 and
    // an idle fader show that none began.
    Audio().PlayMusic(1, 0, 0.5f);
    Frames(10);
    EXPECT_EQ(track.GetLevel(), 1.0f);
    EXPECT_EQ(track.GetState(), FaderState::Idle);
    EXPECT_EQ(Audio().GetMusicState(1), SoundState::Playing);
    const std::vector<std::int32_t> tapped = TakeTap(*track.GetSound());
    EXPECT_EQ(CountOnsets(tapped), 1);
}

TEST_F(GameAudioTest, TheSameTrackAskedForWhileItFadesOutStartsAgain)
{
    WriteTracks();
    Start();
    Audio().LoadMusic(0, kShortTrack);
    // Fading out towards a stop and towards a pause are separate fader states, so both have to be
    // turned around by the new request.
    for (const bool stop : {true, false})
    {
        PlayAtFullLevel(1, 0);
        if (stop)
            Audio().StopMusic(1, 1.0f);
        else
            Audio().SetMusicPaused(1, true, true, 1.0f);
        // After 0.3 s at 1 per second the level is about 0.7, and the old fade would need some 70
        // frames more to finish.
        Frames(30);
        Audio().PlayMusic(1, 0, 2.0f);
        EXPECT_EQ(Track(0).GetState(), FaderState::FadeIn) << stop;
        // Past the end the old fade would have reached.
        Frames(80);
        EXPECT_EQ(Audio().GetMusicState(1), SoundState::Playing) << stop;
        EXPECT_EQ(Track(0).GetLevel(), 1.0f) << stop;
    }
}

TEST_F(GameAudioTest, AnotherTrackFadesTheOldOneOutOverOneSecondWhileTheNewOneFadesIn)
{
    WriteTracks();
    Start();
    Audio().LoadMusic(0, kLongTrack);
    Audio().LoadMusic(1, kShortTrack);
    PlayAtFullLevel(2, 0);
    SoundFader& oldTrack = Track(0);
    SoundFader& newTrack = Track(1);
    TapSound(*oldTrack.GetSound());
    // The 2.0 applies to the new track, which is at full level after 0.5 s. The old one takes one
    // second whatever speed is given.
    Audio().PlayMusic(2, 1, 2.0f);
    // A track's device buffer exists once it plays.
    TapSound(*newTrack.GetSound());
    EXPECT_EQ(Audio().GetChannelTrack(2), &newTrack);
    EXPECT_EQ(newTrack.GetLevel(), 0.0f);
    std::vector<std::int32_t> oldPeaks;
    std::vector<std::int32_t> newPeaks;
    // Ten frames beyond the second give the old track time to stop and leave one last window to
    // measure as silence.
    for (int frame = 1; frame <= 110; ++frame)
    {
        Frame();
        const float seconds = 0.01f * static_cast<float>(frame);
        // After frame 100 the formula for the old level would turn negative, while the real one
        // stays at zero.
        if (frame <= 100)
        {
            EXPECT_NEAR(oldTrack.GetLevel(), 1.0f - seconds, 0.002f) << frame;
        }
        // Frame 25 expects 0.5, and from frame 50 on it is 1. The tolerance of 0.002 covers
        // rounding but not a fade that is a frame early or late, as a frame moves the level by
        // 0.02.
        EXPECT_NEAR(newTrack.GetLevel(), std::min(1.0f, 2.0f * seconds), 0.002f) << frame;
        if (frame % 10 == 0)
        {
            // Taking a tap empties it, so entry n covers the time from n to n + 1 tenths of a
            // second; entry 10, the last, lies after the fade out.
            oldPeaks.push_back(Peak(TakeTap(*oldTrack.GetSound())));
            newPeaks.push_back(Peak(TakeTap(*newTrack.GetSound())));
        }
    }
    EXPECT_EQ(oldTrack.GetSound()->GetState(), SoundState::Stopped);
    EXPECT_EQ(oldTrack.GetState(), FaderState::Idle);
    EXPECT_EQ(newTrack.GetState(), FaderState::Idle);
    EXPECT_EQ(Audio().GetMusicState(2), SoundState::Playing);
    // Captured amplitude in windows of 0.1 s.
    EXPECT_GT(oldPeaks[0], oldPeaks[5]);
    EXPECT_GT(oldPeaks[5], oldPeaks[8]);
    EXPECT_EQ(oldPeaks.back(), 0);
    EXPECT_LT(newPeaks[0], newPeaks[3]);
    EXPECT_GT(newPeaks[3], 0);
    EXPECT_EQ(newPeaks[6], newPeaks[9]) << "full level once faded in";
}

TEST_F(GameAudioTest, AnIndexNeverRegisteredLeavesTheChannelWithoutATrack)
{
    WriteTracks();
    Start();
    Audio().LoadMusic(0, kLongTrack);
    Audio().PlayMusic(4, 42, 1.0f);
    EXPECT_EQ(Audio().GetChannelTrack(4), nullptr);
    EXPECT_EQ(Audio().GetMusicState(4), SoundState::Stopped);
    // Unknown channels and effects are ignored.
    Audio().SetMusicPaused(4, true, false, 0.0f);
    Audio().SetMusicPaused(4, false, true, 1.0f);
    Audio().StopMusic(4, 1.0f);
    Audio().PlaySound(99);
    Audio().StopSound(99);
    // An empty command list shows that the ignored calls queued nothing for later either.
    EXPECT_TRUE(Nerovane::SoundManager::Get()->GetCommands().empty());

    PlayAtFullLevel(5, 0);
    // The unknown index takes the old track off the channel at once, but the track still fades out
    // by itself. It has to be looked up by its index from here on.
    Audio().PlayMusic(5, 42, 1.0f);
    EXPECT_EQ(Audio().GetChannelTrack(5), nullptr);
    EXPECT_EQ(Track(0).GetState(), FaderState::FadeOutAndStop);
    Frames(105);
    EXPECT_EQ(Track(0).GetSound()->GetState(), SoundState::Stopped);
    EXPECT_EQ(Audio().GetMusicState(5), SoundState::Stopped);
}

TEST_F(GameAudioTest, PausingWithoutFadeWhileFadingOutToStopStopsAtOnce)
{
    WriteTracks();
    Start();
    Audio().LoadMusic(0, kShortTrack);
    PlayAtFullLevel(0, 0);
    Audio().StopMusic(0, 1.0f);
    Frames(10);
    ASSERT_EQ(Track(0).GetState(), FaderState::FadeOutAndStop);
    Audio().SetMusicPaused(0, true, false, 0.0f);
    // No frame has run since the pause, so the stop took effect inside the call. A fade that was
    // heading for a stop ends in Stopped and not in Paused.
    EXPECT_EQ(Audio().GetMusicState(0), SoundState::Stopped);
}

TEST_F(GameAudioTest, AFadedPauseEndsPausedAndAFadedResumeStartsFromSilence)
{
    WriteTracks();
    Start();
    Audio().LoadMusic(0, kShortTrack);
    PlayAtFullLevel(0, 0);
    SoundFader& track = Track(0);
    // A speed of 2 takes 0.5 s, so 45 frames leave the track just audible and the 10 after them
    // carry it past the end.
    Audio().SetMusicPaused(0, true, true, 2.0f);
    Frames(45);
    EXPECT_EQ(Audio().GetMusicState(0), SoundState::Playing) << "still fading out";
    Frames(10);
    EXPECT_EQ(Audio().GetMusicState(0), SoundState::Paused);
    EXPECT_EQ(track.GetLevel(), 0.0f);

    TapSound(*track.GetSound());
    Audio().SetMusicPaused(0, false, true, 1.0f);
    EXPECT_EQ(Audio().GetMusicState(0), SoundState::Playing);
    // Resuming switches the state to Playing at once but starts at level 0, as nothing has
    // advanced the fade yet.
    EXPECT_EQ(track.GetLevel(), 0.0f);
    Frames(10);
    const std::int32_t early = Peak(TakeTap(*track.GetSound()));
    // The tap is emptied after these 80 frames, so `late` measures frames 91 to 100, near full
    // level, against the first ten in `early`.
    Frames(80);
    (void)TakeTap(*track.GetSound());
    Frames(10);
    const std::int32_t late = Peak(TakeTap(*track.GetSound()));
    EXPECT_LT(early, late);
}

TEST_F(GameAudioTest, AFadeSpeedOfZeroOrLessChangesAtOnce)
{
    WriteTracks();
    Start();
    Audio().LoadMusic(0, kShortTrack);
    // A fade could not reach its end with any of these speeds, so the target state is expected
    // right after the call, before a frame runs.
    for (const float speed : {0.0f, -1.0f, kNaN})
    {
        // Puts the channel back to silence without a fade, so a round doesn't depend on how the
        // one before ended.
        Audio().StopAllMusic(0.0f);
        Audio().PlayMusic(0, 0, speed);
        EXPECT_EQ(Track(0).GetLevel(), 1.0f) << speed;
        Audio().SetMusicPaused(0, true, true, speed);
        EXPECT_EQ(Audio().GetMusicState(0), SoundState::Paused) << speed;
        // Resumes without a fade, so that StopMusic below acts on a playing track and not on a
        // paused one.
        Audio().SetMusicPaused(0, false, false, 0.0f);
        Audio().StopMusic(0, speed);
        EXPECT_EQ(Audio().GetMusicState(0), SoundState::Stopped) << speed;
        Frame();
    }
}

TEST_F(GameAudioTest, VolumesAreClampedAndTheSoundVolumeSkipsTracks)
{
    WriteEffects();
    WriteTracks();
    Start();
    Nerovane::Sound* gui = Nerovane::GUIManager::Get()->GetSoundManager().AddSound("click", kBlip, true);
    Audio().LoadSound(1, kBlip, false, 1, false);
    Audio().LoadMusic(0, kShortTrack);
    // Music is set first, so a sound volume that also reached the tracks would overwrite the 0.25
    // checked below.
    Audio().SetMusicVolume(0.25f);
    Audio().SetSoundVolume(0.75f);
    // The sound volume covers the GUI's sounds too. These comparisons are exact because no frame
    // has run since the change.
    EXPECT_EQ(gui->GetVolume(), 0.75f);
    EXPECT_EQ(Instances(1)[0]->sound->GetVolume(), 0.75f);
    EXPECT_EQ(Track(0).GetGain(), 0.25f);
    EXPECT_EQ(Track(0).GetSound()->GetVolume(), 0.25f) << "level 1 x gain";

    struct Case
    {
        float given;
        float stored;
    };
    // Values are limited to the range from 0 to 1, and NaN becomes 0.
    for (const Case& c : {Case{1.4f, 1.0f}, Case{-0.5f, 0.0f}, Case{kNaN, 0.0f}, Case{0.3f, 0.3f}})
    {
        Audio().SetMusicVolume(c.given);
        Audio().SetSoundVolume(c.given);
        EXPECT_EQ(Audio().GetMusicVolume(), c.stored) << c.given;
        EXPECT_EQ(Audio().GetSoundVolume(), c.stored) << c.given;
    }
    Audio().SetMusicVolume(0.4f);
    Audio().SetSoundVolume(0.6f);
    Frames(3);
    EXPECT_EQ(Audio().GetMusicVolume(), 0.4f);
    EXPECT_EQ(Audio().GetSoundVolume(), 0.6f);
    // Once frames run, the volume given to a sound may differ from the chosen one by up to
    // kVolumeJitter, while the getters above keep returning the exact value.
    EXPECT_NEAR(gui->GetVolume(), 0.6f, GameAudio::kVolumeJitter);
    EXPECT_NEAR(Track(0).GetSound()->GetVolume(), 0.4f, GameAudio::kVolumeJitter);
    EXPECT_EQ(Audio().GetMusicVolumeSetting(), 0.4f);
    EXPECT_EQ(Audio().GetSoundVolumeSetting(), 0.6f);
}

TEST_F(GameAudioTest, TheIniValueWinsAndTheIniWrittenAtExitHoldsBothVolumes)
{
    struct Case
    {
        const char* line;
        float music;
    };
    // The text "loud" reads as 0, "nan" is turned into 0, and 3 is cut to 1.
    for (const Case& c : {Case{"g_music_volume 0.500000", 0.5f}, Case{"g_music_volume nan", 0.0f},
                          Case{"g_music_volume loud", 0.0f}, Case{"g_music_volume 3", 1.0f}})
    {
        // The game has not run yet in the first round, so its user folder may not exist. The
        // temporary stream below closes the file at the end of its statement, before Start reads
        // it.
        std::filesystem::create_directories(fixture.UserFolder());
        std::ofstream(fixture.UserFolder() / "Pastrino.ini", std::ios::binary) << c.line << "\r\n";
        Start();
        EXPECT_EQ(Audio().GetMusicVolume(), c.music) << c.line;
        EXPECT_EQ(Audio().GetSoundVolume(), 1.0f) << c.line;
        // The ini is written while the game is destroyed, so it can't be read earlier. Dropping
        // the loader lets the next round start a new game.
        loader->DestroyGame();
        loader.reset();
        const std::string ini = ReadFile(fixture.UserFolder() / "Pastrino.ini");
        char expected[64];
        // The corrected value is expected and not the original text: "nan" comes back as 0.000000
        // and 3 as 1.000000.
        std::snprintf(expected, sizeof expected, "g_music_volume %f\r\n", static_cast<double>(c.music));
        EXPECT_NE(ini.find(expected), std::string::npos) << ini;
        EXPECT_NE(ini.find("g_sound_volume 1.000000\r\n"), std::string::npos) << ini;
    }
}

TEST_F(GameAudioTest, MakeSoundPathPrefersAWavOnDiskOrInAPack)
{
    Formats::PackWriter pack;
    // Three arbitrary bytes are enough, as the path is chosen by whether the .wav exists and not
    // by its contents.
    pack.Add("audio\\packed\\bell.wav", {1, 2, 3});
    const Formats::Bytes bytes = pack.Build();
    // Building the string from a range keeps zero bytes, at which a C string would end.
    fixture.base.Write("data/x.pak", std::string(bytes.begin(), bytes.end()));
    fixture.base.Write("data/audio/loose/bell.wav", "wav");
    fixture.base.Write("data/audio/oggs/bell.ogg", "ogg");
    Start();
    struct Case
    {
        const char* group;
        const char* path;
    };
    // The last case has no file at all and still gets the .ogg path, so the result is no proof
    // that the file exists.
    for (const Case& c : {Case{"loose", "audio\\loose\\bell.wav"}, Case{"packed", "audio\\packed\\bell.wav"},
                          Case{"oggs", "audio\\oggs\\bell.ogg"}, Case{"none", "audio\\none\\bell.ogg"}})
        EXPECT_EQ(GameAudio::MakeSoundPath("bell", c.group), c.path);
}

TEST_F(GameAudioTest, WithoutSoundEveryOperationReturns)
{
    WriteEffects();
    WriteTracks();
    // Must be armed before Start, because the sound device is opened while the game is created.
    Platform::FailureInjection::Arm("DirectSoundCreate");
    Start();
    ASSERT_EQ(Nerovane::SoundManager::Get(), nullptr);
    Audio().LoadSound(1, kBlip, false, 3, false);
    Audio().LoadMusic(0, kShortTrack);
    Audio().PlaySound(1);
    Audio().StopSound(1);
    Audio().PlayMusic(0, 0, 1.0f);
    Audio().SetMusicPaused(0, true, true, 1.0f);
    Audio().SetAllMusicPaused(false, true, 1.0f);
    Audio().StopMusic(0, 1.0f);
    Audio().StopAllMusic(1.0f);
    Audio().SetMusicVolume(0.5f);
    Audio().SetSoundVolume(0.5f);
    Frames(3);
    EXPECT_EQ(Audio().GetSoundState(1), SoundState::Stopped);
    EXPECT_EQ(Audio().GetMusicState(0), SoundState::Stopped);
    // Without a sound manager, loading registers nothing, so the play and stop calls above found
    // no instance or track to work on.
    EXPECT_TRUE(Audio().GetSounds().empty());
    EXPECT_TRUE(Audio().GetTracks().empty());
}

TEST_F(GameAudioTest, UnreadableFilesAreLoggedOnceAndTheOtherEffectsPlay)
{
    WriteEffects();
    WriteTracks();
    const std::string blip = ReadFile(fixture.base.Path() / "data/audio/effects/blip.wav");
    // A WAV file's headers take 44 bytes at the least, so 30 bytes end before any samples.
    fixture.base.Write("data/audio/effects/truncated.wav", blip.substr(0, 30));
    fixture.base.Write("data/audio/effects/text.ogg", "not a sound at all");
    Start();
    for (const char* file : {"audio\\effects\\missing.wav", "audio\\effects\\truncated.wav", "audio\\effects\\text.ogg"})
    {
        Audio().LoadSound(1, file, false, 3, false);
        // Three instances were asked for, yet one message is expected: a file that fails is not
        // reported again for the rest.
        EXPECT_EQ(ErrorsMentioning("GameAudio::LoadSound"), 1u) << file;
        // Clears the list so that the next file's message is counted alone.
        Nerovane::MessageManager::Get()->ClearMessages();
    }
    Audio().LoadMusic(0, "audio\\music\\missing.ogg");
    EXPECT_EQ(ErrorsMentioning("GameAudio::LoadMusic"), 1u);
    // A count of zero or less creates no instance, so id 2 stays unknown although the file itself
    // is fine.
    Audio().LoadSound(2, kHum, false, 0, false);
    Audio().LoadSound(2, kHum, false, -4, false);
    EXPECT_TRUE(Audio().GetSounds().empty());
    EXPECT_TRUE(Audio().GetTracks().empty());

    Audio().LoadSound(3, kHum, false, 1, false);
    // Ids 1 and 2 have no instances, so these requests do nothing, and id 3 has to play in spite
    // of the failed loads before it.
    Audio().PlaySound(1);
    Audio().PlaySound(2);
    Audio().PlaySound(3);
    Audio().PlayMusic(0, 0, 1.0f);
    Frames(2);
    EXPECT_EQ(Audio().GetSoundState(1), SoundState::Stopped);
    EXPECT_EQ(Audio().GetSoundState(3), SoundState::Playing);
    EXPECT_EQ(Audio().GetMusicState(0), SoundState::Stopped);
}

} // namespace
