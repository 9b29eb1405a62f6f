// The audio-data object: a caller's memory buffer and the PCM format sound is delivered into it in.
#include "platform/ComObject.h"
#include "platform/media/MediaClasses.h"
#include "platform/media/StreamCore.h"

#include <mutex>
#include <new>

namespace {

// Accepts only 8- or 16-bit PCM, mono or stereo, at 1000..192000 samples per second, whose block
// alignment and byte rate match those fields. For example, 16-bit stereo at 44100 needs
// nBlockAlign 4 and nAvgBytesPerSec 176400.
bool PcmFormat(const WAVEFORMATEX& f) {
    return f.wFormatTag == WAVE_FORMAT_PCM && (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) &&
           (f.nChannels == 1 || f.nChannels == 2) && f.nSamplesPerSec >= 1000 && f.nSamplesPerSec <= 192000 &&
           f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8 &&
           f.nAvgBytesPerSec == f.nSamplesPerSec * f.nBlockAlign;
}

class AudioDataObject final : public ComObject<IAudioData, IID_IMemoryData, IID_IAudioData> {
public:
    AudioDataObject() {
        // Starts as 16-bit stereo PCM at 44100, which PcmFormat accepts, so GetFormat gives a
        // usable format before any SetFormat.
        format_.wFormatTag = WAVE_FORMAT_PCM;
        format_.nChannels = 2;
        format_.nSamplesPerSec = 44100;
        format_.wBitsPerSample = 16;
        format_.nBlockAlign = 4;
        format_.nAvgBytesPerSec = 44100 * 4;
    }

    HRESULT SetBuffer(DWORD size, BYTE* data, DWORD flags) override {
        // The object never allocates: the caller's buffer is used as it is.
        if (flags != 0 || size == 0 || !data) return E_INVALIDARG;
        std::lock_guard lock(mutex_);
        buffer_ = data;
        size_ = size;
        // A new buffer holds no data yet, so the actual byte count resets to 0.
        actual_ = 0;
        return S_OK;
    }

    HRESULT GetInfo(DWORD* length, BYTE** data, DWORD* actualData) override {
        std::lock_guard lock(mutex_);
        // Fails until SetBuffer has supplied a buffer; a null output pointer skips that value.
        if (!buffer_) return MS_E_NOTINIT;
        if (length) *length = size_;
        if (data) *data = buffer_;
        if (actualData) *actualData = actual_;
        return S_OK;
    }

    HRESULT SetActual(DWORD actualData) override {
        std::lock_guard lock(mutex_);
        // The actual count may not exceed the size set by SetBuffer; before any buffer that size
        // is 0, so only 0 is accepted.
        if (actualData > size_) return E_INVALIDARG;
        actual_ = actualData;
        return S_OK;
    }

    HRESULT GetFormat(WAVEFORMATEX* format) override {
        if (!format) return E_INVALIDARG;
        std::lock_guard lock(mutex_);
        *format = format_;
        return S_OK;
    }

    HRESULT SetFormat(const WAVEFORMATEX* format) override {
        if (!format || !PcmFormat(*format)) return E_INVALIDARG;
        std::lock_guard lock(mutex_);
        format_ = *format;
        // cbSize is forced to 0 because only plain PCM is accepted and no extra format bytes are
        // kept.
        format_.cbSize = 0;
        return S_OK;
    }

    void Buffer(BYTE** buffer, DWORD* size, WAVEFORMATEX* format) {
        // Buffer, size and format are read under one lock, so the three match each other.
        std::lock_guard lock(mutex_);
        *buffer = buffer_;
        *size = size_;
        *format = format_;
    }

private:
    std::mutex mutex_;
    BYTE* buffer_ = nullptr;
    DWORD size_ = 0;
    DWORD actual_ = 0;
    WAVEFORMATEX format_{};
};

} // namespace

HRESULT CreateAudioDataObject(IUnknown** object) {
    *object = new (std::nothrow) AudioDataObject();
    return *object ? S_OK : E_OUTOFMEMORY;
}

bool AudioDataBuffer(IAudioData* data, BYTE** buffer, DWORD* size, WAVEFORMATEX* format) {
    // Works only on objects from CreateAudioDataObject; any other IAudioData gives false and
    // leaves the outputs untouched.
    auto* object = dynamic_cast<AudioDataObject*>(data);
    if (!object) return false;
    object->Buffer(buffer, size, format);
    return true;
}

void AudioDataSetActual(IAudioData* data, DWORD actual) {
    // The result is dropped, so a count larger than the buffer leaves the actual count unchanged
    // without telling the caller.
    data->SetActual(actual);
}
