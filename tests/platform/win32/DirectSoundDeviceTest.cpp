/*
 * Checks how DirectSound objects answer wrong arguments, injected failures and reference counting.
 * Most checks are tables of a call and its expected result, with the row's name printed on a
 * mismatch. The creation tests install their own sink and build devices themselves; the argument
 * tests work on the fixture's device and primary buffer. Only one device can exist at a time, so a
 * reference that is not given back would make a later DirectSoundCreate fail, which is why the
 * counts returned by Release are checked throughout.
 */
#include "DirectSoundFixture.h"

#include <functional>

using namespace DirectSoundTesting;
using Platform::FailureInjection;

namespace
{

// Behaves like a machine with no sound hardware: Open refuses at any rate, and start-up has to
// report that as DSERR_NODRIVER.
class NoDeviceSink : public Platform::AudioSink
{
public:
    bool Open(std::uint32_t) override { return false; }
    void Close() override {}
    void Write(std::span<const std::int16_t>) override {}
};

// The engine's start-up sequence; returns the first failing result.
HRESULT StartUp()
{
    IDirectSound* device = nullptr;
    HRESULT result = DirectSoundCreate(nullptr, &device, nullptr);
    if (FAILED(result))
        return result;
    IDirectSoundBuffer* primary = nullptr;
    IDirectSound3DListener* listener = nullptr;
    result = device->SetCooperativeLevel(TestWindow(), DSSCL_PRIORITY);
    // 0x91 is DSBCAPS_PRIMARYBUFFER (0x01), DSBCAPS_CTRL3D (0x10) and DSBCAPS_CTRLVOLUME (0x80).
    // The 3-D flag belongs to the listener query below.
    DSBUFFERDESC desc = Desc(0x91, 0, nullptr);
    // Each later step runs only if the one before succeeded, so `result` keeps the first failure
    // and the code falls through to the clean-up.
    if (SUCCEEDED(result))
        result = device->CreateSoundBuffer(&desc, &primary, nullptr);
    WAVEFORMATEX format = Pcm(2, 16, 22050);
    if (SUCCEEDED(result))
        result = primary->SetFormat(&format);
    if (SUCCEEDED(result))
        result = primary->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(&listener));
    // Clean-up runs after failures too, for whatever was obtained, in reverse order of creation. A
    // count of 0 shows that the failed step left no reference behind.
    if (listener != nullptr)
    {
        EXPECT_EQ(listener->Release(), 0u);
    }
    if (primary != nullptr)
    {
        EXPECT_EQ(primary->Release(), 0u);
    }
    EXPECT_EQ(device->Release(), 0u);
    return result;
}

} // namespace

TEST(DirectSoundCreate, EveryStartUpStepCanFail)
{
    // Clears failures still armed from elsewhere, which would otherwise spoil the first start-up.
    FailureInjection::DisarmAll();
    Platform::AudioOutput::Install(std::make_shared<Platform::CaptureSink>());
    EXPECT_EQ(StartUp(), DS_OK);
    const struct
    {
        const char* call;
        HRESULT result;
    } cases[] = {
        {"DirectSoundCreate", DSERR_NODRIVER},
        {"IDirectSound::SetCooperativeLevel", DSERR_GENERIC},
        {"IDirectSound::CreateSoundBuffer", DSERR_OUTOFMEMORY},
        {"IDirectSoundBuffer::SetFormat", DSERR_GENERIC},
        {"IDirectSoundBuffer::QueryInterface", E_NOINTERFACE},
    };
    // The armed failure breaks one start-up at the named step. The second start-up must then
    // succeed, which it could not if the first had left its device alive.
    for (const auto& c : cases)
    {
        FailureInjection::Arm(c.call, 1);
        EXPECT_EQ(StartUp(), c.result) << c.call;
        EXPECT_EQ(StartUp(), DS_OK) << c.call;
    }

    Platform::AudioOutput::Install(std::make_shared<NoDeviceSink>());
    EXPECT_EQ(StartUp(), DSERR_NODRIVER);
    // Puts a working sink back, because the installed sink outlives this test.
    Platform::AudioOutput::Install(std::make_shared<Platform::CaptureSink>());
}

