/// @file
/// The game audio player's frame with the game's counts, headless, in the
/// shell test game: 49 effect instances, 12 GUI sounds, 7 music tracks, two
/// of them playing and fading in.
///
/// game_audio_update  : GameAudio::Update (the faders, then both volumes on every live sound);
/// sound_manager_update : SoundManager::Update of the same sounds, the engine's own pass per frame.
///
/// Both run in one process, pinned to the same core, back to back.
#include "Pinning.h"

#include "audio/SoundManager.h"
#include "framework/GameAudio.h"
#include "gui/GUIManager.h"
#include "gui/GUISoundManager.h"
#include "support/shell/ShellFixture.h"
#include "support/shell/ShellSounds.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

constexpr int kEffects = 7;
constexpr int kInstancesPerEffect = 7;
constexpr int kGuiSounds = 12;
constexpr int kTracks = 7;
/// Slow enough that the two fades never finish while the benchmark runs.
constexpr float kEndlessFadeSpeed = 1e-9f;

std::string EffectPath(int id)
{
    return "audio\\effects\\effect" + std::to_string(id) + ".wav";
}

std::string TrackPath(int index)
{
    return "audio\\music\\track" + std::to_string(index) + ".wav";
}

class StartedPlayer
{
public:
    StartedPlayer()
    {
        for (int id = 0; id < kEffects; ++id)
            TestSupport::WriteToneWav(fixture.base.Path(), EffectPath(id), 0.2);
        for (int index = 0; index < kTracks; ++index)
            TestSupport::WriteToneWav(fixture.base.Path(), TrackPath(index), 1.0);
        loader.CreateGame();
        GameFramework::GameAudio& audio = Audio();
        for (int id = 0; id < kEffects; ++id)
            audio.LoadSound(id, EffectPath(id), false, kInstancesPerEffect, false);
        Nerovane::GUISoundManager& gui = Nerovane::GUIManager::Get()->GetSoundManager();
        for (int i = 0; i < kGuiSounds; ++i)
            gui.AddSound("gui" + std::to_string(i), EffectPath(i % kEffects), true);
        for (int index = 0; index < kTracks; ++index)
            audio.LoadMusic(index, TrackPath(index));
        audio.PlayMusic(0, 0, kEndlessFadeSpeed);
        audio.PlayMusic(1, 1, kEndlessFadeSpeed);
        for (int i = 0; i < 10; ++i)
        {
            fixture.session.RunMessages();
            loader.Game()->Update();
        }
    }
    ~StartedPlayer() { loader.DestroyGame(); }
    StartedPlayer(const StartedPlayer&) = delete;
    StartedPlayer& operator=(const StartedPlayer&) = delete;

    GameFramework::GameAudio& Audio() { return *loader.Game()->GetAudio(); }

private:
    TestSupport::ShellFixture fixture;
    TestSupport::ShellTestLoader loader{fixture.Settings()};
};

void GameAudioUpdate(benchmark::State& state)
{
    const Pinning pinning(true);
    StartedPlayer player;
    for (auto _ : state)
        player.Audio().Update();
    state.counters["live_sounds"] = static_cast<double>(Nerovane::SoundManager::Get()->GetActiveIndices().size());
}
BENCHMARK(GameAudioUpdate)->Name("game_audio_update")->Unit(benchmark::kMicrosecond);

void SoundManagerUpdate(benchmark::State& state)
{
    const Pinning pinning(true);
    StartedPlayer player;
    for (auto _ : state)
        Nerovane::SoundManager::Get()->Update();
}
BENCHMARK(SoundManagerUpdate)->Name("sound_manager_update")->Unit(benchmark::kMicrosecond);

} // namespace
