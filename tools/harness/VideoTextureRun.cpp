/*
 * Plays one video through the engine's real playback path, on a headless window backend, a
 * headless device and a manually rendered headless sound device. A frame sink records the frame
 * number read from each drawn quad's test pattern, the last quad's corners, the number of presents
 * and the loudest sound sample. A message-pump hook presses space at a chosen frame.
 * RunVideoTexture sets all of this up and then undoes it in reverse order, whether or not the
 * device opens.
 */
#include "tools/harness/VideoTextureRun.h"
#include "player/MainWndProc.h"
#include "engine/Direct3DDevice.h"
#include "engine/shell/EngineConfig.h"
#include "engine/shell/ShellGlobals.h"
#include "platform/Com.h"
#include "platform/HeadlessWindowBackend.h"
#include "platform/MessagePumpHook.h"
#include "platform/Time.h"
#include "platform/d3d8/headless/HeadlessConfig.h"
#include "platform/d3d8/headless/HeadlessDevice.h"
#include "platform/d3d8/headless/HeadlessSurface.h"
#include "platform/d3d8/headless/HeadlessTexture.h"
#include "platform/dsound/DSoundBackend.h"
#include "platform/media/MediaAudio.h"
#include "platform/media/TestPattern.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr const char* kClass = "DravoVideoTexture";
// 44100 samples per second × 0.04 s = 1764 samples per present.
constexpr uint32_t kSoundChunk = 1764; // 40 ms at 44100 Hz

// Watches the device's frames: the key before the poll of the chosen frame, the picture of each draw, and
// the sound the engine's device plays meanwhile.
class VideoWatch final : public D3D8FrameSink {
public:
    VideoWatch(const VideoTextureOptions& options, VideoTextureResult& result, IDirectSound8* sound)
        : options_(options), result_(result), sound_(sound) {}

    void OnDraw(const D3D8DrawRecord& draw) override {
        // Only draws with a headless texture in stage 0, a first level and 4 vertices are taken as
        // the video quad.
        auto* texture = dynamic_cast<HeadlessTexture*>(draw.state.textures[0]);
        if (!texture || !texture->Level(0) || draw.vertexCount != 4) return;
        const HeadlessSurface* level = texture->Level(0);
        const VideoPlaybackFigures& f = LastVideoPlayback();
        const auto* pixels = reinterpret_cast<const uint32_t*>(level->Bits());
        // Pitch is in bytes, so dividing by 4 gives the row length in 32-bit pixels.
        result_.frameNumbers.push_back(ReadTestFrameNumber(
            pixels, int32_t(f.videoWidth), int32_t(f.videoHeight), int32_t(level->Pitch() / 4)));
        // The corner lists are cleared on each quad draw, so they hold only the last quad drawn.
        result_.quadX.clear();
        result_.quadV.clear();
        for (UINT i = 0; i < 4; ++i) {
            const float* v = reinterpret_cast<const float*>(draw.Vertex(i));
            result_.quadX.push_back(v[0]);
            // These are the first and eighth float of each vertex.
            result_.quadV.push_back(v[7]);
        }
    }

    void OnPresent() override {
        ++result_.presents;
        // Present n comes before the poll of frame n (the first clears the screen).
        if (options_.releaseFrame > 0 && result_.presents == uint32_t(options_.releaseFrame)) armed_ = true;
        if (sound_) {
            // The buffer holds two int16 values for each of the 1764 rendered samples. The peak is
            // updated only when the render succeeds.
            std::vector<int16_t> chunk(kSoundChunk * 2);
            if (DSoundHeadlessRender(sound_, chunk.data(), kSoundChunk))
                for (int16_t s : chunk)
                    result_.soundPeak = std::max(result_.soundPeak, std::abs(int32_t(s)));
        }
    }

    // Runs on every pump. Messages are withheld from the front end from the set-up's last drain on; the
    // key goes down there (for frame 1: before the playback starts) and comes up in the frame's poll,
    // which clears the key flags first.
    void OnPump() {
        // Nothing happens until OnPresent arms the key and the front end's input is blocked.
        if (!armed_ || !g_BlockFrontEndInput) return;
        if (!downPosted_) {
            PostMessage(g_MainWindow, WM_KEYDOWN, VK_SPACE, 1);
            downPosted_ = true;
            // For frame 1 the key-up is held back to later pumps. For other frames, down and up
            // are posted in the same pump.
            if (options_.releaseFrame == 1) return;
        } else if (options_.releaseFrame == 1) {
            // The key-down reached the window; the poll's clearing of the flag comes next.
            if (g_KeyPressed) sawPressed_ = true;
            // For frame 1, the key-up waits until g_KeyPressed has been seen set and then cleared
            // again.
            if (!sawPressed_ || g_KeyPressed) return;
        }
        PostMessage(g_MainWindow, WM_KEYUP, VK_SPACE, 1);
        armed_ = false;
    }

private:
    bool armed_ = false;
    bool downPosted_ = false;
    bool sawPressed_ = false;
    const VideoTextureOptions& options_;
    VideoTextureResult& result_;
    IDirectSound8* sound_;
};

} // namespace

