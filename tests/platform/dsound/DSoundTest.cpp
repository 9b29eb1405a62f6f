/*
 * Exercises the DirectSound layer, mostly through its headless backend driven by a manual clock,
 * plus one run of the SDL backend. The HeadlessSound fixture's Start selects the headless backend,
 * applies DSoundHeadlessSettings and creates the device object. TearDown restores the real clock,
 * default settings and default backend, so later tests, including the SDL one, begin from
 * defaults. Cursor positions are checked in bytes, derived from the elapsed manual-clock
 * milliseconds and the buffer's frequency.
 */
#include "platform/dsound/DSound.h"
#include "platform/dsound/DSoundBackend.h"
#include "platform/Time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Block alignment and byte rate follow from the other fields: 2 channels of 16 bits give
// nBlockAlign 4 and, at 48000 Hz, 192000 bytes per second.
WAVEFORMATEX PcmFormat(WORD channels, WORD bits, DWORD rate) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.wBitsPerSample = bits;
    f.nSamplesPerSec = rate;
    f.nBlockAlign = WORD(channels * bits / 8);
    f.nAvgBytesPerSec = f.nBlockAlign * rate;
    return f;
}

WAVEFORMATEXTENSIBLE Extensible(WORD channels, DWORD rate, DWORD mask) {
    WAVEFORMATEXTENSIBLE x{};
    x.Format = PcmFormat(channels, 16, rate);
    x.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
    // 22 is the number of bytes WAVEFORMATEXTENSIBLE adds after the WAVEFORMATEX header.
    x.Format.cbSize = 22;
    x.Samples.wValidBitsPerSample = 16;
    x.dwChannelMask = mask;
    x.SubFormat = KSDATAFORMAT_SUBTYPE_PCM;
    return x;
}

class HeadlessSound : public ::testing::Test {
protected:
    void SetUp() override { Start({}); }
    void TearDown() override {
        if (ds) ds->Release();
        UseRealClock();
        DSoundHeadlessConfigure({});
        DSoundSelectBackend(DSoundBackendKind::Default);
    }
    // Can be called again inside a test to restart with other settings; the old device object is
    // released first.
    void Start(const DSoundHeadlessSettings& settings) {
        if (ds) ds->Release();
        ds = nullptr;
        DSoundSelectBackend(DSoundBackendKind::Headless);
        DSoundHeadlessConfigure(settings);
        UseManualClock(1000);
        ASSERT_EQ(DirectSoundCreate8(nullptr, &ds, nullptr), DS_OK);
        ASSERT_EQ(ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
    }
    // Uses EXPECT rather than ASSERT because the helper returns a value; on failure it returns a
    // null buffer.
    IDirectSoundBuffer* Make(WAVEFORMATEX* format, DWORD bytes, DWORD flags = 0xE0) {
        DSBUFFERDESC desc{};
        desc.dwSize = sizeof desc;
        desc.dwFlags = flags;
        desc.dwBufferBytes = bytes;
        desc.lpwfxFormat = format;
        IDirectSoundBuffer* b = nullptr;
        EXPECT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
        return b;
    }
    static DWORD Play(IDirectSoundBuffer* b) {
        DWORD play = 0;
        b->GetCurrentPosition(&play, nullptr);
        return play;
    }
    IDirectSound8* ds = nullptr;
};

} // namespace

TEST_F(HeadlessSound, CursorsFollowTheClockAtTheBufferRate) {
    WAVEFORMATEX f = PcmFormat(2, 16, 48000);
    IDirectSoundBuffer* b = Make(&f, 4096 * 4);
    EXPECT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    AdvanceManualClock(10);
    // 48000 Hz for 10 ms is 480 frames, and each stereo 16-bit frame is 4 bytes.
    EXPECT_EQ(Play(b), 480u * 4);
    AdvanceManualClock(90); // 4320 frames further: wraps past 4096
    // After 100 ms in all, the cursor is at frame 4800, which wraps in the 4096-frame buffer to
    // 704.
    EXPECT_EQ(Play(b), (4800u - 4096) * 4);
    EXPECT_EQ(b->SetFrequency(24000), DS_OK);
    AdvanceManualClock(10);
    // At 24000 Hz, 10 more ms add 240 frames, giving 944.
    EXPECT_EQ(Play(b), (4800u - 4096 + 240) * 4);
    DWORD status = 0;
    b->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    // Stopped buffers keep their place; a rate with a fraction of a frame per millisecond keeps the fraction.
    b->Stop();
    AdvanceManualClock(100);
    EXPECT_EQ(Play(b), (4800u - 4096 + 240) * 4);
    b->SetCurrentPosition(0);
    b->SetFrequency(22050);
    b->Play(0, 0, DSBPLAY_LOOPING);
    // 22050 Hz is 22.05 frames per millisecond; polling every millisecond must carry the 0.05
    // forward, so 20 ms reach 441 frames rather than the 440 that dropping it would give.
    for (int i = 0; i < 20; ++i) {
        AdvanceManualClock(1);
        Play(b);
    }
    EXPECT_EQ(Play(b), 441u * 4);
    b->Release();
}

