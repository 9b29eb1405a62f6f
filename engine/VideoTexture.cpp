/*
 * Plays a video by decoding it through a multimedia stream into a 32-bit DirectDraw system-memory
 * surface, copying each frame into one of two Direct3D textures and drawing that texture as a
 * screen-space quad. PlayVideo drives the sequence: a black frame, the wide path, OpenVideo,
 * CreateVideoTextures and PlaceQuad, then a loop that updates the sample, swaps the textures,
 * copies and draws until the stream stops, a key is released or a quit is requested. VideoObjects
 * holds every COM object of one playback and releases them on any return. g_LastPlayback gathers
 * the figures LastVideoPlayback reports, and the optional frame hook runs at the start of each
 * frame.
 */
#include "engine/VideoTexture.h"
#include "engine/Direct3DDevice.h"
#include "engine/EngineMath.h"
#include "engine/PtxTexture.h"
#include "engine/RenderView.h"
#include "engine/shell/EngineConfig.h"
#include "engine/shell/PumpMessages.h"
#include "engine/shell/ShellGlobals.h"
#include "engine/UserMessage.h"
#include "platform/Com.h"
#include "platform/WinNls.h"
#include "platform/media/DShow.h"
#include "platform/media/MMStream.h"
#include "race/RaceServices.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace {

constexpr int32_t kMaxPathChars = 260;
constexpr DWORD kVideoFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1; // 0x1C4

// Field order and size must match kVideoFvf: pretransformed position, two colours, one coordinate
// pair; the assert guards the stride passed to DrawPrimitiveUP.
struct VideoVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse, specular;
    float u, v;
};
static_assert(sizeof(VideoVertex) == 32);

// Reset by each PlayVideo; soundVolume is written during OpenVideo through SetVideoSoundVolume,
// the other figures only once both textures exist.
VideoPlaybackFigures g_LastPlayback;
VideoFrameHook g_FrameHook = nullptr;
void* g_FrameHookUser = nullptr;

// Loops until PumpMessages returns false.
void DrainMessages() {
    while (PumpMessages()) {
    }
}

// Everything one playback creates, released in the order the player gives them up.
struct VideoObjects {
    IDirectDraw* directDraw = nullptr;
    IAMMultiMediaStream* multiMediaStream = nullptr;
    IMediaStream* mediaStream = nullptr;
    IDirectDrawMediaStream* ddStream = nullptr;
    IDirectDrawSurface* surface = nullptr;
    IDirectDrawStreamSample* sample = nullptr;
    IDirect3DTexture8* textures[2] = {};

    // Released in the reverse of creation order, so each early return in OpenVideo or PlayVideo
    // still gives up whatever had been created.
    ~VideoObjects() {
        SafeRelease(textures[1]);
        SafeRelease(textures[0]);
        SafeRelease(sample);
        SafeRelease(surface);
        SafeRelease(ddStream);
        SafeRelease(mediaStream);
        SafeRelease(multiMediaStream);
        SafeRelease(directDraw);
    }
};

