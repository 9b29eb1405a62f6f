// The filter graph: a media file decoded on a worker thread, its frames presented on the owner window's
// thread when that thread pumps its messages, its sound through the default audio renderer, and the
// graph's events.
#include "platform/Environment.h"
#include "platform/ComObject.h"
#include "platform/MessagePumpHook.h"
#include "platform/PlatformBackends.h"
#include "platform/Time.h"
#include "platform/WindowRegistry.h"
#include "platform/media/AudioRenderer.h"
#include "platform/media/MediaBackend.h"
#include "platform/media/MediaClasses.h"
#include "platform/media/MediaClock.h"
#include "platform/media/MediaFile.h"
#include "platform/media/VideoPresenter.h"
#include "platform/sdl/SdlWindowBackend.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <thread>

namespace {

// Upper bound on decoded frames waiting in frames_. Work stops reading video once four are queued,
// so the worker runs at most four pictures ahead of the clock.
constexpr size_t kQueuedFrames = 4;
// How long a headless pump waits for the worker to catch up with the clock (real time).
constexpr auto kHeadlessCatchUp = std::chrono::seconds(10);
// How long the idle worker sleeps on cv_ between renderer pumps. A notify from OnPump or
// OnFinalRelease wakes it sooner.
constexpr auto kWorkerTick = std::chrono::milliseconds(5);

// Read through MediaActiveBackend when a FilterGraph is constructed, so a later selection affects
// only graphs made afterwards.
std::atomic<MediaBackendKind> g_mediaBackend{MediaBackendKind::Default};

// One decoded picture of width_ times height_ pixels. OnPump takes it once the clock's NowMs
// reaches ptsMs.
struct Frame {
    std::vector<uint32_t> pixels;
    int64_t ptsMs = 0;
};

struct GraphEvent {
    LONG code;
    LONG_PTR param1, param2;
};

// Paused and Stopped both pause the clock and stop the renderer. Only Running lets CheckComplete
// queue EC_COMPLETE.
enum class GraphState { Stopped, Paused, Running };

class FilterGraph;

// The interfaces beside IGraphBuilder, sharing the graph's reference count.
template <class Interface> class Facet : public Interface {
public:
    // The back pointer is not owning; facets are members of the graph, so they live exactly as
    // long as it.
    explicit Facet(FilterGraph* graph) : graph_(graph) {}
    // All three forward to the graph, so any facet can reach every other interface, and each
    // AddRef or Release counts on the one graph object.
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

protected:
    FilterGraph* graph_;
};

// Run, Pause and Stop map one to one onto SetState, with no checks of their own.
class Control final : public Facet<IMediaControl> {
public:
    using Facet::Facet;
    HRESULT Run() override;
    HRESULT Pause() override;
    HRESULT Stop() override;
};

// Each setter stores its value on the graph under mutex_ and returns S_OK. OnPump reads owner_ and
// rect_ when presenting.
class VideoWindow final : public Facet<IVideoWindow> {
public:
    using Facet::Facet;
    HRESULT put_MessageDrain(OAHWND drain) override;
    HRESULT put_Owner(OAHWND owner) override;
    HRESULT put_WindowStyle(LONG style) override;
    HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) override;
};

// FreeEventParams has nothing to free, because GraphEvent parameters are plain values copied out
// by GetEvent.
class Events final : public Facet<IMediaEventEx> {
public:
    using Facet::Facet;
    HRESULT GetEvent(LONG* eventCode, LONG_PTR* param1, LONG_PTR* param2, LONG timeoutMs) override;
    HRESULT FreeEventParams(LONG, LONG_PTR, LONG_PTR) override { return S_OK; }
};

class GraphAudio final : public Facet<IBasicAudio> {
public:
    using Facet::Facet;
    HRESULT put_Volume(LONG volume) override;
    HRESULT get_Volume(LONG* volume) override;
};