TEST(DirectSoundCreate, ArgumentsAndOneDeviceAtATime)
{
    Platform::AudioOutput::Install(std::make_shared<Platform::CaptureSink>());
    // A non-null start value, so that the null check after the refused call proves the pointer was
    // cleared.
    IDirectSound* device = reinterpret_cast<IDirectSound*>(std::uintptr_t{8});
    const GUID other = {1, 2, 3, {4}};
    EXPECT_EQ(DirectSoundCreate(nullptr, nullptr, nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(DirectSoundCreate(&other, &device, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(device, nullptr);
    // The refused call above has just set `device` to null, so the outer object passed here is
    // null and creation succeeds.
    EXPECT_EQ(DirectSoundCreate(nullptr, &device, reinterpret_cast<IUnknown*>(device)), DS_OK);
    ASSERT_NE(device, nullptr);
    IDirectSound* second = nullptr;
    // A second device is refused while the first lives; once the first is released, the same call
    // works.
    EXPECT_EQ(DirectSoundCreate(nullptr, &second, nullptr), DSERR_ALLOCATED);
    EXPECT_EQ(device->Release(), 0u);
    ASSERT_EQ(DirectSoundCreate(nullptr, &second, nullptr), DS_OK);
    EXPECT_EQ(second->Release(), 0u);
}

class DirectSoundArguments : public DirectSoundFixture
{
};

TEST_F(DirectSoundArguments, BufferDescriptionsOutsideDirectSoundsRangesAreRefused)
{
    // Tries one description and returns only the result, releasing any buffer it yields so that
    // rows don't affect each other. The format is copied because the description takes a non-const
    // pointer; without a format, the description's own pointer is left as it is.
    const auto make = [this](DSBUFFERDESC desc, const WAVEFORMATEX* format)
    {
        WAVEFORMATEX copy = format != nullptr ? *format : WAVEFORMATEX{};
        if (format != nullptr)
            desc.lpwfxFormat = &copy;
        IDirectSoundBuffer* buffer = nullptr;
        const HRESULT result = device->CreateSoundBuffer(&desc, &buffer, nullptr);
        if (buffer != nullptr)
            buffer->Release();
        return result;
    };
    const WAVEFORMATEX mono16 = Pcm(1, 16, 22050);
    WAVEFORMATEX badTag = mono16;
    // Tag 3 is floating-point samples, not PCM.
    badTag.wFormatTag = 3;
    WAVEFORMATEX badAlign = mono16;
    // One 16-bit channel needs 2 bytes per frame, so 4 contradicts the other fields.
    badAlign.nBlockAlign = 4;
    // 99 Hz is one below the lowest rate DirectSound allows.
    const WAVEFORMATEX badRate = Pcm(1, 16, 99);
    const WAVEFORMATEX threeChannels = Pcm(3, 16, 22050);
    const WAVEFORMATEX bits24 = Pcm(1, 24, 22050);
    const WAVEFORMATEX stereo16 = Pcm(2, 16, 22050);
    DSBUFFERDESC badSize = Desc(kControls, 64, nullptr);
    badSize.dwSize = 36 + 100;
    DSBUFFERDESC badAlgorithm = Desc(DSBCAPS_CTRL3D, 64, nullptr);
    badAlgorithm.guid3DAlgorithm.Data1 = 1;
    // The first two rows are accepted; each later row breaks a rule. Formats that cannot be played
    // give DSERR_BADFORMAT, while contradictory or missing values give DSERR_INVALIDPARAM. A 3-D
    // buffer must be mono, and a primary buffer takes no size, no format and no frequency control.
    const struct
    {
        const char* what;
        DSBUFFERDESC desc;
        const WAVEFORMATEX* format;
        HRESULT result;
    } cases[] = {
        {"plain", Desc(kControls, 64, nullptr), &mono16, DS_OK},
        {"3-D mono", Desc(DSBCAPS_CTRL3D | DSBCAPS_STATIC, 64, nullptr), &mono16, DS_OK},
        {"size", badSize, &mono16, DSERR_INVALIDPARAM},
        {"no format", Desc(0, 64, nullptr), nullptr, DSERR_INVALIDPARAM},
        {"tag", Desc(0, 64, nullptr), &badTag, DSERR_BADFORMAT},
        {"channels", Desc(0, 64, nullptr), &threeChannels, DSERR_BADFORMAT},
        {"bits", Desc(0, 64, nullptr), &bits24, DSERR_BADFORMAT},
        {"rate", Desc(0, 64, nullptr), &badRate, DSERR_BADFORMAT},
        {"align", Desc(0, 64, nullptr), &badAlign, DSERR_INVALIDPARAM},
        {"too small", Desc(0, 3, nullptr), &mono16, DSERR_INVALIDPARAM},
        {"too large", Desc(0, DSBSIZE_MAX + 1, nullptr), &mono16, DSERR_INVALIDPARAM},
        {"3-D stereo", Desc(DSBCAPS_CTRL3D, 64, nullptr), &stereo16, DSERR_INVALIDPARAM},
        {"pan control (not offered)", Desc(0x40, 64, nullptr), &mono16, DSERR_INVALIDPARAM},
        {"unknown flag", Desc(0x8000, 64, nullptr), &mono16, DSERR_INVALIDPARAM},
        {"algorithm", badAlgorithm, &mono16, DSERR_INVALIDPARAM},
        {"primary size", Desc(DSBCAPS_PRIMARYBUFFER, 64, nullptr), nullptr, DSERR_INVALIDPARAM},
        {"primary format", Desc(DSBCAPS_PRIMARYBUFFER, 0, nullptr), &mono16, DSERR_INVALIDPARAM},
        {"primary frequency", Desc(DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLFREQUENCY, 0, nullptr), nullptr,
         DSERR_INVALIDPARAM},
    };
    for (const auto& c : cases)
        EXPECT_EQ(make(c.desc, c.format), c.result) << c.what;
    IDirectSoundBuffer* buffer = nullptr;
    DSBUFFERDESC desc = Desc(0, 64, nullptr);
    // The description has no format and would be refused anyway; DSERR_NOAGGREGATION shows that
    // the outer object is checked first.
    EXPECT_EQ(device->CreateSoundBuffer(&desc, &buffer, reinterpret_cast<IUnknown*>(device)),
              DSERR_NOAGGREGATION);
    EXPECT_EQ(device->CreateSoundBuffer(&desc, nullptr, nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DSERR_INVALIDPARAM);
    // The cooperative levels run from 1 to 4, so 5 is the first value past them.
    EXPECT_EQ(device->SetCooperativeLevel(TestWindow(), 5), DSERR_INVALIDPARAM);
}

TEST_F(DirectSoundArguments, BufferCallsCheckControlsAndRanges)
{
    IDirectSoundBuffer* full = MakeBuffer(1, 16, 22050, 64);
    // Flags of 0 give a buffer with no controls, so even valid volume and frequency values are
    // refused on it.
    IDirectSoundBuffer* bare = MakeBuffer(1, 16, 22050, 64, 0);
    IDirectSoundBuffer* copy = nullptr;
    void* first = nullptr;
    DWORD firstBytes = 0;
    WAVEFORMATEX format = Pcm(2, 16, 44100);
    // The calls run while the table is being built, in row order; the loop below only compares.
    // Volume may be -10000 to 0 and frequency 100 to 100000, with DSBFREQUENCY_ORIGINAL also
    // accepted. In these 64-byte buffers, offset 64 is the first one past the end and 65 bytes is
    // one too many to lock. Unlock refuses a pointer that Lock did not hand out.
    const struct
    {
        const char* what;
        HRESULT result;
        HRESULT expected;
    } cases[] = {
        {"volume", full->SetVolume(-10000), DS_OK},
        {"volume above 0", full->SetVolume(1), DSERR_INVALIDPARAM},
        {"volume below min", full->SetVolume(-10001), DSERR_INVALIDPARAM},
        {"frequency original", full->SetFrequency(DSBFREQUENCY_ORIGINAL), DS_OK},
        {"frequency low", full->SetFrequency(99), DSERR_INVALIDPARAM},
        {"frequency high", full->SetFrequency(100001), DSERR_INVALIDPARAM},
        {"no volume control", bare->SetVolume(0), DSERR_CONTROLUNAVAIL},
        {"no frequency control", bare->SetFrequency(22050), DSERR_CONTROLUNAVAIL},
        {"primary frequency", primary->SetFrequency(22050), DSERR_CONTROLUNAVAIL},
        {"position past end", full->SetCurrentPosition(64), DSERR_INVALIDPARAM},
        {"lock past end", full->Lock(64, 4, &first, &firstBytes, nullptr, nullptr, 0), DSERR_INVALIDPARAM},
        {"lock too much", full->Lock(0, 65, &first, &firstBytes, nullptr, nullptr, 0), DSERR_INVALIDPARAM},
        {"lock nothing", full->Lock(0, 0, &first, &firstBytes, nullptr, nullptr, 0), DSERR_INVALIDPARAM},
        {"lock flags", full->Lock(0, 4, &first, &firstBytes, nullptr, nullptr, 2), DSERR_INVALIDPARAM},
        {"lock primary", primary->Lock(0, 4, &first, &firstBytes, nullptr, nullptr, 0),
         DSERR_PRIOLEVELNEEDED},
        {"unlock foreign", full->Unlock(&format, 4, nullptr, 0), DSERR_INVALIDPARAM},
        {"play reserved", full->Play(1, 0, 0), DSERR_INVALIDPARAM},
        {"play flags", full->Play(0, 0, 0x10), DSERR_INVALIDPARAM},
        {"primary not looping", primary->Play(0, 0, 0), DSERR_INVALIDPARAM},
        {"secondary format", full->SetFormat(&format), DSERR_INVALIDCALL},
        {"duplicate primary", device->DuplicateSoundBuffer(primary, &copy), DSERR_INVALIDCALL},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
    // Changing the primary format needs at least the priority level, so the same call is refused
    // after dropping to normal.
    ASSERT_EQ(device->SetCooperativeLevel(TestWindow(), DSSCL_NORMAL), DS_OK);
    EXPECT_EQ(primary->SetFormat(&format), DSERR_PRIOLEVELNEEDED);
    EXPECT_EQ(full->Release(), 0u);
    EXPECT_EQ(bare->Release(), 0u);
}

TEST_F(DirectSoundArguments, ReferenceCountsAreExact)
{
    DSBUFFERDESC desc = Desc(DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME, 0, nullptr);
    IDirectSoundBuffer* again = nullptr;
    ASSERT_EQ(device->CreateSoundBuffer(&desc, &again, nullptr), DS_OK);
    // Asking for a primary buffer again gives the existing object with one more reference, so
    // releasing it leaves 1.
    EXPECT_EQ(again, primary);
    EXPECT_EQ(again->Release(), 1u);

    IDirectSound3DListener* listener = nullptr;
    ASSERT_EQ(primary->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(&listener)), S_OK);
    IDirectSound3DListener* same = nullptr;
    ASSERT_EQ(primary->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(&same)), S_OK);
    // A repeated query returns the same listener, which keeps its own count apart from the
    // primary's.
    EXPECT_EQ(same, listener);
    EXPECT_EQ(same->Release(), 1u);
    IDirectSoundBuffer* owner = nullptr;
    ASSERT_EQ(listener->QueryInterface(IID_IDirectSoundBuffer, reinterpret_cast<void**>(&owner)), S_OK);
    EXPECT_EQ(owner, primary);
    // The 2 left are the fixture's reference and one the listener holds on its primary, taken once
    // although it was queried twice.
    EXPECT_EQ(owner->Release(), 2u);

    IDirectSoundBuffer* mono3D = MakeBuffer(1, 8, 11025, 100, DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME);
    IDirectSoundBuffer* stereo = MakeBuffer(2, 8, 11025, 100);
    IDirectSound3DBuffer* buffer3D = nullptr;
    EXPECT_EQ(stereo->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&buffer3D)),
              E_NOINTERFACE);
    EXPECT_EQ(buffer3D, nullptr);
    ASSERT_EQ(mono3D->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&buffer3D)), S_OK);
    // Three references: the creator's, the one held by the 3-D interface, and this new one.
    EXPECT_EQ(mono3D->AddRef(), 3u);
    EXPECT_EQ(mono3D->Release(), 2u);

    // Released in the engine's order: 3-D buffer, then buffer; listener, primary, device.
    EXPECT_EQ(buffer3D->Release(), 0u);
    // Reaches 0 only because the 3-D interface, released just before, gave back its hold on the
    // buffer.
    EXPECT_EQ(mono3D->Release(), 0u);
    EXPECT_EQ(stereo->Release(), 0u);
    EXPECT_EQ(listener->Release(), 0u);
    // A count of 2 while the primary still exists shows that the primary holds no reference on the
    // device.
    EXPECT_EQ(device->AddRef(), 2u);
    EXPECT_EQ(device->Release(), 1u);
}

