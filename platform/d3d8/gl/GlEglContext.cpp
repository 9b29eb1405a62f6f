// The surfaceless EGL context: Mesa's EGL_PLATFORM_SURFACELESS_MESA, a config-less OpenGL 3.3 core context
// made current without a surface.
#include "platform/d3d8/gl/GlContext.h"

#include <epoxy/egl.h>

namespace {

// A context without a drawable: its size is 0 by 0, swapping does nothing, and only windowed mode
// is accepted.
class EglSurfacelessContext final : public GlContext {
public:
    EglSurfacelessContext(EGLDisplay display, EGLContext context) : display_(display), context_(context) {}
    // The context is unbound before it is destroyed, and the base class is told through Unbound.
    // The display was initialised for this context alone, so it is terminated too.
    ~EglSurfacelessContext() override {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        Unbound();
        eglDestroyContext(display_, context_);
        eglTerminate(display_);
    }
    bool HasWindow() const override { return false; }
    void DrawableSize(int* width, int* height) override { *width = *height = 0; }
    void Swap() override {}
    bool SetSwapInterval(int) override { return true; }
    // Asking for windowed mode succeeds, while any full-screen request fails.
    bool SetFullScreen(bool fullScreen, int, int) override { return !fullScreen; }
    bool FullScreen() const override { return false; }

protected:
    bool Bind() override {
        return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
    }
    // Nothing but this context unbinds it from the renderer's thread, and asking EGL costs a system call
    // (the dispatch library checks for a fork on every query).
    bool BoundNow() const override { return true; }

private:
    EGLDisplay display_;
    EGLContext context_;
};

} // namespace

// The client extension is checked before any display exists, and the display extensions only after
// eglInitialize. Once the display is initialised, every later failure terminates it before
// returning null.
std::unique_ptr<GlContext> CreateSurfacelessGlContext() {
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) return nullptr;
    EGLDisplay display =
        eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) return nullptr;
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) return nullptr;
    if (!epoxy_has_egl_extension(display, "EGL_KHR_surfaceless_context") ||
        !epoxy_has_egl_extension(display, "EGL_KHR_no_config_context") || !eglBindAPI(EGL_OPENGL_API)) {
        eglTerminate(display);
        return nullptr;
    }
    // A context made without a config must state its version and profile itself: OpenGL 3.3 core.
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 3,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_NONE};
    // EGL_NO_CONFIG_KHR is allowed because EGL_KHR_no_config_context was confirmed above.
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
        eglTerminate(display);
        return nullptr;
    }
    auto result = std::make_unique<EglSurfacelessContext>(display, context);
    // If MakeCurrent fails, result is destroyed on return, and its destructor destroys the context
    // and terminates the display.
    if (!result->MakeCurrent()) return nullptr;
    return result;
}