class FilterGraph final : public ComObject<IGraphBuilder, IID_IFilterGraph, IID_IGraphBuilder> {
public:
    // Fixed for the graph's life; selecting another backend later does not change an existing
    // graph.
    FilterGraph() : headless_(MediaActiveBackend() == MediaBackendKind::Headless) {}

    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_INVALIDARG;
        // Both event IIDs resolve to the one facet. The AddRef below counts on the graph,
        // balancing the Release that the facet forwards to it.
        IUnknown* facet = IsEqualGUID(riid, IID_IMediaControl)  ? static_cast<IUnknown*>(&control_)
                          : IsEqualGUID(riid, IID_IVideoWindow) ? static_cast<IUnknown*>(&window_)
                          : IsEqualGUID(riid, IID_IBasicAudio)  ? static_cast<IUnknown*>(&audio_)
                          : IsEqualGUID(riid, IID_IMediaEvent) || IsEqualGUID(riid, IID_IMediaEventEx)
                              ? static_cast<IUnknown*>(&eventsFacet_)
                              : nullptr;
        // Any other IID goes to the base lookup of ComObject.
        if (!facet) return ComObject::QueryInterface(riid, object);
        AddRef();
        *object = facet;
        return S_OK;
    }

    // A graph holds one file. A second call returns VFW_E_WRONG_STATE, a failed open returns
    // Open's code, and a file without video is refused.
    HRESULT RenderFile(LPCWSTR file, LPCWSTR playList) override {
        if (playList) return E_INVALIDARG;
        std::string host;
        if (!MediaHostPath(file, &host)) return E_INVALIDARG;
        std::lock_guard lock(mutex_);
        if (file_) return VFW_E_WRONG_STATE;
        HRESULT hr = S_OK;
        std::unique_ptr<MediaFile> media = MediaFile::Open(host, &hr);
        if (!media) return hr;
        if (!media->Info().hasVideo) return VFW_E_UNSUPPORTED_STREAM;
        // If AudioRenderer::Create returns null, the sound is still decoded but goes nowhere.
        // CheckComplete then compares the clock with audioEndMs_ instead of asking the renderer.
        hasAudio_ = media->Info().hasAudio;
        media->UseStreams(true, hasAudio_);
        if (hasAudio_) {
            media->SetAudioOutput(kRendererRate, kRendererChannels, kRendererBits);
            renderer_ = AudioRenderer::Create();
            if (renderer_) renderer_->SetVolume(volume_);
        }
        // Built even without audio; the renderer pointer passed in may be null.
        clock_ = std::make_unique<MediaClock>(renderer_.get());
        width_ = media->Info().width;
        height_ = media->Info().height;
        file_ = std::move(media);
        return S_OK;
    }

    // Requires RenderFile first. The first call of any state, Stop included, starts the worker,
    // which from then on is the only user of file_.
    HRESULT SetState(GraphState state) {
        std::lock_guard lock(mutex_);
        if (!file_) return VFW_E_WRONG_STATE;
        if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
        state_ = state;
        if (state == GraphState::Running) {
            clock_->Start();
            if (renderer_) renderer_->Start();
        } else {
            clock_->Pause();
            if (renderer_) renderer_->Stop();
        }
        // A graph that is only ever stopped installs no hook and never presents.
        if (state != GraphState::Stopped) Hook(std::this_thread::get_id());
        return S_OK;
    }

    // The volume holds for the sound of the file rendered before or after it is set.
    HRESULT SetVolume(LONG volume) {
        // Checked before locking; an out-of-range value leaves volume_ unchanged.
        if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return E_INVALIDARG;
        std::lock_guard lock(mutex_);
        volume_ = volume;
        if (renderer_) renderer_->SetVolume(volume);
        return S_OK;
    }
    HRESULT Volume(LONG* volume) {
        if (!volume) return E_INVALIDARG;
        std::lock_guard lock(mutex_);
        *volume = volume_;
        return S_OK;
    }

    HRESULT SetOwner(OAHWND owner) {
        std::lock_guard lock(mutex_);
        owner_ = reinterpret_cast<HWND>(owner); // takes effect at the next Pause or Run
        return S_OK;
    }
    HRESULT SetDrain(OAHWND drain) {
        std::lock_guard lock(mutex_);
        drain_ = reinterpret_cast<HWND>(drain);
        return S_OK;
    }
    HRESULT SetStyle(LONG style) {
        std::lock_guard lock(mutex_);
        style_ = style;
        return S_OK;
    }
    HRESULT SetPosition(LONG left, LONG top, LONG width, LONG height) {
        // Zero size is allowed. For example, left 10, top 20, width 640 and height 480 store {10,
        // 20, 650, 500}.
        if (width < 0 || height < 0) return E_INVALIDARG;
        std::lock_guard lock(mutex_);
        rect_ = RECT{left, top, left + width, top + height};
        return S_OK;
    }

    // Polls in steps of at most 10 ms and runs CheckComplete each round, so EC_COMPLETE can appear
    // even without a pump. A negative timeout waits indefinitely; zero checks once.
    HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG timeoutMs) {
        if (!code || !param1 || !param2) return E_INVALIDARG;
        const DWORD start = timeGetTime();
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                CheckComplete();
                if (!events_.empty()) {
                    *code = events_.front().code;
                    *param1 = events_.front().param1;
                    *param2 = events_.front().param2;
                    events_.pop_front();
                    return S_OK;
                }
            }
            // Unsigned subtraction keeps the elapsed time right across a timeGetTime wraparound.
            const DWORD waited = timeGetTime() - start;
            if (timeoutMs >= 0 && waited >= DWORD(timeoutMs)) break;
            // For a 25 ms timeout the sleeps run 10, 10, then min(10, 25 − 20) = 5. At 25 ms the
            // loop leaves with E_ABORT and zeroed outputs.
            Sleep(timeoutMs < 0 ? 10 : std::min<DWORD>(10, DWORD(timeoutMs) - waited));
        }
        *code = 0;
        *param1 = *param2 = 0;
        return E_ABORT;
    }

    // ---- Test view ----
    int32_t Presented() {
        std::lock_guard lock(mutex_);
        return presented_;
    }
    // Each output pointer is optional. It returns false until OnPump has counted a presented
    // frame.
    bool LastFrame(std::vector<uint32_t>* pixels, int32_t* width, int32_t* height) {
        std::lock_guard lock(mutex_);
        if (!presented_) return false;
        if (pixels) *pixels = lastFrame_;
        if (width) *width = width_;
        if (height) *height = height_;
        return true;
    }
    // Goes behind any queued events. EC_COMPLETE is appended only once, by CheckComplete.
    void QueueEvent(LONG code, LONG_PTR param1, LONG_PTR param2) {
        std::lock_guard lock(mutex_);
        events_.push_back(GraphEvent{code, param1, param2});
    }

