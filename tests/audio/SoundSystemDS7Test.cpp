/*
 * Runs the DirectSound backend against a device whose clock and failures the tests control, and
 * checks its log, its states and the samples that come out. A test puts WAV bytes into the game's
 * files, calls Start, creates sounds and plays them through the manager. Frame then renders a
 * given number of sample frames, and Take returns what was heard since Tap, to be compared with
 * LoopedStereo of the source bytes. Failures are armed by the name of the device call, and since
 * opening the device uses some of the same calls, arming before or after Start decides which step
 * fails.
 */
#include "DeviceFixture.h"

#include "core/Error.h"
#include "formats/WavWriter.h"

#include <cmath>
#include <limits>

using namespace Nerovane;
using namespace AudioTest;

namespace
{

// Wraps raw sample bytes as a WAV file at 22050 Hz. The playback tests count four bytes to a
// stereo frame, so PatternBytes(1000 * 4) is 1000 frames of sound.
Bytes Wav(const Bytes& data, std::uint32_t channels = 2)
{
    Formats::WavRecord record;
    record.channels = channels;
    record.sampleRate = 22050;
    record.data = data;
    return Formats::WriteWav(record);
}

class SoundSystemDS7Test : public DeviceFixture
{
protected:
    bool Logged(const std::string& text) const { return game.log.Contains(text); }
};

TEST_F(SoundSystemDS7Test, StartUpLogsItsStepsAndFailuresReleaseWhatWasMade)
{
    Start();
    EXPECT_TRUE(Logged("Initialization of DirectSound Subsystem:"));
    EXPECT_TRUE(Logged("...Set primary buffer format..."));
    EXPECT_FALSE(Logged("3D listener"));
    // The system is destroyed here rather than at teardown so that its release messages can be
    // read, and so that the fixture's device is gone before the cases below open their own.
    manager.reset();
    system.reset();
    EXPECT_TRUE(Logged("...Releasing device..."));

    // The release count grows with how far construction got: nothing exists when the device itself
    // fails, the device alone exists up to the failing primary buffer, and device and primary
    // buffer both exist when setting the format fails.
    const struct
    {
        const char* call;
        const char* failure;
        int releases;
    } cases[] = {
        {"DirectSoundCreate", "Failed to create a device", 0},
        {"IDirectSound::SetCooperativeLevel", "Failed to set cooperative level", 1},
        {"IDirectSound::CreateSoundBuffer", "Failed to create primary buffer", 1},
        {"IDirectSoundBuffer::SetFormat", "Failed to set primary buffer format", 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.call);
        game.log.Clear();
        Platform::FailureInjection::Arm(c.call, 1);
        try
        {
            SoundSystem_DS7 failed(false, TestWindow());
            ADD_FAILURE() << "no error";
        }
        catch (const Error& error)
        {
            // The exception carries no text; the reason is in the log, which is why the log is
            // cleared before each case.
            EXPECT_EQ(error.message, "");
        }
        EXPECT_TRUE(Logged(c.failure));
        EXPECT_TRUE(Logged("DirectSound system destroying:"));
        EXPECT_EQ(static_cast<int>(game.log.Count("...Releasing")), c.releases);
        // Everything was released: a new device can be opened.
        EXPECT_NO_THROW(SoundSystem_DS7(false, TestWindow()));
    }
}

TEST_F(SoundSystemDS7Test, WithoutAListenerThreeDIsTurnedOff)
{
    // Losing the listener does not fail the start. The system comes up with 3D off although it was
    // asked for, and the listener's front vector still holds its direction along negative z.
    Platform::FailureInjection::Arm("IDirectSoundBuffer::QueryInterface", 1);
    Start(true);
    EXPECT_TRUE(Logged("Failed to get the 3D listener from the primary buffer"));
    EXPECT_FALSE(system->Is3D());
    EXPECT_EQ(system->listenerFront.z, -1.0f);
}

TEST_F(SoundSystemDS7Test, MonoSoundsGetThreeDBuffersWhenThreeDIsOn)
{
    // DirectSound places mono buffers in 3D space, so the two files differ in channel count alone
    // and the stereo one must end up without a 3D buffer.
    game.Put("mono.wav", Wav(PatternBytes(400), 1));
    game.Put("stereo.wav", Wav(PatternBytes(400), 2));
    Start(true);
    ASSERT_TRUE(system->Is3D());
    Sound_DS7* mono = Create("mono.wav");
    EXPECT_NE(mono->GetDeviceBuffer().Get3DBuffer(), nullptr);
    EXPECT_EQ(Create("stereo.wav")->GetDeviceBuffer().Get3DBuffer(), nullptr);
    mono->SetPosition({1, 2, 3});
    system->SetListenerPosition({0, 0, 5});
    system->Refresh();
    // CheckResult starts its message for a failed call with this text, so its absence shows that
    // setting the positions and refreshing were accepted by the device.
    EXPECT_FALSE(Logged("DirectSound Subsystem ("));
}

TEST_F(SoundSystemDS7Test, FailedCallsAreLoggedWithTheirText)
{
    Start();
    // Success is silent, which is why three calls leave two lines. A code without a known text is
    // printed as a signed number: 0x88780001 is 2289565697, less 2^32 gives -2005401599.
    SoundSystem_DS7::CheckResult("SoundBuffer_DS7::Play", DS_OK);
    SoundSystem_DS7::CheckResult("SoundBuffer_DS7::Play", DSERR_BADFORMAT);
    SoundSystem_DS7::CheckResult("SoundBuffer_DS7::Stop", static_cast<HRESULT>(0x88780001u));
    EXPECT_TRUE(
        Logged("DirectSound Subsystem (SoundBuffer_DS7::Play): The specified wave format is not supported."));
    EXPECT_TRUE(Logged("DirectSound Subsystem (SoundBuffer_DS7::Stop): Unknown error (Code: -2005401599)"));
    EXPECT_EQ(game.log.Count("DirectSound Subsystem ("), 2u);
}

TEST(SoundBufferDS7, VolumeLaw)
{
    // The middle rows follow 1000 times the natural logarithm, cut toward zero: 0.1 gives -2302.6
    // and is expected as -2302, not -2303. The same formula would give -9903 for 0.00005, but the
    // floor of -10000 is expected, so the step to silence lies between that and 0.0001. Values
    // above 1 are held at 0 attenuation, and negative volumes and NaN count as silence.
    const struct
    {
        float volume;
        LONG attenuation;
    } cases[] = {
        {1.0f, 0},
        {0.5f, -693},
        {0.1f, -2302},
        {0.0001f, -9210},
        {0.00005f, -10000},
        {0.0f, -10000},
        {2.0f, 0},
        {-1.0f, -10000},
        {std::numeric_limits<float>::quiet_NaN(), -10000},
        {std::numeric_limits<float>::infinity(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SoundBuffer_DS7::VolumeToAttenuation(c.volume), c.attenuation) << c.volume;
}

TEST_F(SoundSystemDS7Test, PlayRestartsResumesAndFinishes)
{
    // The data is 8000 frames long so that the 3000 frames before the restart, and the 2000 and
    // 1000 after it, stay short of the end.
    const Bytes data = PatternBytes(8000 * 4, 5);
    game.Put("fx.wav", Wav(data));
    Start();
    Sound_DS7* sound = Create("fx.wav");
    EXPECT_EQ(sound->GetState(), SoundState::Stopped);
    sound->Pause();
    EXPECT_EQ(sound->GetState(), SoundState::Stopped) << "only a playing voice pauses";
    manager->Play(sound, true);
    Tap(*sound);
    Frame(3000);
    // Playing again restarts; pausing and playing resumes.
    manager->Play(sound, true);
    Frame(2000);
    sound->Pause();
    EXPECT_EQ(sound->GetState(), SoundState::Paused);
    Frame(1000);
    manager->Play(sound, true);
    Frame(1000);
    // What was heard, in order: 3000 frames from the start, 2000 from the start again, the pause,
    // then 1000 from frame 2000 where the pause began. The paused 1000 frames appear as 2000
    // zeros, one for each channel.
    std::vector<std::int32_t> expected = LoopedStereo(data, 0, 3000);
    const auto restarted = LoopedStereo(data, 0, 2000);
    expected.insert(expected.end(), restarted.begin(), restarted.end());
    expected.insert(expected.end(), 2000, 0);
    const auto resumed = LoopedStereo(data, 2000, 1000);
    expected.insert(expected.end(), resumed.begin(), resumed.end());
    EXPECT_TRUE(Take(*sound) == expected);

    // The end: still Playing until the next update notices it.
    Frame(5000);
    // Since the restart 3000 of the 8000 frames had been played, so the 5000 just rendered reach
    // the end exactly.
    EXPECT_EQ(sound->GetState(), SoundState::Stopped);
    manager->Play(sound, true);
    // Clock and device are moved past the end by hand instead of through Frame, so the manager
    // gets no update and the state stays Playing until Update is called.
    Platform::Clock::Advance(1'000'000'000);
    Platform::RenderSoundToNow();
    EXPECT_EQ(sound->GetState(), SoundState::Playing);
    manager->Update();
    EXPECT_EQ(sound->GetState(), SoundState::Stopped);
}

TEST_F(SoundSystemDS7Test, LoopingCanBeTurnedOnWhilePlaying)
{
    const Bytes data = PatternBytes(2000 * 4, 5);
    game.Put("fx.wav", Wav(data));
    Start();
    Sound_DS7* sound = Create("fx.wav");
    manager->Play(sound, true);
    Tap(*sound);
    Frame(1500);
    // Looping is set at frame 1500 of 2000, before the end is reached. The 4500 frames heard are
    // then two whole passes and 500 frames of a third, without a gap at the joins.
    sound->SetLoop(true);
    Frame(3000);
    EXPECT_TRUE(Take(*sound) == LoopedStereo(data, 0, 4500));
    EXPECT_EQ(sound->GetState(), SoundState::Playing);
}

TEST_F(SoundSystemDS7Test, NonResidentBuffersLiveWhilePlaying)
{
    const Bytes data = PatternBytes(1000 * 4, 5);
    game.Put("fx.wav", Wav(data));
    Start();
    // The second argument makes the sound non-resident: it has no device buffer until Play, and
    // gives it up again once it has stopped.
    Sound_DS7* sound = Create("fx.wav", false);
    // Settings made before the device buffer exists reach it when it is made.
    sound->SetTempo(0.5f);
    sound->SetVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(sound->GetDeviceBuffer().GetDeviceBuffer(), nullptr);
    manager->Play(sound, true);
    ASSERT_NE(sound->GetDeviceBuffer().GetDeviceBuffer(), nullptr);
    Tap(*sound);
    // Half speed: still playing after the time the data lasts at its own rate; silent throughout.
    Frame(1500);
    EXPECT_EQ(sound->GetState(), SoundState::Playing);
    const auto heard = Take(*sound);
    EXPECT_TRUE(std::all_of(heard.begin(), heard.end(), [](std::int32_t s) { return s == 0; }));
    // At half tempo the 1000 frames last as long as 2000. After 1500 the sound is still playing;
    // these further 1000 make 2500 and take it past the end.
    Frame(1000);
    EXPECT_EQ(sound->GetState(), SoundState::Stopped);
    EXPECT_EQ(sound->GetDeviceBuffer().GetDeviceBuffer(), nullptr);
}

TEST_F(SoundSystemDS7Test, SoundsOfOneFileShareDeviceMemory)
{
    const Bytes data = PatternBytes(1000 * 4, 5);
    game.Put("fx.wav", Wav(data));
    Start();
    Sound_DS7* first = Create("fx.wav");
    // The name differs in case alone, yet it must find the same file and share its data.
    // Destroying the first sound while the second plays then shows that the shared memory stays
    // alive.
    Sound_DS7* second = Create("FX.wav");
    ASSERT_NE(second->GetDeviceBuffer().GetDeviceBuffer(), nullptr);
    manager->Play(second, true);
    manager->DestroySound(first);
    Tap(*second);
    Frame(1000);
    EXPECT_TRUE(Take(*second) == LoopedStereo(data, 0, 1000)) << "a duplicate outlives its source";
}

TEST_F(SoundSystemDS7Test, ClonesShareTheDataAndKeepTheSettings)
{
    const Bytes data = PatternBytes(1000 * 4, 5);
    game.Put("fx.wav", Wav(data));
    Start();
    Sound_DS7* original = Create("fx.wav", false);
    original->SetLoop(true);
    original->SetVolume(0.5f);
    original->SetTempo(2.0f);
    // The system makes the clone without the manager, so the test owns it and plays it directly.
    const std::unique_ptr<Sound> clone(system->CloneSound(*original));
    EXPECT_EQ(clone->GetName(), "fx.wav");
    EXPECT_TRUE(clone->GetLoop());
    EXPECT_EQ(clone->GetVolume(), 0.5f);
    EXPECT_EQ(clone->GetTempo(), 2.0f);
    EXPECT_FALSE(clone->GetBuffer()->resident)
        << "its buffer duplicates the original's and keeps its residence";
    EXPECT_TRUE(clone->Play());
    EXPECT_EQ(clone->GetState(), SoundState::Playing);
}

TEST_F(SoundSystemDS7Test, DeviceBuffersThatCannotBeMadeAreMadeAtPlay)
{
    const Bytes data = PatternBytes(1000 * 4, 5);
    game.Put("fx.wav", Wav(data));
    Start();
    // Armed after Start, because opening the device makes its primary buffer through this same
    // call and would use up the failure.
    Platform::FailureInjection::Arm("IDirectSound::CreateSoundBuffer", 1);
    Sound_DS7* first = Create("fx.wav");
    EXPECT_TRUE(Logged("Sound System: DirectSound buffers overflow"));
    EXPECT_EQ(first->GetDeviceBuffer().GetDeviceBuffer(), nullptr);
    // A duplicate of a source without device memory gets its own at play.
    game.log.Clear();
    Sound_DS7* second = Create("fx.wav");
    EXPECT_TRUE(Logged("Sound System: DirectSound buffers overflow"));
    for (Sound_DS7* sound : {first, second})
    {
        manager->Play(sound, true);
        Tap(*sound);
        Frame(1000);
        EXPECT_TRUE(Take(*sound) == LoopedStereo(data, 0, 1000));
    }
}

TEST_F(SoundSystemDS7Test, StaticDataShorterThanStatedIsReported)
{
    Bytes file = Wav(PatternBytes(400));
    // The 400 data bytes end the file and their size field is the four bytes before them. Writing
    // 800 there promises twice what the file holds.
    PutU32At(file, file.size() - 400 - 4, 800);
    game.Put("short.wav", file);
    Start();
    Create("short.wav");
    EXPECT_TRUE(Logged("\"short.wav\" sound file - incorrect format"));
}

} // namespace