TEST_F(DirectSoundArguments, EveryCheckedCallCanBeMadeToFail)
{
    IDirectSoundBuffer* buffer = MakeBuffer(1, 16, 22050, 64, kControls);
    IDirectSoundBuffer* buffer3DOwner = MakeBuffer(1, 16, 22050, 64, DSBCAPS_CTRL3D);
    IDirectSound3DListener* listener = nullptr;
    IDirectSound3DBuffer* buffer3D = nullptr;
    ASSERT_EQ(primary->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(&listener)), S_OK);
    ASSERT_EQ(buffer3DOwner->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&buffer3D)),
              S_OK);
    IDirectSoundBuffer* copy = nullptr;
    void* first = nullptr;
    DWORD firstBytes = 0;
    DWORD value = 0;
    // The calls are stored as functions and run later, so each can be made once with the failure
    // armed and once without. Row order matters: the successful Lock fills `first` and
    // `firstBytes`, which the Unlock row then passes back.
    const struct
    {
        const char* call;
        std::function<HRESULT()> run;
        HRESULT result;
    } cases[] = {
        {"IDirectSound::DuplicateSoundBuffer", [&] { return device->DuplicateSoundBuffer(buffer, &copy); },
         DSERR_OUTOFMEMORY},
        {"IDirectSoundBuffer::GetStatus", [&] { return buffer->GetStatus(&value); }, DSERR_GENERIC},
        {"IDirectSoundBuffer::Play", [&] { return buffer->Play(0, 0, 0); }, DSERR_GENERIC},
        {"IDirectSoundBuffer::Stop", [&] { return buffer->Stop(); }, DSERR_GENERIC},
        {"IDirectSoundBuffer::SetCurrentPosition", [&] { return buffer->SetCurrentPosition(0); },
         DSERR_GENERIC},
        {"IDirectSoundBuffer::SetVolume", [&] { return buffer->SetVolume(0); }, DSERR_GENERIC},
        {"IDirectSoundBuffer::SetFrequency", [&] { return buffer->SetFrequency(0); }, DSERR_GENERIC},
        {"IDirectSoundBuffer::Lock",
         [&] { return buffer->Lock(0, 4, &first, &firstBytes, nullptr, nullptr, 0); }, DSERR_GENERIC},
        {"IDirectSoundBuffer::Unlock", [&] { return buffer->Unlock(first, firstBytes, nullptr, 0); },
         DSERR_GENERIC},
        {"IDirectSoundBuffer::Restore", [&] { return buffer->Restore(); }, DSERR_BUFFERLOST},
        {"IDirectSound3DListener::SetPosition", [&] { return listener->SetPosition(0, 0, 0, DS3D_DEFERRED); },
         DSERR_GENERIC},
        {"IDirectSound3DListener::SetOrientation",
         [&] { return listener->SetOrientation(0, 0, 1, 0, 1, 0, DS3D_DEFERRED); }, DSERR_GENERIC},
        {"IDirectSound3DListener::CommitDeferredSettings", [&] { return listener->CommitDeferredSettings(); },
         DSERR_GENERIC},
        {"IDirectSound3DBuffer::SetPosition", [&] { return buffer3D->SetPosition(0, 0, 0, DS3D_DEFERRED); },
         DSERR_GENERIC},
    };
    for (const auto& c : cases)
    {
        // One failure is armed: the first run must return the listed code and the second must
        // succeed with the same arguments.
        FailureInjection::Arm(c.call, 1);
        EXPECT_EQ(c.run(), c.result) << c.call;
        EXPECT_EQ(c.run(), DS_OK) << c.call;
        // Only the duplicate row produces a copy. It is released at once and set to null so that
        // later rows don't release it again.
        if (copy != nullptr)
            copy->Release();
        copy = nullptr;
    }
    // The 3-D interface goes before the buffer that owns it, because its hold would keep that
    // buffer's count above 0.
    EXPECT_EQ(buffer3D->Release(), 0u);
    EXPECT_EQ(listener->Release(), 0u);
    EXPECT_EQ(buffer3DOwner->Release(), 0u);
    EXPECT_EQ(buffer->Release(), 0u);
}
