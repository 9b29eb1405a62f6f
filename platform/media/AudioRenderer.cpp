/*
 * Streams PCM into a one-second looping DirectSound buffer used as a ring. Queue appends whole
 * frames to a pending byte vector, and Pump copies as much of it as fits ahead of the play cursor,
 * then fills the rest of the writable part with silence. Follow turns the wrapping cursor into
 * played_, a running count of frames. All positions are 64-bit frame counts since the start,
 * mapped to a ring offset by taking them modulo kRingFrames. The device comes from the
 * process-wide pointer set by SetMediaAudioDevice.
 */
#include "platform/media/AudioRenderer.h"
#include "platform/media/MediaAudio.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kRingFrames = kRendererRate; // one second
// Bytes per frame: 2 channels of 16 bits give 4.
constexpr uint32_t kBlock = kRendererChannels * kRendererBits / 8;
constexpr uint32_t kGuardFrames = 1024; // never written: the part the device may be reading

std::mutex g_deviceMutex;
IDirectSound8* g_soundDevice = nullptr;

} // namespace

// The new device is AddRef'd before the old one is released, so registering the same object again
// never drops its count to zero.
void SetMediaAudioDevice(IDirectSound8* directSound) {
    std::lock_guard lock(g_deviceMutex);
    if (directSound) directSound->AddRef();
    if (g_soundDevice) g_soundDevice->Release();
    g_soundDevice = directSound;
}

// The caller owns the returned reference and must Release it.
IDirectSound8* AcquireMediaAudioDevice() {
    std::lock_guard lock(g_deviceMutex);
    if (g_soundDevice) g_soundDevice->AddRef();
    return g_soundDevice;
}

std::unique_ptr<AudioRenderer> AudioRenderer::Create() {
    IDirectSound8* ds = AcquireMediaAudioDevice();
    if (!ds) return nullptr;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = kRendererChannels;
    format.nSamplesPerSec = kRendererRate;
    format.wBitsPerSample = kRendererBits;
    format.nBlockAlign = kBlock;
    format.nAvgBytesPerSec = kRendererRate * kBlock;
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS | DSBCAPS_CTRLVOLUME;
    desc.dwBufferBytes = kRingFrames * kBlock;
    desc.lpwfxFormat = &format;
    IDirectSoundBuffer* buffer = nullptr;
    const HRESULT hr = ds->CreateSoundBuffer(&desc, &buffer, nullptr);
    ds->Release(); // the buffer keeps the device's state alive
    if (FAILED(hr) || !buffer) return nullptr;
    return std::unique_ptr<AudioRenderer>(new AudioRenderer(buffer));
}

AudioRenderer::AudioRenderer(IDirectSoundBuffer* buffer) : buffer_(buffer) {}

AudioRenderer::~AudioRenderer() {
    buffer_->Stop();
    buffer_->Release();
}

void AudioRenderer::Queue(const uint8_t* data, size_t bytes) {
    std::lock_guard lock(mutex_);
    // Partial frames are cut off: 10 bytes become 8.
    bytes -= bytes % kBlock;
    // Drops the bytes Pump has already moved, so pendingAt_ returns to 0 before the append.
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(pendingAt_));
    pendingAt_ = 0;
    pending_.insert(pending_.end(), data, data + bytes);
    queued_ += bytes / kBlock;
}

void AudioRenderer::WriteRing(uint64_t frame, const uint8_t* data, uint32_t frames, bool zero) {
    if (frames == 0) return;
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    // Frame 44101 maps to frame 1 of the ring, which is byte offset 4.
    const DWORD offset = DWORD(frame % kRingFrames) * kBlock;
    // A write that crosses the ring's end comes back as two parts. If Lock fails, the write is
    // skipped.
    if (FAILED(buffer_->Lock(offset, frames * kBlock, &p1, &n1, &p2, &n2, 0))) return;
    if (zero) {
        std::memset(p1, 0, n1);
        if (p2) std::memset(p2, 0, n2);
    } else {
        std::memcpy(p1, data, n1);
        if (p2) std::memcpy(p2, data + n1, n2);
    }
    buffer_->Unlock(p1, n1, p2, n2);
}

void AudioRenderer::Follow() {
    DWORD cursor = 0;
    if (FAILED(buffer_->GetCurrentPosition(&cursor, nullptr))) return;
    const uint32_t frame = (cursor / kBlock) % kRingFrames;
    // The cursor delta is taken modulo the ring: from 44000 to 100 is (100+44100-44000)%44100 =
    // 200 frames. This assumes less than one ring passed between calls.
    played_ += (frame + kRingFrames - lastCursor_) % kRingFrames;
    lastCursor_ = frame;
    // After an underrun the sound goes on behind the cursor, so that it stays in time.
    if (written_ < played_) written_ = played_;
}

void AudioRenderer::Pump() {
    std::lock_guard lock(mutex_);
    Follow();
    // The writable end stays kGuardFrames short of one ring past the cursor. With played_ = 1000
    // that is 1000+44100-1024 = 44076.
    const uint64_t limit = played_ + kRingFrames - kGuardFrames;
    const uint64_t room = limit > written_ ? limit - written_ : 0;
    const uint64_t available = (pending_.size() - pendingAt_) / kBlock;
    const uint32_t n = uint32_t(std::min(room, available));
    if (n > 0) {
        WriteRing(written_, pending_.data() + pendingAt_, n, false);
        pendingAt_ += size_t(n) * kBlock;
        written_ += n;
        moved_ += n;
        // The ring starts playing with the first sound in it, so the sound starts with the clock.
        if (started_ && !playing_) playing_ = SUCCEEDED(buffer_->Play(0, 0, DSBPLAY_LOOPING));
    }
    // Silence ahead of the sound, so the ring never plays old sound again.
    zeroedTo_ = std::max(zeroedTo_, written_);
    // Only the span between the sound's end and the limit is zeroed, and each frame is zeroed once
    // per pass of the limit.
    if (limit > zeroedTo_) {
        WriteRing(zeroedTo_, nullptr, uint32_t(limit - zeroedTo_), true);
        zeroedTo_ = limit;
    }
}

void AudioRenderer::Start() {
    std::lock_guard lock(mutex_);
    started_ = true;
    // Play starts only if sound is already ahead of the cursor; otherwise Pump starts it when the
    // first sound arrives.
    if (!playing_ && written_ > played_) playing_ = SUCCEEDED(buffer_->Play(0, 0, DSBPLAY_LOOPING));
}

void AudioRenderer::Stop() {
    std::lock_guard lock(mutex_);
    started_ = false;
    if (!playing_) return;
    // Counts the frames played up to the stop before the cursor is frozen.
    Follow();
    buffer_->Stop();
    playing_ = false;
}

void AudioRenderer::SetVolume(LONG volume) {
    std::lock_guard lock(mutex_);
    buffer_->SetVolume(volume);
}

uint64_t AudioRenderer::PlayedFrames() {
    std::lock_guard lock(mutex_);
    Follow();
    return played_;
}

bool AudioRenderer::Drained() {
    std::lock_guard lock(mutex_);
    Follow();
    // Both conditions are needed: every queued frame has reached the ring, and the cursor has
    // passed all of it.
    return moved_ == queued_ && played_ >= written_;
}

size_t AudioRenderer::PendingBytes() {
    std::lock_guard lock(mutex_);
    return pending_.size() - pendingAt_;
}