private:
    ~FilterGraph() override = default;

    // Clears the hook id and sets quit_ under the lock, so a racing OnPump returns early. It then
    // removes the hook, wakes the worker from its wait, joins it and deletes the object.
    void OnFinalRelease() override {
        int32_t hook;
        {
            std::lock_guard lock(mutex_);
            hook = hookId_;
            hookId_ = 0;
            quit_ = true;
        }
        RemoveMessagePumpHook(hook);
        cv_.notify_all();
        if (worker_.joinable()) worker_.join();
        delete this;
    }

    // Presents on the pumps of the owner's thread (or of the thread that started the graph), from the
    // first Pause or Run on. Lock held.
    void Hook(std::thread::id fallback) {
        // Once installed, the hook stays on its thread for the graph's life; hookId_ 0 means none
        // yet.
        if (hookId_) return;
        std::thread::id thread = owner_ ? WindowRegistry::ThreadOf(owner_) : fallback;
        // An owner that ThreadOf does not resolve to a thread falls back to the calling thread.
        if (thread == std::thread::id()) thread = fallback;
        // The captured this stays valid because OnFinalRelease removes the hook before deleting
        // the graph.
        hookId_ = AddMessagePumpHook(thread, [this] { OnPump(); });
    }

    // The worker: decodes frames ahead into a short queue and keeps the sound flowing.
    void Work() {
        std::vector<uint8_t> pcm;
        std::unique_lock lock(mutex_);
        while (!quit_) {
            // While video lasts, sound is read alongside each frame. Once video has ended, sound
            // is read on its own. With four frames queued and video not ended, neither is wanted,
            // so the worker idles.
            const bool wantFrame = !videoEnded_ && frames_.size() < kQueuedFrames;
            const bool wantSound = videoEnded_ && hasAudio_ && !audioEnded_;
            if (!wantFrame && !wantSound) {
                // The renderer is pumped without mutex_, so feeding it does not block OnPump or
                // the setters.
                lock.unlock();
                if (renderer_) renderer_->Pump();
                lock.lock();
                cv_.wait_for(lock, kWorkerTick);
                continue;
            }
            lock.unlock();
            // Only this thread touches the file once the graph has started.
            Frame frame;
            MediaRead video = MediaRead::End;
            if (wantFrame) video = file_->NextVideoFrame(&frame.pixels, &frame.ptsMs);
            bool soundDone = false;
            // With wantSound false, chunks are queued until NextAudio returns something other than
            // Ok; with it true, one chunk per round. Only End or Error marks the sound done.
            for (;;) {
                pcm.clear();
                const MediaRead r = file_->NextAudio(&pcm, wantSound);
                if (r == MediaRead::End || r == MediaRead::Error) soundDone = true;
                if (r != MediaRead::Ok) break;
                if (renderer_) renderer_->Queue(pcm.data(), pcm.size());
                if (wantSound) break; // one chunk at a time after the picture has ended
            }
            if (renderer_) renderer_->Pump();
            // Read before relocking and kept as audioEndMs_. CheckComplete uses it when there is
            // no renderer.
            const int64_t soundMs = file_->AudioDecodedMs();
            lock.lock();
            audioEndMs_ = soundMs;
            if (soundDone) audioEnded_ = true;
            if (wantFrame) {
                if (video == MediaRead::Ok)
                    frames_.push_back(std::move(frame));
                else
                    videoEnded_ = true; // the end, or a broken stream that ends here
            }
            // Wakes a headless OnPump waiting for a new frame or the end of video.
            cv_.notify_all();
        }
    }

    // On the presenting thread's pump: show the frame that is due, queue EC_COMPLETE at the end.
    void OnPump() {
        std::unique_lock lock(mutex_);
        // Pumps arriving after OnFinalRelease has begun do nothing.
        if (!clock_ || quit_) return;
        const int64_t now = clock_->NowMs();
        bool got = false;
        for (;;) {
            // Every due frame is popped, but only the last stays in lastFrame_. At now = 100 with
            // ptsMs 40, 80 and 120 queued, 80 is kept, 40 is dropped and 120 waits.
            while (!frames_.empty() && frames_.front().ptsMs <= now) {
                lastFrame_ = std::move(frames_.front().pixels);
                frames_.pop_front();
                got = true;
            }
            // Freed queue slots let the worker decode further.
            cv_.notify_all();
            // Headless runs are exact: wait until the worker shows what comes after now.
            if (!headless_ || !frames_.empty() || videoEnded_ || state_ == GraphState::Stopped) break;
            if (!cv_.wait_for(lock, kHeadlessCatchUp,
                              [this] { return !frames_.empty() || videoEnded_ || quit_; }))
                break;
        }
        // Counts one per pump that took any frame, not one per frame. While stopped, due frames
        // are still discarded but not counted.
        if (got && state_ != GraphState::Stopped) {
            ++presented_;
            if (!headless_ && owner_) {
                // Copies the pixels and settings so drawing can happen unlocked, while the worker
                // and setters go on changing the fields.
                const std::vector<uint32_t> pixels = lastFrame_;
                const RECT rect = rect_;
                const HWND owner = owner_;
                const int32_t w = width_, h = height_;
                lock.unlock();
                PresentVideoFrame(owner, rect, pixels.data(), w, h);
                lock.lock();
            }
        }
        CheckComplete();
    }

    // Lock held.
    void CheckComplete() {
        // Requires Running, video ended and every queued frame taken. It queues the event at most
        // once per graph.
        if (completeQueued_ || !file_ || !videoEnded_ || !frames_.empty() || state_ != GraphState::Running)
            return;
        if (hasAudio_) {
            if (!audioEnded_) return;
            // Without a renderer, completion waits for the clock. With audioEndMs_ = 5000, a clock
            // at 4990 waits and one at 5000 queues EC_COMPLETE.
            const bool played = renderer_ ? renderer_->Drained() : clock_->NowMs() >= audioEndMs_;
            if (!played) return;
        }
        completeQueued_ = true;
        events_.push_back(GraphEvent{EC_COMPLETE, 0, 0});
    }

    friend class Control;
    friend class VideoWindow;
    friend class Events;
    friend class GraphAudio;

    Control control_{this};
    VideoWindow window_{this};
    Events eventsFacet_{this};
    GraphAudio audio_{this};

    // Everything below is guarded by mutex_, except file_ once the worker runs and headless_,
    // which never changes.
    const bool headless_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::unique_ptr<MediaFile> file_;
    std::unique_ptr<AudioRenderer> renderer_;
    std::unique_ptr<MediaClock> clock_;
    std::thread worker_;
    bool quit_ = false;
    GraphState state_ = GraphState::Stopped;
    bool hasAudio_ = false, videoEnded_ = false, audioEnded_ = false, completeQueued_ = false;
    int64_t audioEndMs_ = 0;
    std::deque<Frame> frames_;
    std::deque<GraphEvent> events_;
    std::vector<uint32_t> lastFrame_;
    int32_t presented_ = 0;
    int32_t width_ = 0, height_ = 0;
    HWND owner_ = nullptr, drain_ = nullptr;
    LONG style_ = 0;
    LONG volume_ = DSBVOLUME_MAX;
    RECT rect_{};
    // Zero when no message pump hook is installed.
    int32_t hookId_ = 0;
};

