/*
 * Plays sound effects and music through the engine's sound manager, with both volumes bound to
 * configuration variables. Effects are held as one or more instances per id, and a request takes
 * the instance started longest ago. Music tracks are owned in one list, and channels point into
 * it, so a track that has left its channel can still fade out. Update belongs in the frame loop:
 * it steps the tracks and then sends the volumes to the engine. Without a sound manager nothing
 * loads or plays and states read as stopped, but the volumes are still kept.
 */
#include "framework/GameAudio.h"

#include "audio/SoundManager.h"
#include "core/Config.h"
#include "core/Error.h"
#include "core/FileManager.h"
#include "core/MessageManager.h"
#include "core/Random.h"
#include "core/Timer.h"
#include "core/TimerManager.h"
#include "framework/SoundFader.h"
#include "framework/SoundInstance.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace GameFramework
{

namespace
{

constexpr const char* kMusicVolumeName = "g_music_volume";
constexpr const char* kSoundVolumeName = "g_sound_volume";

/// [0, 1]; NaN would pass any comparison and reach the engine, so it is silence.
float ClampVolume(float value)
{
    if (!(value > 0.0f))
        return 0.0f;
    return value < 1.0f ? value : 1.0f;
}

/// As the configuration writes floats.
std::string SixDecimals(float value)
{
    // The buffer holds the longest finite float in this form, and 0.7 becomes "0.700000".
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

/// -1 to 1 from the engine's random sequence.
float RandomOffset()
{
    // A step of 0 gives -1 and a step of 32767 gives 1.
    return 2.0f * (static_cast<float>(Nerovane::RandomStep()) / 32767.0f) - 1.0f;
}

void LogLoadError(const char* method, const Nerovane::Error& error)
{
    if (Nerovane::MessageManager* log = Nerovane::MessageManager::Get())
        log->LogError(std::string("(GameAudio::") + method + "): " + error.message);
}

float SettingValue(const char* name)
{
    const Nerovane::Config* config = Nerovane::Config::Get();
    // The value is read back as text from the configuration; without one it is 0.
    return config != nullptr ? static_cast<float>(std::atof(config->GetValueString(name).c_str())) : 0.0f;
}

} // namespace

GameAudio::GameAudio(float defaultMusicVolume, float defaultSoundVolume)
{
    if (Nerovane::Config* config = Nerovane::Config::Get())
    {
        config->RegisterVariable(SixDecimals(defaultMusicVolume), kMusicVolumeName,
                                 Nerovane::ConsoleVariableType::Float, true, &musicVolume);
        config->RegisterVariable(SixDecimals(defaultSoundVolume), kSoundVolumeName,
                                 Nerovane::ConsoleVariableType::Float, true, &soundVolume);
    }
    // Registration may have changed the bound fields, so they are passed through the setters,
    // which bring them into range and send them on.
    SetMusicVolume(musicVolume);
    SetSoundVolume(soundVolume);
}

GameAudio::~GameAudio()
{
    // Channels hold plain pointers to the tracks, so they are emptied before the tracks are
    // destroyed.
    channels.clear();
    sounds.clear();
    tracks.clear();
    if (Nerovane::Config* config = Nerovane::Config::Get())
    {
        // The variables are bound to members of this object, so they must be unregistered before
        // those members go.
        config->UnregisterVariable(kMusicVolumeName);
        config->UnregisterVariable(kSoundVolumeName);
    }
}

std::string GameAudio::MakeSoundPath(const std::string& name, const std::string& group)
{
    const std::string stem = "audio\\" + group + "\\" + name;
    const Nerovane::FileManager* files = Nerovane::FileManager::Get();
    if (files != nullptr && files->FileExists("data\\" + stem + ".wav"))
        return stem + ".wav";
    return stem + ".ogg";
}

void GameAudio::LoadSound(std::int32_t id, const std::string& file, bool looping, std::int32_t count, bool resident)
{
    if (Nerovane::SoundManager::Get() == nullptr)
        return;
    try
    {
        // Several instances let an effect overlap itself, up to count at once. A count of 0 or
        // less loads nothing.
        for (std::int32_t i = 0; i < count; ++i)
            sounds.push_back(std::make_unique<SoundInstance>(id, file, looping, resident, soundVolume));
    }
    catch (const Nerovane::Error& error)
    {
        // The game goes on without this effect (or with the instances made before the failure).
        LogLoadError("LoadSound", error);
    }
}

void GameAudio::LoadMusic(std::int32_t index, const std::string& file)
{
    if (Nerovane::SoundManager::Get() == nullptr)
        return;
    try
    {
        // The track joins the list only once it is built and has its gain, so a failed load leaves
        // the list as it was and FindTrack returns null for that index.
        auto track = std::make_unique<SoundFader>(file, index);
        track->SetGain(musicVolume);
        tracks.push_back(std::move(track));
    }
    catch (const Nerovane::Error& error)
    {
        LogLoadError("LoadMusic", error);
    }
}

void GameAudio::PlaySound(std::int32_t id)
{
    Nerovane::SoundManager* const manager = Nerovane::SoundManager::Get();
    const Nerovane::TimerManager* const timers = Nerovane::TimerManager::Get();
    if (manager == nullptr || timers == nullptr || timers->frameTimer == nullptr)
        return;
    const float now = timers->frameTimer->GetTime();
    SoundInstance* oldest = nullptr;
    for (const auto& instance : sounds)
    {
        if (instance->id != id)
            continue;
        // One instance started within the guard time drops the whole request, so a burst of calls
        // does not stack the same effect. The absolute value also covers a start time later than
        // the present one.
        if (std::abs(now - instance->lastStart) < kRestartGuardSeconds)
            return;
        // With starts at 1.0, 4.0 and 2.5, none within the guard, the instance from 1.0 is taken.
        // On equal times the one loaded first wins.
        if (oldest == nullptr || instance->lastStart < oldest->lastStart)
            oldest = instance.get();
    }
    if (oldest == nullptr)
        return;
    // A loop that is already playing is not started again, but its start time is still renewed, so
    // it counts as the latest instance for the next request.
    const bool keepsLooping = oldest->looping && oldest->sound->GetState() == Nerovane::SoundState::Playing;
    if (!keepsLooping)
        manager->QueueCommand(Nerovane::SoundCommandKind::Play, oldest->sound);
    oldest->lastStart = now;
}

void GameAudio::StopSound(std::int32_t id)
{
    Nerovane::SoundManager* const manager = Nerovane::SoundManager::Get();
    if (manager == nullptr)
        return;
    // A stop is queued for each instance of the id, as several may be sounding together.
    for (const auto& instance : sounds)
        if (instance->id == id)
            manager->QueueCommand(Nerovane::SoundCommandKind::Stop, instance->sound);
}

Nerovane::SoundState GameAudio::GetSoundState(std::int32_t id) const
{
    if (Nerovane::SoundManager::Get() == nullptr)
        return Nerovane::SoundState::Stopped;
    for (const auto& instance : sounds)
        if (instance->id == id)
            return instance->sound->GetState();
    return Nerovane::SoundState::Stopped;
}

void GameAudio::PlayMusic(std::int32_t channel, std::int32_t index, float fadeInSpeed)
{
    if (Nerovane::SoundManager::Get() == nullptr)
        return;
    const auto found = channels.find(channel);
    if (found != channels.end() && found->second->GetIndex() == index)
    {
        // A track fading out to a pause or a stop is on its way out: asked for again, it starts again.
        const FaderState fade = found->second->GetState();
        const bool leaving = fade == FaderState::FadeOutAndPause || fade == FaderState::FadeOutAndStop;
        // A track already playing and not on its way out is left alone, so repeating the request
        // does not restart the music.
        if (leaving || found->second->GetSound()->GetState() != Nerovane::SoundState::Playing)
            StartTrack(*found->second, fadeInSpeed);
        return;
    }
    if (found != channels.end())
    {
        // One second from full level.
        found->second->StartFade(FaderState::FadeOutAndStop, 1.0f);
        // Only the channel's pointer goes. The track stays in the owning list, where Update goes
        // on stepping its fade while the new track starts.
        channels.erase(found);
    }
    SoundFader* const track = FindTrack(index);
    // For an unknown index the old music still fades out and the channel stays empty.
    if (track == nullptr)
        return;
    channels[channel] = track;
    StartTrack(*track, fadeInSpeed);
}

void GameAudio::SetMusicPaused(std::int32_t channel, bool pause, bool fade, float speed)
{
    SoundFader* const track = GetChannelTrack(channel);
    if (track == nullptr || Nerovane::SoundManager::Get() == nullptr)
        return;
    const Nerovane::SoundState state = track->GetSound()->GetState();
    if (pause)
    {
        // Pausing acts only on a playing track and resuming only on a paused one, so a repeated
        // call changes nothing.
        if (state != Nerovane::SoundState::Playing)
            return;
        if (fade)
        {
            // A fade towards a stop keeps its goal; turning it into a pause would let a later
            // resume bring back music that was meant to end.
            if (track->GetState() != FaderState::FadeOutAndStop)
                track->StartFade(FaderState::FadeOutAndPause, speed);
            return;
        }
        // The same rule without a fade: a track that is stopping gets a new stop fade with speed 0
        // instead of a pause.
        if (track->GetState() == FaderState::FadeOutAndStop)
            track->StartFade(FaderState::FadeOutAndStop, 0.0f);
        else
            track->GetSound()->Pause();
        return;
    }
    if (state != Nerovane::SoundState::Paused)
        return;
    if (fade)
    {
        StartTrack(*track, speed);
        return;
    }
    // An earlier fade to a pause may have left the level low, so it is set to full before playing.
    track->SetLevel(1.0f);
    track->Play();
}

void GameAudio::SetAllMusicPaused(bool pause, bool fade, float speed)
{
    // SetMusicPaused neither adds nor removes channels, so the loop over them stays valid.
    for (const auto& entry : channels)
        SetMusicPaused(entry.first, pause, fade, speed);
}

void GameAudio::StopMusic(std::int32_t channel, float speed)
{
    SoundFader* const track = GetChannelTrack(channel);
    if (track == nullptr || GetMusicState(channel) == Nerovane::SoundState::Stopped)
        return;
    // A paused track is silent, so it is stopped directly; a playing one fades out first. In both
    // cases it stays on its channel, and PlayMusic with the same index can start it again.
    if (GetMusicState(channel) == Nerovane::SoundState::Paused)
        track->Stop();
    else
        track->StartFade(FaderState::FadeOutAndStop, speed);
}

void GameAudio::StopAllMusic(float speed)
{
    for (const auto& entry : channels)
        StopMusic(entry.first, speed);
}

Nerovane::SoundState GameAudio::GetMusicState(std::int32_t channel) const
{
    const SoundFader* const track = GetChannelTrack(channel);
    if (track == nullptr || Nerovane::SoundManager::Get() == nullptr)
        return Nerovane::SoundState::Stopped;
    return track->GetSound()->GetState();
}

void GameAudio::SetMusicVolume(float value)
{
    musicVolume = ClampVolume(value);
    if (Nerovane::SoundManager::Get() == nullptr)
        return;
    // The gain is set apart from the fade level, so a volume change does not end a fade under way.
    for (const auto& track : tracks)
        track->SetGain(musicVolume);
}

void GameAudio::SetSoundVolume(float value)
{
    soundVolume = ClampVolume(value);
    const Nerovane::SoundManager* const manager = Nerovane::SoundManager::Get();
    if (manager == nullptr)
        return;
    // This goes through the engine's active sounds, not just the effects loaded here, so the
    // volume reaches other sounds too. Music is skipped because its loudness comes from the
    // track's gain and fade.
    for (const std::uint32_t slot : manager->GetActiveIndices())
    {
        Nerovane::Sound* const sound = manager->GetSoundAt(slot);
        if (!IsTrackSound(sound))
            sound->SetVolume(soundVolume);
    }
}

float GameAudio::GetMusicVolumeSetting() const
{
    return SettingValue(kMusicVolumeName);
}

float GameAudio::GetSoundVolumeSetting() const
{
    return SettingValue(kSoundVolumeName);
}

void GameAudio::Update()
{
    if (Nerovane::SoundManager::Get() == nullptr)
        return;
    for (const auto& track : tracks)
        track->Update();
    // The engine gets a slightly different volume every frame; the settings themselves never drift.
    const float music = musicVolume;
    const float sound = soundVolume;
    // The setters store what they are given, so both settings were copied first. The clamp keeps
    // the sum in range: a setting of 1 with a positive offset stays 1.
    SetSoundVolume(ClampVolume(sound + RandomOffset() * kVolumeJitter));
    SetMusicVolume(ClampVolume(music + RandomOffset() * kVolumeJitter));
    // Without this step the next frame would start from the altered values, and the bound
    // variables would hold them.
    soundVolume = sound;
    musicVolume = music;
}

SoundFader* GameAudio::GetChannelTrack(std::int32_t channel) const
{
    const auto found = channels.find(channel);
    return found != channels.end() ? found->second : nullptr;
}

SoundFader* GameAudio::FindTrack(std::int32_t index) const
{
    // If two tracks share an index, the one loaded first is found.
    for (const auto& track : tracks)
        if (track->GetIndex() == index)
            return track.get();
    return nullptr;
}

bool GameAudio::IsTrackSound(const Nerovane::Sound* sound) const
{
    for (const auto& track : tracks)
        if (track->GetSound() == sound)
            return true;
    return false;
}

void GameAudio::StartTrack(SoundFader& track, float fadeInSpeed)
{
    // The level is set to 0 before playing, so the track does not begin with a burst at its
    // previous level.
    track.SetLevel(0.0f);
    track.Play();
    track.StartFade(FaderState::FadeIn, fadeInSpeed);
}

} // namespace GameFramework
