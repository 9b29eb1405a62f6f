// A secondary buffer: a PCM ring with its play state, kept in the device's shared state.
#include "platform/ComObject.h"
#include "platform/dsound/DSoundBackend.h"
#include "platform/dsound/DSoundDevice.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

namespace {

// Staging copies whose capacity grows past this are released at Unlock instead of being kept for
// the next Lock, so one large lock does not hold its memory for the buffer's whole life.
constexpr size_t kKeepStagingBytes = 256 * 1024;

// Counts only buffers whose Init succeeded, because the destructor decrements it only when
// attached_ is set.
std::atomic<int32_t> g_liveBuffers{0};

// Checks a buffer format; fills the state's format fields.
HRESULT TakeFormat(const WAVEFORMATEX* f, DSoundBufferState& s) {
    if (!f) return DSERR_INVALIDPARAM;
    WORD bits = f->wBitsPerSample;
    // The extensible header is read through the larger struct only after cbSize declares at least
    // the 22 extra bytes; its valid bits may be fewer than the container bits but never more.
    if (f->wFormatTag == WAVE_FORMAT_EXTENSIBLE) {
        if (f->cbSize < sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX)) return DSERR_BADFORMAT;
        const auto* x = reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(f);
        if (!IsEqualGUID(x->SubFormat, KSDATAFORMAT_SUBTYPE_PCM)) return DSERR_BADFORMAT;
        if (x->Samples.wValidBitsPerSample > bits) return DSERR_BADFORMAT;
        s.format = *x;
        s.formatSize = sizeof(WAVEFORMATEXTENSIBLE);
    } else if (f->wFormatTag == WAVE_FORMAT_PCM) {
        // Plain PCM is stored with cbSize forced to 0 and reported as 18 bytes, whatever extra
        // data the caller declared.
        s.format = {};
        s.format.Format = *f;
        s.format.Format.cbSize = 0;
        s.formatSize = sizeof(WAVEFORMATEX);
    } else {
        return DSERR_BADFORMAT;
    }
    // These checks follow the tag branch, so they apply to both forms; for example 16-bit stereo
    // must have nBlockAlign 4. nAvgBytesPerSec is not checked.
    if (bits != 8 && bits != 16) return DSERR_BADFORMAT;
    if (f->nChannels < 1 || f->nChannels > 8) return DSERR_BADFORMAT;
    if (f->nBlockAlign != f->nChannels * bits / 8) return DSERR_BADFORMAT;
    if (f->nSamplesPerSec < DSBFREQUENCY_MIN || f->nSamplesPerSec > DSBFREQUENCY_MAX) return DSERR_BADFORMAT;
    s.channels = f->nChannels;
    s.bits = bits;
    s.blockAlign = f->nBlockAlign;
    s.formatRate = f->nSamplesPerSec;
    return DS_OK;
}

