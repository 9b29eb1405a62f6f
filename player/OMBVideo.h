#pragma once
// COMBVideo: plays a video file over the whole game window through a filter graph, without blocking the
// frame loop. While it plays it holds the game window's procedure (to see Enter, Space, WM_DESTROY and its
// once-a-second timer) and the playing flag tells the renderer and the player to stand aside. Main thread
// only.
#include "platform/WinUser.h"
#include "platform/media/DShow.h"

#include <cstdint>
#include <string>

class COMBVideo {
public:
    static constexpr UINT_PTR kTimerId = 0x1234;
    static constexpr UINT kTimerPeriodMs = 1000;

    COMBVideo() = default;
    virtual ~COMBVideo() = default;
    COMBVideo(const COMBVideo&) = delete;
    COMBVideo& operator=(const COMBVideo&) = delete;

    // The game window the video plays over; 1.
    virtual uint32_t SetWindow(HWND window);
    // Starts playback; 0 (and nothing changed) while one plays, without a window, with videos switched off
    // (Config.ini), for a file that cannot be opened, or when the graph cannot be built or run.
    virtual uint32_t Play(const char* path);
    // Ends playback when one runs: the window's procedure back, timer killed, graph stopped and released; 1.
    uint32_t Stop();
    // The game window's procedure while a video plays (it acts for the global g_Video).
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    uint32_t IsPlaying() const { return m_Playing; }
    HWND GetWindow() const { return m_Window; }
    // The running graph (null when idle), for inspection.
    IGraphBuilder* GetGraphBuilder() const { return m_GraphBuilder; }

private:
    // Releases the interfaces in the order graph, control, window, events.
    void ReleaseGraph();
    // Takes the game's procedure back and kills the timer.
    void Unhook();

    HWND m_Window = nullptr;
    uint32_t m_Playing = 0;
    std::string m_Path;
    WNDPROC m_PrevProc = nullptr;
    IGraphBuilder* m_GraphBuilder = nullptr;
    IMediaControl* m_MediaControl = nullptr;
    IVideoWindow* m_VideoWindow = nullptr;
    IMediaEventEx* m_MediaEvent = nullptr;
};

// The front end's one video player.
extern COMBVideo g_Video;
