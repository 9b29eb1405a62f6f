#pragma once
// An OpenGL 3.3 core context the renderer draws with: on an SDL window (presenting to a desktop), or
// without any surface through EGL's surfaceless platform (pixel tests, no display needed). The renderer
// always draws into framebuffer objects; a window context shows the result at Present.
#include <memory>

struct SDL_Window;

class GlContext {
public:
    virtual ~GlContext() = default;
    virtual bool MakeCurrent() = 0;
    // Whether there is a window to present into (false for surfaceless contexts).
    virtual bool HasWindow() const = 0;
    virtual void DrawableSize(int* width, int* height) = 0;
    virtual void Swap() = 0;
    // 0 presents at once, 1 waits for the vertical blank; false where the desktop refuses.
    virtual bool SetSwapInterval(int interval) = 0;
    // Full screen at the given mode, or back to a window.
    virtual bool SetFullScreen(bool fullScreen, int width, int height) = 0;
    virtual bool FullScreen() const = 0;
};

// A context without a surface on Mesa's EGL surfaceless platform; null when EGL cannot make one.
std::unique_ptr<GlContext> CreateSurfacelessGlContext();
// A context on the window (made with SDL_WINDOW_OPENGL); null on failure.
std::unique_ptr<GlContext> CreateSdlGlContext(SDL_Window* window);