TEST_F(HeadlessSound, OneShotStopsAtItsEnd) {
    WAVEFORMATEX f = PcmFormat(1, 8, 11025);
    IDirectSoundBuffer* b = Make(&f, 1000);
    b->Play(0, 0, 0);
    AdvanceManualClock(50); // 551 frames
    DWORD status = 0;
    b->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_PLAYING);
    // By 100 ms, 1102 frames have passed in a 1000-frame buffer (mono 8-bit, one byte a frame), so
    // the one-shot has ended and the status clears.
    AdvanceManualClock(50);
    b->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    b->Release();
}

TEST_F(HeadlessSound, LockSplitsAtTheEndOfTheRingAndUnlockWritesBack) {
    WAVEFORMATEX f = PcmFormat(2, 16, 44100);
    IDirectSoundBuffer* b = Make(&f, 64);
    void *p1, *p2;
    DWORD n1, n2;
    // The 64-byte buffer has only 8 bytes from offset 56 to its end, so the other 8 of the 16 come
    // from the start of the ring.
    ASSERT_EQ(b->Lock(56, 16, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 8u);
    EXPECT_EQ(n2, 8u);
    // One lock at a time.
    void *q1, *q2;
    DWORD m1, m2;
    EXPECT_EQ(b->Lock(0, 4, &q1, &m1, &q2, &m2, 0), DSERR_INVALIDCALL);
    std::memset(p1, 0x11, n1);
    std::memset(p2, 0x22, n2);
    ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    ASSERT_EQ(b->Lock(0, 0, &q1, &m1, &q2, &m2, DSBLOCK_ENTIREBUFFER), DS_OK);
    ASSERT_EQ(m1, 64u);
    EXPECT_EQ(m2, 0u);
    EXPECT_EQ(q2, nullptr);
    const auto* bytes = static_cast<const uint8_t*>(q1);
    EXPECT_EQ(bytes[0], 0x22);
    EXPECT_EQ(bytes[7], 0x22);
    // Byte 8 is untouched, showing that the second part covered exactly bytes 0 to 7.
    EXPECT_EQ(bytes[8], 0x00);
    EXPECT_EQ(bytes[56], 0x11);
    EXPECT_EQ(bytes[63], 0x11);
    EXPECT_EQ(b->Unlock(q1, m1, nullptr, 0), DS_OK);
    EXPECT_EQ(b->Unlock(q1, m1, nullptr, 0), DSERR_INVALIDCALL);
    // An offset equal to the buffer size is out of range.
    EXPECT_EQ(b->Lock(64, 4, &q1, &m1, &q2, &m2, 0), DSERR_INVALIDPARAM);
    b->Release();
}

TEST_F(HeadlessSound, BufferFormatsAndControls) {
    struct Case {
        WAVEFORMATEX format;
        HRESULT result;
    };
    WAVEFORMATEX badAlign = PcmFormat(2, 16, 22050);
    // Two channels of 16 bits need a block alignment of 4, so 2 is inconsistent.
    badAlign.nBlockAlign = 2;
    WAVEFORMATEX adpcm = PcmFormat(1, 16, 22050);
    adpcm.wFormatTag = 2;
    const Case cases[] = {
        {PcmFormat(1, 8, 11025), DS_OK},
        {PcmFormat(2, 8, 8000), DS_OK},
        {PcmFormat(1, 16, 96000), DS_OK},
        {PcmFormat(6, 16, 44100), DS_OK},
        {PcmFormat(2, 24, 44100), DSERR_BADFORMAT},
        {badAlign, DSERR_BADFORMAT},
        {adpcm, DSERR_BADFORMAT},
        {PcmFormat(1, 16, 50), DSERR_BADFORMAT},
    };
    for (const Case& c : cases) {
        WAVEFORMATEX f = c.format;
        // Uses the shorter DSBUFFERDESC1 layout, with dwSize giving its size, to check that it is
        // accepted too.
        DSBUFFERDESC1 desc{sizeof(DSBUFFERDESC1), 0xE0, 4096, 0, &f};
        IDirectSoundBuffer* b = nullptr;
        EXPECT_EQ(ds->CreateSoundBuffer(reinterpret_cast<DSBUFFERDESC*>(&desc), &b, nullptr), c.result)
            << f.nChannels << "ch " << f.wBitsPerSample << "bit " << f.nSamplesPerSec;
        if (b) b->Release();
    }
    // The extensible two- and four-channel forms; another sub-format is refused.
    for (WORD channels : {2, 4}) {
        WAVEFORMATEXTENSIBLE x = Extensible(channels, 48000, channels == 4 ? 0x33 : 3);
        IDirectSoundBuffer* b = Make(&x.Format, 4096 * 2 * channels, 0xA0);
        ASSERT_NE(b, nullptr);
        WAVEFORMATEXTENSIBLE back{};
        DWORD written = 0;
        // Passing the full extensible size gets the whole extensible format back, channel mask
        // included.
        EXPECT_EQ(b->GetFormat(&back.Format, sizeof back, &written), DS_OK);
        EXPECT_EQ(written, sizeof back);
        EXPECT_EQ(back.dwChannelMask, x.dwChannelMask);
        // 0xA0 has no pan control.
        EXPECT_EQ(b->SetPan(100), DSERR_CONTROLUNAVAIL);
        // A volume below -10000, the lowest allowed, and a frequency of 99 Hz are both refused.
        EXPECT_EQ(b->SetVolume(-10001), DSERR_INVALIDPARAM);
        EXPECT_EQ(b->SetVolume(-10000), DS_OK);
        EXPECT_EQ(b->SetFrequency(99), DSERR_INVALIDPARAM);
        EXPECT_EQ(b->SetFrequency(22050), DS_OK);
        b->Release();
    }
    WAVEFORMATEXTENSIBLE other = Extensible(2, 48000, 3);
    // Changing the first field of SubFormat makes it something other than
    // KSDATAFORMAT_SUBTYPE_PCM.
    other.SubFormat.Data1 = 3;
    DSBUFFERDESC desc{sizeof desc, 0xA0, 4096, 0, &other.Format, {}};
    IDirectSoundBuffer* b = nullptr;
    EXPECT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), DSERR_BADFORMAT);
    desc.lpwfxFormat = nullptr;
    // A null format pointer is a parameter error rather than a format error, and it leaves the out
    // pointer null.
    EXPECT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(b, nullptr);
}

