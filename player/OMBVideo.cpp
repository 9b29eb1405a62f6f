/*
 * Plays a video over the game window while the frame loop keeps running. Play checks that the file
 * opens and swaps the window's procedure for WindowProc. It then starts COM, builds a filter graph
 * with its control, window and event interfaces, starts the timer, and shows the rendered video as
 * a child covering the client area. WindowProc works on the global g_Video and passes every
 * message it does not swallow to the saved procedure. Stop undoes Play in reverse: procedure and
 * timer, then graph, then COM; m_Playing guards it so repeated calls do nothing.
 */
#include "player/OMBVideo.h"
#include "engine/UserMessage.h"
#include "engine/VideoTexture.h"
#include "engine/shell/EngineConfig.h"
#include "platform/Com.h"
#include "player/PathObject.h"
#include "player/SimpleFile.h"

COMBVideo g_Video;

namespace {

constexpr int32_t kMaxPathChars = 260;
constexpr const char* kWithoutVideo = "the menus go on without this video";

// Nulling the pointer lets ReleaseGraph run more than once without a second Release, and leaves
// GetGraphBuilder null when idle.
template <class Interface> void ReleaseInterface(Interface*& object) {
    if (object) object->Release();
    object = nullptr;
}

} // namespace

uint32_t COMBVideo::SetWindow(HWND window) {
    m_Window = window;
    return 1;
}

void COMBVideo::ReleaseGraph() {
    ReleaseInterface(m_GraphBuilder);
    ReleaseInterface(m_MediaControl);
    ReleaseInterface(m_VideoWindow);
    ReleaseInterface(m_MediaEvent);
}

void COMBVideo::Unhook() {
    // The procedure is put back only when one was saved; KillTimer is called either way.
    if (m_PrevProc) SetWindowLongPtrA(m_Window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_PrevProc));
    KillTimer(m_Window, kTimerId);
}

uint32_t COMBVideo::Play(const char* path) {
    // Config.ini's video switch holds for these videos too.
    if (m_Playing || !m_Window || !path || !g_Config.PlayVideos) return 0;
    // The file must open; a trailing backslash is dropped for the test.
    PathObject normalised;
    normalised.SetPath(path);
    {
        CSimpleFile test;
        if (!test.Open(normalised.GetPath().c_str(), 1)) {
            NoteFileGoneWithout(normalised.GetPath(), kWithoutVideo);
            return 0;
        }
    }
    // The path is kept as given, not normalised; this form is the one rendered and named in
    // faults.
    m_Path = path;

    m_PrevProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(m_Window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&COMBVideo::WindowProc)));
    if (!m_PrevProc) return 0; // no such window any more

    // Any successful CoInitialize, including the already-initialised case, must be balanced, so
    // comStarted decides CoUninitialize on failure.
    const bool comStarted = SUCCEEDED(CoInitialize(nullptr));
    bool ok = comStarted;
    if (ok) {
        ok = SUCCEEDED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC, IID_IGraphBuilder,
                                        reinterpret_cast<void**>(&m_GraphBuilder))) &&
             SUCCEEDED(m_GraphBuilder->QueryInterface(IID_IMediaControl,
                                                      reinterpret_cast<void**>(&m_MediaControl))) &&
             SUCCEEDED(m_GraphBuilder->QueryInterface(IID_IVideoWindow,
                                                      reinterpret_cast<void**>(&m_VideoWindow))) &&
             SUCCEEDED(
                 m_GraphBuilder->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&m_MediaEvent)));
    }
    if (ok) {
        SetTimer(m_Window, kTimerId, kTimerPeriodMs, nullptr);
        WCHAR wide[kMaxPathChars];
        RECT client{};
        const OAHWND window = reinterpret_cast<OAHWND>(m_Window);
        // A path that does not convert into 260 wide characters becomes E_INVALIDARG, so it is
        // reported like a render failure.
        const HRESULT rendered = MultiByteToWideChar(CP_ACP, 0, m_Path.c_str(), -1, wide, kMaxPathChars) > 0
                                     ? m_GraphBuilder->RenderFile(wide, nullptr)
                                     : E_INVALIDARG;
        if (FAILED(rendered)) NoteVideoFault(m_Path, rendered, kWithoutVideo);
        // The sound at the music's volume, as the engine's videos play theirs.
        if (SUCCEEDED(rendered)) SetVideoSoundVolume(m_GraphBuilder);
        // The chain stops at the first failure, which sends the whole set-up down the !ok path
        // below.
        ok = SUCCEEDED(rendered) && SUCCEEDED(m_VideoWindow->put_MessageDrain(window)) &&
             SUCCEEDED(m_VideoWindow->put_Owner(window)) &&
             SUCCEEDED(m_VideoWindow->put_WindowStyle(LONG(WS_CHILD | WS_CLIPSIBLINGS))) &&
             GetClientRect(m_Window, &client) &&
             SUCCEEDED(m_VideoWindow->SetWindowPosition(0, 0, client.right, client.bottom)) &&
             SUCCEEDED(m_MediaControl->Pause()) && SUCCEEDED(m_MediaControl->Run());
    }
    if (!ok) {
        // Leave nothing behind: the game's procedure, no timer, no graph, COM as it was.
        Unhook();
        m_PrevProc = nullptr;
        ReleaseGraph();
        if (comStarted) CoUninitialize();
        return 0;
    }
    m_Playing = 1;
    return 1;
}

uint32_t COMBVideo::Stop() {
    if (!m_Playing) return 1;
    Unhook();
    m_MediaControl->Stop();
    ReleaseGraph();
    // Play sets m_Playing only after COM started, so this always balances its CoInitialize.
    CoUninitialize();
    m_Playing = 0;
    return 1;
}

LRESULT CALLBACK COMBVideo::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    COMBVideo& video = g_Video;
    // Stop forgets nothing of the saved procedure, so a key can still be passed on after it.
    const WNDPROC previous = video.m_PrevProc;
    switch (message) {
    case WM_DESTROY:
        video.Stop();
        return 0;
    case WM_KEYDOWN:
        // Stopping here still lets the key go on to the saved procedure through the break.
        if (wParam == WPARAM(VK_RETURN) || wParam == WPARAM(VK_SPACE)) video.Stop();
        break;
    case WM_TIMER:
        // Other timers on the window pass through untouched.
        if (wParam == kTimerId && video.m_MediaEvent) {
            LONG code = 0;
            LONG_PTR param1 = 0, param2 = 0;
            // With a zero timeout at most one event is taken per tick. Each taken event's
            // parameters are freed, and events other than EC_COMPLETE are dropped.
            if (video.m_MediaEvent->GetEvent(&code, &param1, &param2, 0) == S_OK) {
                video.m_MediaEvent->FreeEventParams(code, param1, param2);
                if (code == EC_COMPLETE) {
                    video.Stop();
                    return 0;
                }
            }
        }
        break;
    default:
        break;
    }
    return previous ? CallWindowProcA(previous, window, message, wParam, lParam)
                    : DefWindowProc(window, message, wParam, lParam);
}