template <class Interface> HRESULT Facet<Interface>::QueryInterface(REFIID riid, void** object) {
    return graph_->QueryInterface(riid, object);
}
template <class Interface> ULONG Facet<Interface>::AddRef() {
    return graph_->AddRef();
}
template <class Interface> ULONG Facet<Interface>::Release() {
    return graph_->Release();
}

HRESULT Control::Run() {
    return graph_->SetState(GraphState::Running);
}
HRESULT Control::Pause() {
    return graph_->SetState(GraphState::Paused);
}
HRESULT Control::Stop() {
    return graph_->SetState(GraphState::Stopped);
}
HRESULT VideoWindow::put_MessageDrain(OAHWND drain) {
    return graph_->SetDrain(drain);
}
HRESULT VideoWindow::put_Owner(OAHWND owner) {
    return graph_->SetOwner(owner);
}
HRESULT VideoWindow::put_WindowStyle(LONG style) {
    return graph_->SetStyle(style);
}
HRESULT VideoWindow::SetWindowPosition(LONG left, LONG top, LONG width, LONG height) {
    return graph_->SetPosition(left, top, width, height);
}
HRESULT GraphAudio::put_Volume(LONG volume) {
    return graph_->SetVolume(volume);
}
HRESULT GraphAudio::get_Volume(LONG* volume) {
    return graph_->Volume(volume);
}
HRESULT Events::GetEvent(LONG* eventCode, LONG_PTR* param1, LONG_PTR* param2, LONG timeoutMs) {
    return graph_->GetEvent(eventCode, param1, param2, timeoutMs);
}