// The device holds a raw pointer to s_ from Init until destruction, and the mixer reads the same
// state, so every member touches s_ only while holding the device mutex.
class DSoundBuffer final
    : public ComObject<IDirectSoundBuffer8, IID_IDirectSoundBuffer, IID_IDirectSoundBuffer8> {
public:
    // The shared_ptr keeps the device alive for as long as any of its buffers, so the destructor
    // can always lock and detach.
    explicit DSoundBuffer(std::shared_ptr<DSoundDevice> device) : device_(std::move(device)) {}

    HRESULT Init(const DSBUFFERDESC* desc) {
        if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) return DSERR_UNSUPPORTED;
        HRESULT hr = TakeFormat(desc->lpwfxFormat, s_);
        if (FAILED(hr)) return hr;
        if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX) return DSERR_INVALIDPARAM;
        // A ring shorter than one frame would leave frames at 0, which the cursor arithmetic
        // divides by.
        if (desc->dwBufferBytes < s_.blockAlign) return DSERR_INVALIDPARAM;
        try {
            // Filled with silence: unsigned 8-bit PCM centres on 0x80, signed 16-bit on 0.
            s_.data.assign(desc->dwBufferBytes, s_.bits == 8 ? 0x80 : 0x00);
        } catch (const std::bad_alloc&) {
            return DSERR_OUTOFMEMORY;
        }
        s_.flags = desc->dwFlags | DSBCAPS_LOCSOFTWARE;
        // Trailing bytes past the last whole frame stay in data but never play; 10 bytes at
        // blockAlign 4 give 2 frames.
        s_.frames = desc->dwBufferBytes / s_.blockAlign;
        // The anchor is taken and the state attached under the mutex, so the mixer never sees a
        // half-initialised buffer.
        std::lock_guard lock(device_->mutex);
        s_.anchorMs = DSoundClockMs();
        device_->Attach(&s_);
        attached_ = true;
        g_liveBuffers.fetch_add(1);
        return DS_OK;
    }

    // Detaching under the mutex keeps the mixer from reading s_ while it is being destroyed; a
    // buffer whose Init failed was never attached or counted.
    ~DSoundBuffer() override {
        if (!attached_) return;
        g_liveBuffers.fetch_sub(1);
        std::lock_guard lock(device_->mutex);
        device_->Detach(&s_);
    }

    HRESULT GetCaps(DSBCAPS* caps) override {
        if (!caps || caps->dwSize != sizeof(DSBCAPS)) return DSERR_INVALIDPARAM;
        std::lock_guard lock(device_->mutex);
        caps->dwFlags = s_.flags;
        caps->dwBufferBytes = DWORD(s_.data.size());
        caps->dwUnlockTransferRate = 0;
        caps->dwPlayCpuOverhead = 0;
        return DS_OK;
    }

    HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) override {
        std::lock_guard lock(device_->mutex);
        const uint32_t frame = device_->CurrentFrame(s_);
        if (playCursor) *playCursor = frame * s_.blockAlign;
        // The write cursor leads by WriteLead frames and wraps: with 1000 frames, play frame 900
        // and lead 200, it lands on frame 100. In clock mode the lead is 0, so both cursors match.
        if (writeCursor) *writeCursor = ((frame + device_->WriteLead(s_)) % s_.frames) * s_.blockAlign;
        return DS_OK;
    }

    HRESULT GetFormat(WAVEFORMATEX* format, DWORD sizeAllocated, DWORD* sizeWritten) override {
        // Passing only sizeWritten reports how much to allocate: 18 for plain PCM, 40 for the
        // extensible form.
        if (!format && !sizeWritten) return DSERR_INVALIDPARAM;
        std::lock_guard lock(device_->mutex);
        if (format) {
            if (sizeAllocated < s_.formatSize) return DSERR_INVALIDPARAM;
            std::memcpy(static_cast<void*>(format), &s_.format, s_.formatSize);
        }
        if (sizeWritten) *sizeWritten = s_.formatSize;
        return DS_OK;
    }

    HRESULT GetVolume(LONG* volume) override {
        if (!volume) return DSERR_INVALIDPARAM;
        std::lock_guard lock(device_->mutex);
        if (!(s_.flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
        *volume = s_.volume;
        return DS_OK;
    }
    HRESULT GetFrequency(DWORD* frequency) override {
        if (!frequency) return DSERR_INVALIDPARAM;
        std::lock_guard lock(device_->mutex);
        if (!(s_.flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
        *frequency = s_.Rate();
        return DS_OK;
    }

    HRESULT GetStatus(DWORD* status) override {
        if (!status) return DSERR_INVALIDPARAM;
        std::lock_guard lock(device_->mutex);
        // Called for its effect: in clock mode it stops and rewinds a one-shot buffer that has run
        // past its end, so the status read next is current.
        device_->CurrentFrame(s_);
        *status = 0;
        if (s_.playing) *status = DSBSTATUS_PLAYING | (s_.looping ? DSBSTATUS_LOOPING : 0);
        return DS_OK;
    }

    HRESULT Lock(DWORD offset, DWORD bytes, void** ptr1, DWORD* bytes1, void** ptr2, DWORD* bytes2,
                 DWORD flags) override {
        // The caller gets pointers into the staging copy, not into the ring; writes reach the ring
        // only at Unlock, so the mixer never plays a half-written region.
        if (!ptr1 || !bytes1) return DSERR_INVALIDPARAM;
        std::lock_guard lock(device_->mutex);
        if (s_.locked) return DSERR_INVALIDCALL;
        const DWORD size = DWORD(s_.data.size());
        if (flags & DSBLOCK_FROMWRITECURSOR) {
            const uint32_t frame = device_->CurrentFrame(s_);
            offset = ((frame + device_->WriteLead(s_)) % s_.frames) * s_.blockAlign;
        }
        if (flags & DSBLOCK_ENTIREBUFFER) bytes = size;
        // Runs after both flags, so a write-cursor offset or whole-buffer size is validated too.
        if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
        const DWORD n1 = std::min(bytes, size - offset);
        // With a 1000-byte ring, offset 800 and 300 bytes give n1 200 and n2 100; when the caller
        // passes no second pointer or size, n2 is 0 and only the 200 bytes are locked.
        const DWORD n2 = (ptr2 && bytes2) ? bytes - n1 : 0;
        try {
            s_.staging.resize(size_t(n1) + n2);
        } catch (const std::bad_alloc&) {
            return DSERR_OUTOFMEMORY;
        }
        // The staging copy starts with the ring's current bytes, so anything the caller leaves
        // unwritten is copied back unchanged.
        std::memcpy(s_.staging.data(), s_.data.data() + offset, n1);
        if (n2) std::memcpy(s_.staging.data() + n1, s_.data.data(), n2);
        s_.locked = true;
        s_.lockOffset = offset;
        s_.lockBytes1 = n1;
        s_.lockBytes2 = n2;
        *ptr1 = s_.staging.data();
        *bytes1 = n1;
        if (ptr2) *ptr2 = n2 ? s_.staging.data() + n1 : nullptr;
        if (bytes2) *bytes2 = n2;
        return DS_OK;
    }

    HRESULT Unlock(void* ptr1, DWORD bytes1, void* ptr2, DWORD bytes2) override {
        std::lock_guard lock(device_->mutex);
        if (!s_.locked) return DSERR_INVALIDCALL;
        uint8_t* base = s_.staging.data();
        // The pointers must be the ones Lock handed out; the byte counts may be smaller than
        // locked, and only that many bytes are copied back.
        if (ptr1 != base || bytes1 > s_.lockBytes1) return DSERR_INVALIDPARAM;
        // A null second pointer skips the wrapped region even if bytes2 is nonzero.
        if (ptr2 && (ptr2 != base + s_.lockBytes1 || bytes2 > s_.lockBytes2)) return DSERR_INVALIDPARAM;
        std::memcpy(s_.data.data() + s_.lockOffset, base, bytes1);
        if (ptr2 && bytes2) std::memcpy(s_.data.data(), base + s_.lockBytes1, bytes2);
        s_.locked = false;
        if (s_.staging.capacity() > kKeepStagingBytes) std::vector<uint8_t>().swap(s_.staging);
        return DS_OK;
    }

    HRESULT Play(DWORD reserved, DWORD /*priority*/, DWORD flags) override {
        if (reserved != 0) return DSERR_INVALIDPARAM;
        std::lock_guard lock(device_->mutex);
        // Settling first folds in the time already played; Play on a playing buffer keeps its
        // position and only updates looping. The priority argument is ignored.
        device_->Settle(s_);
        s_.playing = true;
        s_.looping = (flags & DSBPLAY_LOOPING) != 0;
        return DS_OK;
    }

    HRESULT SetCurrentPosition(DWORD newPosition) override {
        std::lock_guard lock(device_->mutex);
        // The position rounds down to a whole frame and its fraction is cleared; the clamp covers
        // trailing partial-frame bytes, e.g. a 10-byte ring at blockAlign 4 maps byte 9 to frame
        // 1.
        if (newPosition >= s_.data.size()) return DSERR_INVALIDPARAM;
        // Settling restarts the anchor, so clock-mode time counts from the new position.
        device_->Settle(s_);
        s_.position = uint64_t(std::min<DWORD>(newPosition / s_.blockAlign, s_.frames - 1)) << 32;
        return DS_OK;
    }

    HRESULT SetVolume(LONG volume) override {
        std::lock_guard lock(device_->mutex);
        if (!(s_.flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
        if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
        s_.volume = volume;
        return DS_OK;
    }

    HRESULT SetPan(LONG pan) override {
        std::lock_guard lock(device_->mutex);
        if (!(s_.flags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
        if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
        s_.pan = pan;
        return DS_OK;
    }

    HRESULT SetFrequency(DWORD frequency) override {
        std::lock_guard lock(device_->mutex);
        if (!(s_.flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
        if (frequency != DSBFREQUENCY_ORIGINAL &&
            (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX))
            return DSERR_INVALIDPARAM;
        device_->Settle(s_); // the time so far ran at the old rate
        // 0 restores the format's own rate through Rate().
        s_.frequency = frequency;
        return DS_OK;
    }

    HRESULT Stop() override {
        std::lock_guard lock(device_->mutex);
        // Stop keeps the settled position, so a later Play resumes from it.
        device_->Settle(s_);
        s_.playing = false;
        return DS_OK;
    }

private:
    std::shared_ptr<DSoundDevice> device_;
    DSoundBufferState s_;
    bool attached_ = false;
};

} // namespace

HRESULT DSoundCreateBuffer(const std::shared_ptr<DSoundDevice>& device, const DSBUFFERDESC* desc,
                           IDirectSoundBuffer** out) {
    if (!out) return DSERR_INVALIDPARAM;
    *out = nullptr;
    // Both the full and the short description size are accepted.
    if (!desc || (desc->dwSize != sizeof(DSBUFFERDESC) && desc->dwSize != sizeof(DSBUFFERDESC1)))
        return DSERR_INVALIDPARAM;
    auto* buffer = new (std::nothrow) DSoundBuffer(device);
    if (!buffer) return DSERR_OUTOFMEMORY;
    const HRESULT hr = buffer->Init(desc);
    if (FAILED(hr)) {
        // Releasing the only reference destroys the object; its destructor skips the detach
        // because attached_ is still false.
        buffer->Release();
        return hr;
    }
    *out = buffer;
    return DS_OK;
}

int32_t DSoundLiveBufferCount() {
    return g_liveBuffers.load();
}