VideoTextureResult RunVideoTexture(const VideoTextureOptions& options) {
    VideoTextureResult result;
    InstallHeadlessWindowBackend();
    CoInitialize(nullptr);
    // A manual clock at 1000 gives the same timing on every run.
    UseManualClock(1000);

    DSoundSelectBackend(DSoundBackendKind::Headless);
    DSoundHeadlessSettings sound;
    // With manual rendering, sound is mixed only when OnPresent asks for it, at 44100 Hz.
    sound.manualRender = true;
    sound.renderRate = 44100;
    DSoundHeadlessConfigure(sound);
    IDirectSound8* ds = nullptr;
    // If creating the sound device fails, ds stays null, the media audio gets no device and no
    // sound peak is measured.
    if (DirectSoundCreate8(nullptr, &ds, nullptr) != DS_OK) ds = nullptr;
    SetMediaAudioDevice(ds);

    WNDCLASS wc{};
    wc.lpfnWndProc = MainWndProc;
    wc.lpszClassName = kClass;
    RegisterClass(&wc);
    g_MainWindow = CreateWindowEx(0, kClass, "video", WS_POPUP, 0, 0, int(options.width), int(options.height),
                                  nullptr, nullptr, GetModuleHandle(nullptr), nullptr);

    VideoWatch watch(options, result, ds);
    const int32_t hook = AddMessagePumpHook(std::this_thread::get_id(), [&watch] { watch.OnPump(); });
    ResetHeadlessConfiguration();
    HeadlessD3D8Config& config = HeadlessConfiguration();
    // Both device types have the non-power-of-two and dynamic texture caps cleared and then set
    // only if the options ask for them.
    for (HeadlessDeviceTypeConfig* type : {&config.hal, &config.ref}) {
        type->caps.TextureCaps &= ~D3DPTEXTURECAPS_NONPOW2CONDITIONAL;
        if (options.nonPow2) type->caps.TextureCaps |= D3DPTEXTURECAPS_NONPOW2CONDITIONAL;
        type->caps.Caps2 &= ~D3DCAPS2_DYNAMICTEXTURES;
        if (options.dynamic) type->caps.Caps2 |= D3DCAPS2_DYNAMICTEXTURES;
    }
    // With noTextureFormat, the device no longer offers A8R8G8B8.
    if (options.noTextureFormat) std::erase(config.textureFormats, D3DFMT_A8R8G8B8);
    // The sink is attached before InitDirect3D, so every present and draw of the playback reaches
    // the watch.
    config.sink = &watch;

    g_Config = EngineConfig{};
    g_Config.Windowed = 1;
    g_Config.Xres = g_Config.WinXres = int32_t(options.width);
    g_Config.Yres = g_Config.WinYres = int32_t(options.height);
    g_Config.Wide = options.wide;
    g_Config.PlayVideos = options.playVideos;
    g_QuitRequested = 0;
    if (InitDirect3D()) {
        // The cast relies on the device being the headless one configured above.
        auto* device = static_cast<HeadlessDevice*>(g_Device);
        result.resourcesBefore = device->LiveResourceCount();
        // The quit request is set only while the video plays, and is cleared right after.
        g_QuitRequested = options.quitRequested ? 1 : 0;
        result.played = PlayVideo(options.name.c_str(), options.cropWide);
        // This is read before g_BlockFrontEndInput is cleared on the next line, so it shows the
        // state the playback left.
        result.menusBlockedAfter = g_BlockFrontEndInput != 0;
        g_QuitRequested = 0;
        g_BlockFrontEndInput = 0;
        result.figures = LastVideoPlayback();
        // Live resource counts before and after show whether the playback released what it
        // created.
        result.resourcesAfter = device->LiveResourceCount();
        ShutdownDirect3D();
    }
    // The hook and sink are removed before the configuration is reset, so no callback reaches the
    // watch after it goes out of scope.
    RemoveMessagePumpHook(hook);
    config.sink = nullptr;
    ResetHeadlessConfiguration();
    DestroyWindow(g_MainWindow);
    g_MainWindow = nullptr;
    UnregisterClass(kClass, nullptr);
    SetMediaAudioDevice(nullptr);
    if (ds) ds->Release();
    DSoundHeadlessConfigure({});
    DSoundSelectBackend(DSoundBackendKind::Default);
    UseRealClock();
    CoUninitialize();
    return result;
}
