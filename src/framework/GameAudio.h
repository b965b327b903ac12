/// @file
/// The one player through which the framework and the game play sound
/// effects and music. Effects are registered by index, each with one or more
/// instances so that it can overlap itself; music tracks are registered by
/// index and put on numbered channels, where a new track fades the old one
/// out. Owns the "g_music_volume" and "g_sound_volume" settings. Without a
/// sound manager every operation does nothing and every state is stopped.
#pragma once

#include "audio/Sound.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GameFramework
{

class SoundFader;
class SoundInstance;

class GameAudio
{
public:
    /// Two effect requests closer than this start the effect once.
    static constexpr float kRestartGuardSeconds = 0.02f;
    /// The largest random offset the frame gives both volumes.
    static constexpr float kVolumeJitter = 0.0005f;

    /// A value the configuration file already holds wins over the default.
    GameAudio(float defaultMusicVolume, float defaultSoundVolume);
    /// The settings stay in the configuration as text, so the file written at exit still holds them.
    ~GameAudio();
    GameAudio(const GameAudio&) = delete;
    GameAudio& operator=(const GameAudio&) = delete;

    /// "audio\<group>\<name>.wav" when that file exists below "data" (packs included), else ".ogg"; relative
    /// to the data folder.
    static std::string MakeSoundPath(const std::string& name, const std::string& group);

    /// Adds `count` instances of effect `id`; a file that cannot be read is logged once and adds none.
    void LoadSound(std::int32_t id, const std::string& file, bool looping, std::int32_t count, bool resident);
    /// A file that cannot be read is logged and adds no track.
    void LoadMusic(std::int32_t index, const std::string& file);

    void PlaySound(std::int32_t id);
    void StopSound(std::int32_t id);
    /// From the effect's first instance; stopped when it has none.
    Nerovane::SoundState GetSoundState(std::int32_t id) const;

    void PlayMusic(std::int32_t channel, std::int32_t index, float fadeInSpeed);
    void SetMusicPaused(std::int32_t channel, bool pause, bool fade, float speed);
    /// Every channel in ascending order.
    void SetAllMusicPaused(bool pause, bool fade, float speed);
    void StopMusic(std::int32_t channel, float speed);
    void StopAllMusic(float speed);
    Nerovane::SoundState GetMusicState(std::int32_t channel) const;

    /// Clamped to [0, 1]; NaN is 0.
    void SetMusicVolume(float value);
    /// Every live sound that is not a track's gets it, the GUI's included.
    void SetSoundVolume(float value);
    float GetMusicVolumeSetting() const;
    float GetSoundVolumeSetting() const;
    float GetMusicVolume() const { return musicVolume; }
    float GetSoundVolume() const { return soundVolume; }

    /// Once per frame: the faders, then the volumes with a small random offset that is not kept.
    void Update();

    const std::vector<std::unique_ptr<SoundInstance>>& GetSounds() const { return sounds; }
    const std::vector<std::unique_ptr<SoundFader>>& GetTracks() const { return tracks; }
    /// The track last started on the channel, or null.
    SoundFader* GetChannelTrack(std::int32_t channel) const;

private:
    SoundFader* FindTrack(std::int32_t index) const;
    bool IsTrackSound(const Nerovane::Sound* sound) const;
    void StartTrack(SoundFader& track, float fadeInSpeed);

    std::vector<std::unique_ptr<SoundInstance>> sounds;
    std::vector<std::unique_ptr<SoundFader>> tracks;
    float musicVolume = 1.0f;
    float soundVolume = 1.0f;
    std::map<std::int32_t, SoundFader*> channels;
};

} // namespace GameFramework
