// The primary audio stream of a multimedia stream, and its samples on audio-data objects.
#include "platform/ComObject.h"
#include "platform/media/StreamCore.h"

#include <new>

namespace {

// A sample over one audio-data object. It holds references to its stream and its data for its
// whole life and shares the stream's core.
class AudioStreamSample final
    : public ComObject<IAudioStreamSample, IID_IStreamSample, IID_IAudioStreamSample> {
public:
    AudioStreamSample(std::shared_ptr<StreamCore> core, IMediaStream* stream, IAudioData* data)
        : core_(std::move(core)), stream_(stream), data_(data) {
        stream_->AddRef();
        data_->AddRef();
    }

    HRESULT GetMediaStream(IMediaStream** mediaStream) override {
        if (!mediaStream) return E_INVALIDARG;
        stream_->AddRef();
        *mediaStream = stream_;
        return S_OK;
    }

    // The buffer is read before the core lock is taken. The actual length is written back on every
    // path, and it stays 0 when CanUpdate fails or the audio-data object has no buffer.
    HRESULT Update(DWORD flags, HANDLE event, void* apcFunction, uintptr_t) override {
        BYTE* buffer = nullptr;
        DWORD size = 0;
        WAVEFORMATEX format{};
        AudioDataBuffer(data_, &buffer, &size, &format);
        DWORD actual = 0;
        HRESULT hr;
        {
            std::lock_guard lock(core_->mutex);
            hr = core_->CanUpdate(flags, event, apcFunction);
            if (SUCCEEDED(hr))
                hr = buffer ? core_->UpdateAudio(format, buffer, size, &actual) : MS_E_SAMPLEALLOC;
        }
        AudioDataSetActual(data_, actual);
        return hr;
    }

private:
    // Drops the references taken in the constructor.
    ~AudioStreamSample() override {
        data_->Release();
        stream_->Release();
    }

    std::shared_ptr<StreamCore> core_;
    IMediaStream* stream_;
    IAudioData* data_;
};

// A stream whose samples all share its StreamCore through shared_ptr, so the core lives as long as
// any of them.
class AudioMediaStream final : public ComObject<IAudioMediaStream, IID_IMediaStream, IID_IAudioMediaStream> {
public:
    explicit AudioMediaStream(std::shared_ptr<StreamCore> core) : core_(std::move(core)) {}

    // Reports 16-bit PCM with the file's channel count and rate. For 2 channels at 44100 Hz,
    // nBlockAlign is 4 and nAvgBytesPerSec is 176400. MS_E_NOSTREAM when there is no file, it was
    // released, or it has no audio.
    HRESULT GetFormat(WAVEFORMATEX* format) override {
        if (!format) return E_INVALIDARG;
        std::lock_guard lock(core_->mutex);
        if (!core_->file || core_->released || !core_->file->Info().hasAudio) return MS_E_NOSTREAM;
        const MediaFileInfo& info = core_->file->Info();
        *format = WAVEFORMATEX{};
        format->wFormatTag = WAVE_FORMAT_PCM;
        format->nChannels = WORD(info.audioChannels);
        format->nSamplesPerSec = DWORD(info.audioRate);
        format->wBitsPerSample = 16;
        format->nBlockAlign = WORD(info.audioChannels * 2);
        format->nAvgBytesPerSec = format->nSamplesPerSec * format->nBlockAlign;
        return S_OK;
    }

    // Samples deliver the format of their audio-data object; the stream's own format is the file's.
    HRESULT SetFormat(const WAVEFORMATEX* format) override { return format ? S_OK : E_INVALIDARG; }

    // Only audio-data objects that AudioDataBuffer accepts can carry a sample; any other, or null,
    // gives MS_E_INCOMPATIBLE. The sample keeps a reference to this stream.
    HRESULT CreateSample(IAudioData* audioData, DWORD, IAudioStreamSample** sample) override {
        if (!sample) return E_INVALIDARG;
        *sample = nullptr;
        BYTE* buffer = nullptr;
        DWORD size = 0;
        WAVEFORMATEX format{};
        if (!audioData || !AudioDataBuffer(audioData, &buffer, &size, &format)) return MS_E_INCOMPATIBLE;
        *sample = new (std::nothrow) AudioStreamSample(core_, this, audioData);
        return *sample ? S_OK : E_OUTOFMEMORY;
    }

private:
    std::shared_ptr<StreamCore> core_;
};

} // namespace

// Null when allocation fails.
IAudioMediaStream* NewAudioMediaStream(std::shared_ptr<StreamCore> core) {
    return new (std::nothrow) AudioMediaStream(std::move(core));
}