// DirectDraw, the stream with its video and default sound (at the music's volume), the surface and the
// sample on it.
bool OpenVideo(const WCHAR* path, VideoObjects& v, DWORD* width, DWORD* height, HRESULT* opened) {
    if (FAILED(DirectDrawCreate(nullptr, &v.directDraw, nullptr))) return false;
    if (FAILED(v.directDraw->SetCooperativeLevel(g_MainWindow, DDSCL_NORMAL))) return false;
    if (FAILED(CoCreateInstance(CLSID_AMMultiMediaStream, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IAMMultiMediaStream, reinterpret_cast<void**>(&v.multiMediaStream))))
        return false;
    IAMMultiMediaStream* mms = v.multiMediaStream;
    if (FAILED(mms->Initialize(STREAMTYPE_READ, AMMSF_NOGRAPHTHREAD, nullptr))) return false;
    if (FAILED(mms->AddMediaStream(v.directDraw, &MSPID_PrimaryVideo, 0, nullptr))) return false;
    if (FAILED(mms->AddMediaStream(nullptr, &MSPID_PrimaryAudio, AMMSF_ADDDEFAULTRENDERER, nullptr)))
        return false;
    *opened = mms->OpenFile(path, 0);
    // Only this step stores a failing result in opened; failures before it leave it S_OK, which
    // PlayVideo uses to stay silent about them.
    if (FAILED(*opened)) return false;
    // The volume is set once the file is open, so the audio stream's renderer exists to take it.
    SetVideoSoundVolume(mms);
    if (FAILED(mms->GetMediaStream(MSPID_PrimaryVideo, &v.mediaStream))) return false;
    if (FAILED(
            v.mediaStream->QueryInterface(IID_IDirectDrawMediaStream, reinterpret_cast<void**>(&v.ddStream))))
        return false;
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    if (FAILED(v.ddStream->GetFormat(&desc, nullptr, nullptr, nullptr))) return false;
    *width = desc.dwWidth;
    *height = desc.dwHeight;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    // 32-bit RGB with these masks lays out pixels byte for byte like D3DFMT_A8R8G8B8, which lets
    // CopyFrame copy width x 4 bytes per row; the surface's alpha is never used, as the draw takes
    // alpha from the diffuse colour.
    desc.ddpfPixelFormat = {sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0};
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    if (FAILED(v.directDraw->CreateSurface(&desc, &v.surface, nullptr))) return false;
    const RECT rect{0, 0, LONG(*width), LONG(*height)};
    return SUCCEEDED(v.ddStream->CreateSample(v.surface, &rect, DDSFF_PROGRESSIVERENDER, &v.sample));
}

// Two textures of the video's size (or the powers of two above it), dynamic where the device allows.
bool CreateVideoTextures(VideoObjects& v, DWORD width, DWORD height, VideoPlaybackFigures& figures) {
    D3DCAPS8 caps{};
    g_Device->GetDeviceCaps(&caps);
    uint32_t texW = width, texH = height;
    // Without conditional non-power-of-two support a 320 x 240 video gets 512 x 256 textures, so
    // u1 = 0.625 and s = 0.9375.
    if (!(caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL)) {
        texW = NextPowerOfTwo(width);
        texH = NextPowerOfTwo(height);
    }
    const bool dynamic = (caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES) != 0;
    const DWORD usage = dynamic ? D3DUSAGE_DYNAMIC : 0;
    const D3DPOOL pool = dynamic ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED;
    // A zero size or a failed creation leaves that slot null; both textures are needed.
    for (IDirect3DTexture8*& texture : v.textures)
        if (texW == 0 || texH == 0 ||
            FAILED(g_Device->CreateTexture(texW, texH, 1, usage, D3DFMT_A8R8G8B8, pool, &texture)))
            texture = nullptr;
    // A texture already created is released by VideoObjects; the figures are not stored, so the
    // last playback keeps zero sizes.
    if (!v.textures[0] || !v.textures[1]) return false;
    figures.videoWidth = width;
    figures.videoHeight = height;
    figures.textureWidth = texW;
    figures.textureHeight = texH;
    figures.u1 = float(width) / float(texW);
    figures.s = float(height) / float(texH);
    return true;
}

// Copies the decoded frame's rows into the texture.
void CopyFrame(IDirectDrawSurface* surface, IDirect3DTexture8* texture, DWORD width, DWORD height) {
    const RECT rect{0, 0, LONG(width), LONG(height)};
    D3DLOCKED_RECT locked{};
    // Locks only the video's rectangle; when either lock fails the frame is skipped and the
    // texture keeps its last content.
    if (FAILED(texture->LockRect(0, &locked, &rect, 0))) return;
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    if (SUCCEEDED(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr))) {
        const auto* src = static_cast<const uint8_t*>(desc.lpSurface);
        auto* dst = static_cast<uint8_t*>(locked.pBits);
        // Row by row because the surface's and the texture's pitches can differ.
        for (DWORD y = 0; y < height; ++y)
            std::memcpy(dst + size_t(y) * size_t(locked.Pitch), src + size_t(y) * size_t(desc.lPitch),
                        size_t(width) * 4);
        surface->Unlock(nullptr);
    }
    texture->UnlockRect(0);
}

