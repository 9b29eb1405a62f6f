// The OpenGL context on an SDL window.
#include "platform/d3d8/gl/GlContext.h"

#include <SDL2/SDL.h>

namespace {

class SdlGlContext final : public GlContext {
public:
    SdlGlContext(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}
    ~SdlGlContext() override {
        if (fullScreen_) SDL_SetWindowFullscreen(window_, 0);
        SDL_GL_MakeCurrent(window_, nullptr);
        Unbound();
        SDL_GL_DeleteContext(context_);
    }
    bool HasWindow() const override { return true; }
    void DrawableSize(int* width, int* height) override { SDL_GL_GetDrawableSize(window_, width, height); }
    void Swap() override { SDL_GL_SwapWindow(window_); }
    bool SetSwapInterval(int interval) override { return SDL_GL_SetSwapInterval(interval) == 0; }
    bool SetFullScreen(bool fullScreen, int width, int height) override {
        if (fullScreen) {
            SDL_DisplayMode want{SDL_PIXELFORMAT_UNKNOWN, width, height, 0, nullptr}, closest;
            int display = SDL_GetWindowDisplayIndex(window_);
            if (SDL_GetClosestDisplayMode(display < 0 ? 0 : display, &want, &closest)) {
                SDL_SetWindowDisplayMode(window_, &closest);
            }
            SDL_SetWindowSize(window_, width, height);
        }
        bool ok = SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN : 0) == 0;
        if (ok) fullScreen_ = fullScreen;
        return ok;
    }
    bool FullScreen() const override { return fullScreen_; }

protected:
    bool Bind() override { return SDL_GL_MakeCurrent(window_, context_) == 0; }
    bool BoundNow() const override {
        return SDL_GL_GetCurrentContext() == context_ && SDL_GL_GetCurrentWindow() == window_;
    }

private:
    SDL_Window* window_;
    SDL_GLContext context_;
    bool fullScreen_ = false;
};

} // namespace

std::unique_ptr<GlContext> CreateSdlGlContext(SDL_Window* window) {
    if (!window) return nullptr;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0); // the renderer draws into its own depth buffers
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return nullptr;
    auto result = std::make_unique<SdlGlContext>(window, context);
    if (!result->MakeCurrent()) return nullptr;
    return result;
}
