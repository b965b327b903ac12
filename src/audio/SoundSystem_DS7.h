/// @file
/// The sound system on DirectSound: the default device at priority level, a
/// 16-bit stereo 22050 Hz primary buffer and, with 3-D sound, the listener.
#pragma once

#include "audio/ComPointer.h"
#include "audio/SoundSystem.h"
#include "platform/win32/DSound.h"

#include <string>

namespace Nerovane
{

class SoundSystem_DS7 : public SoundSystem
{
public:
    /// Logs each step; a device that cannot be used logs the reason, releases what it had and throws an
    /// Error with an empty message. No listener only turns 3-D sound off.
    SoundSystem_DS7(bool sound3D, HWND window);
    ~SoundSystem_DS7() override;

    /// Restores a lost primary buffer and commits the deferred listener settings.
    void Refresh() override;
    Sound* CreateSound(const std::string& name, bool resident) override;
    Sound* CloneSound(const Sound& sound) override;
    SoundBuffer* CreateSoundBuffer(const std::string& name, std::uint8_t* scratch, bool resident) override;
    SoundBuffer* DuplicateSoundBuffer(SoundBuffer& source, std::uint8_t* scratch) override;
    void SetListenerPosition(const Vector3& position) override;
    void SetListenerOrientation(const Vector3& front, const Vector3& top) override;

    /// Logs a failed result as "DirectSound Subsystem (<label>): <text>"; never throws.
    static void CheckResult(const char* label, HRESULT result);
    /// The text of a DirectSound result, or "Unknown error (Code: <signed decimal>)".
    static std::string ResultText(HRESULT result);

    IDirectSound* GetDevice() const { return device.get(); }
    IDirectSoundBuffer* GetPrimaryBuffer() const { return primaryBuffer.get(); }
    bool Is3D() const { return sound3D; }

private:
    [[noreturn]] void Fail(const std::string& text);
    /// Releases listener, primary buffer and device, each once, with their log lines.
    void ReleaseAll();

    bool sound3D = false;
    ComPointer<IDirectSound> device;
    ComPointer<IDirectSoundBuffer> primaryBuffer;
    ComPointer<IDirectSound3DListener> listener;
};

} // namespace Nerovane