// The screen's x range and the texture's v range for the picture mode.
void PlaceQuad(uint8_t cropWide, VideoPlaybackFigures& f) {
    const float w = float(g_RenderViews[0].Viewport.Width);
    f.x0 = 0.0f;
    f.x1 = w;
    f.v0 = 0.0f;
    f.v1 = f.s;
    // In 4:3 mode the whole picture fills the whole viewport.
    if (!g_Config.Wide) return;
    // Cropping keeps the middle three quarters of the picture's height across the full width;
    // otherwise a 1024-wide viewport draws from x 128 to 896, leaving black bars.
    if (cropWide) {
        f.v0 = 0.125f * f.s;
        f.v1 = 0.875f * f.s;
    } else {
        f.x0 = 0.125f * w;
        f.x1 = 0.875f * w;
    }
}

void DrawVideoFrame(IDirect3DTexture8* texture, const VideoPlaybackFigures& f) {
    const float h = float(g_RenderViews[0].Viewport.Height);
    const VideoVertex quad[4] = {
        {f.x0, 0.0f, 0.0f, 1.0f, 0xFFFFFFFF, 0, 0.0f, f.v0},
        {f.x1, 0.0f, 0.0f, 1.0f, 0xFFFFFFFF, 0, f.u1, f.v0},
        {f.x1, h, 0.0f, 1.0f, 0xFFFFFFFF, 0, f.u1, f.v1},
        {f.x0, h, 0.0f, 1.0f, 0xFFFFFFFF, 0, 0.0f, f.v1},
    };
    BeginSceneOnce();
    // The black clear is what shows as the bars beside a narrowed picture.
    g_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    g_Device->SetStreamSource(0, nullptr, 0);
    g_Device->SetPixelShader(0);
    g_Device->SetVertexShader(kVideoFvf);
    g_Device->SetTexture(0, texture);
    g_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    g_Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    g_Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    g_Device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    g_Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    // Clamped so linear filtering at u1 and v1 does not pull in texels from the texture's opposite
    // edge.
    for (D3DTEXTURESTAGESTATETYPE address : {D3DTSS_ADDRESSU, D3DTSS_ADDRESSV, D3DTSS_ADDRESSW})
        g_Device->SetTextureStageState(0, address, D3DTADDRESS_CLAMP);
    g_Device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    g_Device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    g_Device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
    for (D3DRENDERSTATETYPE off : {D3DRS_SPECULARENABLE, D3DRS_LIGHTING, D3DRS_ZENABLE, D3DRS_ZWRITEENABLE,
                                   D3DRS_FOGENABLE, D3DRS_ALPHABLENDENABLE})
        g_Device->SetRenderState(off, FALSE);
    g_Device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(VideoVertex));
    // Addressing goes back to wrap for later drawing; the other states set above are not restored
    // here.
    for (D3DTEXTURESTAGESTATETYPE address : {D3DTSS_ADDRESSU, D3DTSS_ADDRESSV, D3DTSS_ADDRESSW})
        g_Device->SetTextureStageState(0, address, D3DTADDRESS_WRAP);
    g_Device->SetTexture(0, nullptr);
    EndFrameAndPresent();
}

} // namespace