TEST_F(HeadlessSound, InterfacesCountReferencesAndOutliveTheDevice) {
    WAVEFORMATEX f = PcmFormat(1, 16, 22050);
    IDirectSoundBuffer* b = Make(&f, 100, 0x80);
    IDirectSoundBuffer8* b8 = nullptr;
    ASSERT_EQ(b->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&b8)), DS_OK);
    EXPECT_EQ(static_cast<IDirectSoundBuffer*>(b8), b);
    IDirectSound8* other = nullptr;
    EXPECT_EQ(b->QueryInterface(IID_IDirectSound8, reinterpret_cast<void**>(&other)), DSERR_NOINTERFACE);
    // QueryInterface added a reference to the same object, so releasing b leaves one, held through
    // b8.
    EXPECT_EQ(b->Release(), 1u);
    EXPECT_EQ(ds->AddRef(), 2u);
    EXPECT_EQ(ds->Release(), 1u);
    EXPECT_EQ(ds->Release(), 0u);
    ds = nullptr;
    // The buffer still answers after its device object is gone.
    EXPECT_EQ(b8->SetVolume(-100), DS_OK);
    EXPECT_EQ(b8->Release(), 0u);
}

TEST_F(HeadlessSound, CapabilitiesAndMissingDevice) {
    // These settings shape what GetCaps reports here: the emulated-driver flag and the highest
    // secondary sample rate.
    Start({.emulated = true, .maxSecondaryRate = 44100});
    DSCAPS caps{};
    caps.dwSize = sizeof caps;
    ASSERT_EQ(ds->GetCaps(&caps), DS_OK);
    EXPECT_TRUE(caps.dwFlags & DSCAPS_EMULDRIVER);
    EXPECT_EQ(caps.dwMaxSecondarySampleRate, 44100u);
    ds->Release();
    ds = nullptr;
    DSoundHeadlessConfigure({.noDevice = true});
    // The pointer starts as a non-null sentinel so the test can see that a failed create writes
    // null into it.
    IDirectSound8* none = reinterpret_cast<IDirectSound8*>(1);
    EXPECT_EQ(DirectSoundCreate8(nullptr, &none, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(none, nullptr);
}

TEST_F(HeadlessSound, RenderMixesAtVolumePanAndFrequency) {
    Start({.manualRender = true, .renderRate = 48000});
    WAVEFORMATEX f = PcmFormat(1, 16, 24000);
    // Mono 16-bit at 24000 Hz: the 200-byte buffer holds 100 frames, each used twice at the 48000
    // Hz output rate.
    IDirectSoundBuffer* b = Make(&f, 200);
    void *p1, *p2;
    DWORD n1, n2;
    ASSERT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
    // 16384 is half of full scale for 16-bit samples.
    for (DWORD i = 0; i < n1 / 2; ++i)
        static_cast<int16_t*>(p1)[i] = 16384;
    b->Unlock(p1, n1, p2, n2);
    b->SetVolume(-602); // half
    b->SetPan(DSBPAN_RIGHT);
    b->Play(0, 0, DSBPLAY_LOOPING);
    std::vector<int16_t> out(2 * 100);
    ASSERT_TRUE(DSoundHeadlessRender(ds, out.data(), 100));
    EXPECT_EQ(out[0], 0);          // panned hard right: the left channel is silent
    EXPECT_NEAR(out[1], 8192, 20); // half of 0.5
    EXPECT_EQ(Play(b), 50u * 2);   // 100 output frames consume 50 frames at half the rate
    // A one-shot buffer ends inside the stretch and stops.
    b->SetPan(0);
    // Byte 180 is frame 90, leaving 10 source frames that last 20 output frames, so output frame
    // 19 still carries sound and frame 20 is silent.
    b->SetCurrentPosition(180);
    b->Play(0, 0, 0);
    ASSERT_TRUE(DSoundHeadlessRender(ds, out.data(), 100));
    EXPECT_NEAR(out[2 * 19], 8192, 20);
    EXPECT_EQ(out[2 * 20], 0);
    DWORD status = 1;
    b->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    b->Release();
}

// The SDL backend on SDL's dummy driver (ctest sets SDL_AUDIODRIVER=dummy): the device opens, reports its
// rate, never claims to be emulated, and its callback moves the cursors of playing buffers in real time,
// while several threads use the device at once.
TEST(SdlSoundThreadTest, DummyDriverPlaysBuffersFromSeveralThreads) {
    // The backend is chosen at creation, so switching back to Default right afterwards leaves this
    // device on SDL.
    DSoundSelectBackend(DSoundBackendKind::Sdl);
    IDirectSound8* ds = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &ds, nullptr), DS_OK);
    DSoundSelectBackend(DSoundBackendKind::Default);
    DSCAPS caps{};
    caps.dwSize = sizeof caps;
    ASSERT_EQ(ds->GetCaps(&caps), DS_OK);
    EXPECT_FALSE(caps.dwFlags & DSCAPS_EMULDRIVER);
    EXPECT_GE(caps.dwMaxSecondarySampleRate, 8000u);

    // Each worker polls up to 400 times, 5 ms apart, so for about 2 s at most, and stops as soon
    // as the play cursor leaves its first position.
    auto worker = [ds](DWORD rate, int* moved) {
        WAVEFORMATEXTENSIBLE x = Extensible(2, rate, 3);
        DSBUFFERDESC desc{sizeof desc, 0xA0, 4096 * 4, 0, &x.Format, {}};
        IDirectSoundBuffer* b = nullptr;
        if (ds->CreateSoundBuffer(&desc, &b, nullptr) != DS_OK) return;
        b->Play(0, 0, DSBPLAY_LOOPING);
        DWORD first = 0, play = 0, write = 0;
        b->GetCurrentPosition(&first, nullptr);
        for (int i = 0; i < 400 && play == first; ++i) {
            void *p1, *p2;
            DWORD n1, n2;
            // Writing silence from the write cursor keeps the lock and unlock path busy while the
            // other thread does the same on the shared device.
            if (b->Lock(0, 256, &p1, &n1, &p2, &n2, DSBLOCK_FROMWRITECURSOR) == DS_OK) {
                std::memset(p1, 0, n1);
                b->Unlock(p1, n1, p2, n2);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            b->GetCurrentPosition(&play, &write);
        }
        *moved = play != first;
        b->Release();
    };
    int moved1 = 0, moved2 = 0;
    // One buffer runs on a second thread at 44100 Hz while the calling thread runs another at the
    // device's highest secondary rate.
    std::thread music(worker, 44100, &moved2);
    worker(caps.dwMaxSecondarySampleRate, &moved1);
    music.join();
    EXPECT_TRUE(moved1);
    EXPECT_TRUE(moved2);
    EXPECT_EQ(ds->Release(), 0u);
}
