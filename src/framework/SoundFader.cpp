/*
 * Plays one looping sound at a volume of level times gain, and moves level up to 1 or down to 0
 * over time. StartFade sets direction and speed, Update then has to be called repeatedly to
 * advance the fade by the frame time, and FinishFade sets the exact end level, stopping or pausing
 * the sound after a fade out. The sound manager must exist at construction and whenever Play is
 * called.
 */
#include "framework/SoundFader.h"

#include "audio/Sound.h"
#include "audio/SoundManager.h"
#include "core/TimerManager.h"

namespace GameFramework
{

SoundFader::SoundFader(const std::string& file, std::int32_t trackIndex)
    : sound(Nerovane::SoundManager::Get()->CreateSound(file, false)), index(trackIndex)
{
    sound->SetLoop(true);
    level = sound->GetVolume();
}

SoundFader::~SoundFader()
{
    // The sound manager may already be gone at shutdown, so it is checked here.
    if (Nerovane::SoundManager* sounds = Nerovane::SoundManager::Get())
        sounds->DestroySound(sound);
}

void SoundFader::Update()
{
    if (state != FaderState::Idle)
    {
        const Nerovane::TimerManager* timers = Nerovane::TimerManager::Get();
        Step(timers != nullptr ? timers->frameTime : 0.0f);
    }
    ApplyVolume();
}

void SoundFader::SetLevel(float value)
{
    level = value;
    ApplyVolume();
}

void SoundFader::SetGain(float value)
{
    gain = value;
    ApplyVolume();
}

void SoundFader::Play()
{
    // Cancels a running fade; level stays where the fade had brought it.
    state = FaderState::Idle;
    Nerovane::SoundManager::Get()->Play(sound, true);
}

void SoundFader::Stop()
{
    sound->Stop();
}

void SoundFader::StartFade(FaderState fade, float levelsPerSecond)
{
    state = fade;
    speed = levelsPerSecond;
    // A zero, negative or NaN speed could never reach the end level, so the fade completes at
    // once.
    if (!(speed > 0.0f))
        FinishFade();
}

void SoundFader::Step(float delta)
{
    if (!(speed > 0.0f))
    {
        FinishFade();
        return;
    }
    if (state == FaderState::FadeIn)
    {
        // At speed 0.5 and a frame time of 0.1, level rises by 0.05, starting from its present
        // value and not from 0.
        level += delta * speed;
        if (level >= 1.0f)
            FinishFade();
        return;
    }
    level -= delta * speed;
    if (level < 0.0f)
        FinishFade();
}

void SoundFader::FinishFade()
{
    switch (state)
    {
    case FaderState::FadeIn:
        level = 1.0f;
        break;
    case FaderState::FadeOutAndStop:
        sound->Stop();
        level = 0.0f;
        break;
    case FaderState::FadeOutAndPause:
        sound->Pause();
        level = 0.0f;
        break;
    case FaderState::Idle:
        break;
    }
    state = FaderState::Idle;
    ApplyVolume();
}

void SoundFader::ApplyVolume()
{
    sound->SetVolume(level * gain);
}

} // namespace GameFramework
