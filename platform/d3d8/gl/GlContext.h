#pragma once
// An OpenGL 3.3 core context the renderer draws with: on an SDL window (presenting to a desktop), or
// without any surface through EGL's surfaceless platform (pixel tests, no display needed). The renderer
// always draws into framebuffer objects; a window context shows the result at Present.
#include <cstdint>
#include <memory>

struct SDL_Window;

class GlContext {
public:
    GlContext();
    virtual ~GlContext() = default;
    // Makes the context current on the calling thread. Binding a context costs a driver round trip, so it
    // is done only when this context is not the one this thread last made current through any GlContext,
    // or the windowing layer says it is not current any more.
    bool MakeCurrent();
    // Whether there is a window to present into (false for surfaceless contexts).
    virtual bool HasWindow() const = 0;
    virtual void DrawableSize(int* width, int* height) = 0;
    virtual void Swap() = 0;
    // 0 presents at once, 1 waits for the vertical blank; false where the desktop refuses.
    virtual bool SetSwapInterval(int interval) = 0;
    // Full screen at the given mode, or back to a window.
    virtual bool SetFullScreen(bool fullScreen, int width, int height) = 0;
    virtual bool FullScreen() const = 0;

protected:
    // Binds the context to the calling thread.
    virtual bool Bind() = 0;
    // Whether the windowing layer has this context current on the calling thread.
    virtual bool BoundNow() const = 0;
    // Called by a context that unbinds itself (before it is destroyed).
    void Unbound();

private:
    uint64_t id_; // unique in the process, unlike an address
};

// A context without a surface on Mesa's EGL surfaceless platform; null when EGL cannot make one.
std::unique_ptr<GlContext> CreateSurfacelessGlContext();
// A context on the window (made with SDL_WINDOW_OPENGL); null on failure.
std::unique_ptr<GlContext> CreateSdlGlContext(SDL_Window* window);