// Returns a pointer without a reference of its own. The dynamic_cast yields null for an
// IGraphBuilder of another implementation.
FilterGraph* AsGraph(IUnknown* object) {
    if (!object) return nullptr;
    IGraphBuilder* builder = nullptr;
    if (FAILED(object->QueryInterface(IID_IGraphBuilder, reinterpret_cast<void**>(&builder)))) return nullptr;
    auto* graph = dynamic_cast<FilterGraph*>(builder);
    builder->Release(); // the caller holds its own reference
    return graph;
}

} // namespace

// On allocation failure *object is null and the result is E_OUTOFMEMORY.
HRESULT CreateFilterGraph(IUnknown** object) {
    *object = new (std::nothrow) FilterGraph();
    return *object ? S_OK : E_OUTOFMEMORY;
}

void MediaSelectBackend(MediaBackendKind kind) {
    g_mediaBackend.store(kind);
}

// Default is resolved on every call: headless when requested or when there is no SDL window
// backend, otherwise real.
MediaBackendKind MediaActiveBackend() {
    const MediaBackendKind kind = g_mediaBackend.load();
    if (kind != MediaBackendKind::Default) return kind;
    return HeadlessRequested() || !GetSdlWindowBackend() ? MediaBackendKind::Headless
                                                         : MediaBackendKind::Real;
}

// The −1 keeps a foreign object apart from a graph that has presented nothing yet.
int32_t FilterGraphPresentedFrames(IUnknown* graph) {
    FilterGraph* g = AsGraph(graph);
    return g ? g->Presented() : -1;
}

bool FilterGraphLastFrame(IUnknown* graph, std::vector<uint32_t>* pixels, int32_t* width, int32_t* height) {
    FilterGraph* g = AsGraph(graph);
    return g && g->LastFrame(pixels, width, height);
}

// Returns false only when the object is not a graph of this layer.
bool FilterGraphQueueEvent(IUnknown* graph, LONG code, LONG_PTR param1, LONG_PTR param2) {
    FilterGraph* g = AsGraph(graph);
    if (!g) return false;
    g->QueueEvent(code, param1, param2);
    return true;
}
