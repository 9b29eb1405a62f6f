// The multimedia stream: one file, its primary video and audio streams and the default audio renderer, whose
// volume the stream's IBasicAudio sets (as the filter graph behind a stream would).
#include "platform/ComObject.h"
#include "platform/media/DShow.h"
#include "platform/media/MediaClasses.h"
#include "platform/media/StreamCore.h"

#include <new>

namespace {

class MultiMediaStream;

// IBasicAudio beside the stream, sharing its reference count.
class StreamAudio final : public IBasicAudio {
public:
    explicit StreamAudio(MultiMediaStream* stream) : stream_(stream) {}
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT put_Volume(LONG volume) override;
    HRESULT get_Volume(LONG* volume) override;

private:
    // Not counted: the facet is a member of the stream, so the pointer is valid for the facet's
    // whole life, and every reference taken through the facet is a reference on the stream.
    MultiMediaStream* stream_;
};

// Owns the StreamCore shared with its media streams and their samples. Initialize must come first,
// then AddMediaStream for each purpose, then OpenFile, and then SetState; each step checks the
// ones before it under the core's lock.
class MultiMediaStream final
    : public ComObject<IAMMultiMediaStream, IID_IMultiMediaStream, IID_IAMMultiMediaStream> {
public:
    // The core exists from construction, so the volume can be set before any file or renderer.
    MultiMediaStream() : core_(std::make_shared<StreamCore>()) {}

    HRESULT QueryInterface(REFIID riid, void** object) override {
        // IBasicAudio is answered by the facet with a reference on the stream itself; every other
        // interface, and a null out-pointer, go to ComObject.
        if (!object || !IsEqualGUID(riid, IID_IBasicAudio)) return ComObject::QueryInterface(riid, object);
        AddRef();
        *object = static_cast<IBasicAudio*>(&audioFacet_);
        return S_OK;
    }

    // The default renderer's volume, for the file opened before or after it is set.
    HRESULT SetVolume(LONG volume) {
        // The volume is stored even without a renderer, so OpenFile applies it to the renderer it
        // creates later.
        if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return E_INVALIDARG;
        std::lock_guard lock(core_->mutex);
        core_->volume = volume;
        if (core_->renderer) core_->renderer->SetVolume(volume);
        return S_OK;
    }
    HRESULT Volume(LONG* volume) {
        if (!volume) return E_INVALIDARG;
        std::lock_guard lock(core_->mutex);
        *volume = core_->volume;
        return S_OK;
    }

    HRESULT Initialize(STREAM_TYPE type, DWORD, IGraphBuilder* filterGraph) override {
        std::lock_guard lock(core_->mutex);
        // A second Initialize fails, and only read streams without an outside filter graph are
        // accepted; the flags are ignored.
        if (core_->initialized) return MS_E_SOURCEALREADYDEFINED;
        if (type != STREAMTYPE_READ) return MS_E_INVALIDSTREAMTYPE;
        if (filterGraph) return E_NOTIMPL;
        // Decoding always runs on the caller's thread, with or without AMMSF_NOGRAPHTHREAD.
        core_->initialized = true;
        return S_OK;
    }

    HRESULT AddMediaStream(IUnknown* streamObject, const MSPID* purposeId, DWORD flags,
                           IMediaStream** newStream) override {
        if (newStream) *newStream = nullptr;
        if (!purposeId) return E_INVALIDARG;
        std::lock_guard lock(core_->mutex);
        // Streams can only be added after Initialize and before a file is opened, each purpose at
        // most once.
        if (!core_->initialized) return MS_E_NOTINIT;
        if (core_->file) return MS_E_SOURCEALREADYDEFINED;
        IMediaStream* made = nullptr;
        if (IsEqualGUID(*purposeId, MSPID_PrimaryVideo)) {
            if (video_) return MS_E_PURPOSEID;
            if (streamObject) {
                // The object is only checked for IDirectDraw and released at once; the video
                // stream is made without it.
                IDirectDraw* dd = nullptr;
                if (FAILED(streamObject->QueryInterface(IID_IDirectDraw, reinterpret_cast<void**>(&dd))))
                    return E_NOINTERFACE;
                dd->Release();
            }
            made = video_ = NewDDrawMediaStream(core_);
            core_->videoAdded = true;
        } else if (IsEqualGUID(*purposeId, MSPID_PrimaryAudio)) {
            // Primary audio is either a stream or the default renderer, not both, and a second
            // request for either fails.
            if (audio_ || core_->rendererAdded) return MS_E_PURPOSEID;
            if (flags & AMMSF_ADDDEFAULTRENDERER) {
                core_->rendererAdded = true; // the sound goes to the renderer; no stream to hand out
                return S_OK;
            }
            made = audio_ = NewAudioMediaStream(core_);
            core_->audioAdded = true;
        } else {
            return MS_E_PURPOSEID;
        }
        if (!made) return E_OUTOFMEMORY;
        if (newStream) {
            // The caller gets its own reference; the one from creation stays in video_ or audio_
            // until OnFinalRelease.
            made->AddRef();
            *newStream = made;
        }
        return S_OK;
    }

    HRESULT OpenFile(LPCWSTR fileName, DWORD flags) override {
        std::lock_guard lock(core_->mutex);
        StreamCore& c = *core_;
        if (!c.initialized) return MS_E_NOTINIT;
        if (c.file) return MS_E_SOURCEALREADYDEFINED;
        std::string host;
        if (!MediaHostPath(fileName, &host)) return E_INVALIDARG;
        HRESULT hr = S_OK;
        std::unique_ptr<MediaFile> file = MediaFile::Open(host, &hr);
        if (!file) return hr;
        const MediaFileInfo& info = file->Info();
        // A file without the stream asked for fails; a video without sound opens and plays silently.
        if (c.videoAdded && !info.hasVideo) return VFW_E_UNSUPPORTED_STREAM;
        if (!c.videoAdded && (c.audioAdded || c.rendererAdded) && !info.hasAudio)
            return VFW_E_UNSUPPORTED_STREAM;
        if (!c.videoAdded && !c.audioAdded && !c.rendererAdded) return VFW_E_CANNOT_RENDER;
        // With video added and no sound in the file, sound is false, so no audio is decoded and no
        // renderer is made.
        const bool sound = info.hasAudio && (c.audioAdded || c.rendererAdded);
        file->UseStreams(c.videoAdded, sound);
        if (c.rendererAdded && sound) {
            // The renderer always gets its fixed format; Create may give null, and then
            // FeedRenderer decodes the sound and drops it.
            file->SetAudioOutput(kRendererRate, kRendererChannels, kRendererBits);
            c.renderer = AudioRenderer::Create();
            if (c.renderer) c.renderer->SetVolume(c.volume);
        }
        // The file is kept only after every check passed, so a failed OpenFile leaves the core
        // without a file and a later OpenFile may try again.
        c.file = std::move(file);
        // With AMMSF_NOCLOCK, WaitUntil returns at once and samples are filled as fast as they
        // decode.
        c.noClock = (flags & AMMSF_NOCLOCK) != 0;
        c.clock = std::make_unique<MediaClock>(c.renderer.get());
        if (flags & AMMSF_RUN) Run(true);
        return S_OK;
    }

    HRESULT GetMediaStream(REFMSPID purposeId, IMediaStream** mediaStream) override {
        if (!mediaStream) return E_INVALIDARG;
        *mediaStream = nullptr;
        std::lock_guard lock(core_->mutex);
        // Audio that went to the default renderer has no stream, so asking for it gives
        // MS_E_NOSTREAM.
        IMediaStream* s = IsEqualGUID(purposeId, MSPID_PrimaryVideo)   ? video_
                          : IsEqualGUID(purposeId, MSPID_PrimaryAudio) ? audio_
                                                                       : nullptr;
        if (!s) return MS_E_NOSTREAM;
        s->AddRef();
        *mediaStream = s;
        return S_OK;
    }

    HRESULT SetState(STREAM_STATE state) override {
        std::lock_guard lock(core_->mutex);
        if (!core_->file) return MS_E_NOTINIT;
        // Only run and stop are accepted, and only once a file is open.
        if (state != STREAMSTATE_RUN && state != STREAMSTATE_STOP) return E_INVALIDARG;
        Run(state == STREAMSTATE_RUN);
        return S_OK;
    }

private:
    // With the core's lock held.
    void Run(bool run) {
        StreamCore& c = *core_;
        // running is what CanUpdate checks, so samples fail with MS_E_NOTRUNNING while stopped.
        c.running = run;
        if (run) {
            c.clock->Start();
            if (c.renderer) c.renderer->Start();
        } else {
            c.clock->Pause();
            if (c.renderer) c.renderer->Stop();
        }
    }

    void OnFinalRelease() override {
        {
            std::lock_guard lock(core_->mutex);
            // The core itself may live on in media streams and samples; marking it released and
            // dropping the file makes their later Updates fail in CanUpdate.
            core_->released = true;
            core_->running = false;
            core_->clock.reset();
            core_->renderer.reset();
            core_->file.reset();
        }
        // The stream references from creation are dropped after the lock is released.
        if (video_) video_->Release();
        if (audio_) audio_->Release();
        delete this;
    }

    std::shared_ptr<StreamCore> core_;
    IMediaStream* video_ = nullptr;
    IMediaStream* audio_ = nullptr;
    StreamAudio audioFacet_{this};
};

HRESULT StreamAudio::QueryInterface(REFIID riid, void** object) {
    return stream_->QueryInterface(riid, object);
}
ULONG StreamAudio::AddRef() {
    return stream_->AddRef();
}
ULONG StreamAudio::Release() {
    return stream_->Release();
}
HRESULT StreamAudio::put_Volume(LONG volume) {
    return stream_->SetVolume(volume);
}
HRESULT StreamAudio::get_Volume(LONG* volume) {
    return stream_->Volume(volume);
}

} // namespace

HRESULT CreateMultiMediaStream(IUnknown** object) {
    *object = new (std::nothrow) MultiMediaStream();
    return *object ? S_OK : E_OUTOFMEMORY;
}