int32_t SetVideoSoundVolume(IUnknown* graph) {
    // The music's level is kept within the DirectSound volume range and recorded even when the
    // graph has no IBasicAudio.
    const int32_t volume = std::clamp(MusicOptionDecibels(), int32_t(DSBVOLUME_MIN), int32_t(DSBVOLUME_MAX));
    g_LastPlayback.soundVolume = volume;
    IBasicAudio* audio = nullptr;
    if (!graph || FAILED(graph->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(&audio))))
        return volume;
    audio->put_Volume(LONG(volume));
    audio->Release();
    return volume;
}

const VideoPlaybackFigures& LastVideoPlayback() {
    return g_LastPlayback;
}

void SetVideoFrameHook(VideoFrameHook hook, void* user) {
    g_FrameHook = hook;
    g_FrameHookUser = user;
}

void NoteVideoFault(const std::string& path, HRESULT opened, const std::string& without) {
    if (opened == VFW_E_UNKNOWN_FILE_TYPE || opened == VFW_E_INVALID_FILE_FORMAT ||
        opened == VFW_E_UNSUPPORTED_STREAM)
        ReportFileFaultOnce(path, "is damaged: " + without);
    else // missing, or the decoder itself is not there: the file is not to blame
        LogMissingFileOnce(path, FileFaultReason(path, "cannot be decoded") + ": " + without);
}

bool PlayVideo(const char* name, uint8_t cropWide) {
    // A playback that fails early thus reports zeros.
    g_LastPlayback = VideoPlaybackFigures{};
    if (!g_Config.PlayVideos || !g_Device) return false;
    // One black frame is shown and messages handled before the open, which can take time.
    BeginSceneOnce();
    g_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    EndFrameAndPresent();
    DrainMessages();

    std::string path = name ? name : "";
    ChangeExtension(path, "WMV");
    // A name too long for the path buffer does not convert and plays nothing.
    WCHAR widePath[kMaxPathChars];
    // With length -1 the terminator is converted too.
    if (MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, widePath, kMaxPathChars) == 0) return false;

    VideoObjects v;
    DWORD width = 0, height = 0;
    VideoPlaybackFigures figures;
    HRESULT opened = S_OK;
    if (!OpenVideo(widePath, v, &width, &height, &opened)) {
        // Only a failure of the file's open is reported; earlier failures leave opened as S_OK.
        if (FAILED(opened)) NoteVideoFault(path, opened, "the game goes on without this video");
        return false;
    }
    if (!CreateVideoTextures(v, width, height, figures)) return false;
    PlaceQuad(cropWide, figures);
    // The volume recorded during OpenVideo is carried over before the new figures replace the old
    // ones.
    figures.soundVolume = g_LastPlayback.soundVolume;
    g_LastPlayback = figures;

    const bool started = SUCCEEDED(v.multiMediaStream->SetState(STREAMSTATE_RUN));
    bool stop = false;
    g_BlockFrontEndInput = 1;
    DrainMessages();
    while (started && !g_QuitRequested && !stop) {
        if (g_FrameHook) g_FrameHook(g_FrameHookUser);
        UpdateInput(1);
        if (g_KeyReleased) stop = true; // this frame is still shown
        // A synchronous update; any result other than S_OK, including the end of the stream, ends
        // playback.
        if (v.sample->Update(0, nullptr, nullptr, 0) != S_OK) break;
        // Consecutive frames alternate between the two textures, so the one just drawn is not
        // locked in the next frame.
        std::swap(v.textures[0], v.textures[1]);
        CopyFrame(v.surface, v.textures[0], width, height);
        DrawVideoFrame(v.textures[0], figures);
        // Counts drawn frames, including the one shown when a key was released.
        ++g_LastPlayback.frames;
    }
    // Each poll of the loop hands the window messages back to the menus; a loop that never ran (a stream
    // that did not start, a quit already asked for) must too.
    g_BlockFrontEndInput = 0;
    // Stopped on every path that reached the loop; the objects are released when v goes out of
    // scope.
    v.multiMediaStream->SetState(STREAMSTATE_STOP);
    // A quit request or the end of the stream counts as a played video; a key release or a failed
    // start does not.
    return started && !stop;
}
