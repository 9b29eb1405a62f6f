/*
 * Keeps a lock-guarded map from each window to the GlRenderer drawing into it, so
 * GlPresentVideoFrame can find that renderer and pass it the frame along with the window's client
 * size from WindowRegistry. DrawVideoFrame calls DrawHeld and FlushDraws, then creates a program,
 * texture and vertex array on first use. It uploads the pixels, draws a quad into the target
 * rectangle of the window's framebuffer and swaps. Afterwards it resets the renderer's cached
 * bindings so the device's next draw rebinds everything. ReleaseVideoFrame deletes the three
 * objects and zeroes their handles, so the next frame creates them again.
 */
#include "platform/d3d8/gl/GlVideoFrame.h"
#include "platform/WindowRegistry.h"
#include "platform/d3d8/gl/GlProgram.h"
#include "platform/d3d8/gl/GlRenderer.h"

#include <map>
#include <mutex>

namespace {

// Every read or write of g_renderers takes this lock.
std::mutex g_renderersMutex;
std::map<HWND, GlRenderer*> g_renderers;

// Needs no vertex attributes: gl_VertexID 0..3 gives the corners (0,0), (1,0), (0,1), (1,1); for
// example, ID 2 gives x = 2&1 = 0 and y = 2>>1 = 1. Flipping y in vTex puts the first row in
// memory, which is texture row t = 0, at the top of the rectangle.
const char* kFrameVertex = "#version 330 core\n"
                           "out vec2 vTex;\n"
                           "void main() {\n"
                           "    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));\n"
                           "    vTex = vec2(corner.x, 1.0 - corner.y);\n"
                           "    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);\n"
                           "}\n";
// Alpha is forced to 1 because the top byte of each pixel is not an alpha value, so the frame is
// always drawn opaque.
const char* kFrameFragment = "#version 330 core\n"
                             "in vec2 vTex;\n"
                             "uniform sampler2D uFrame;\n"
                             "out vec4 fragColor;\n"
                             "void main() { fragColor = vec4(texture(uFrame, vTex).rgb, 1.0); }\n";

} // namespace

// A null window is ignored, and registering a window again replaces its earlier renderer.
void GlRegisterWindowRenderer(HWND window, GlRenderer* renderer) {
    if (!window) return;
    std::lock_guard lock(g_renderersMutex);
    g_renderers[window] = renderer;
}

// The entry is erased only if it still names this renderer, so a renderer that was replaced cannot
// remove the one that replaced it.
void GlUnregisterWindowRenderer(HWND window, GlRenderer* renderer) {
    std::lock_guard lock(g_renderersMutex);
    auto it = g_renderers.find(window);
    if (it != g_renderers.end() && it->second == renderer) g_renderers.erase(it);
}

bool GlPresentVideoFrame(HWND window, const RECT& rect, const uint32_t* pixels, int32_t width,
                         int32_t height) {
    // The lock covers only the lookup; the draw below runs without holding it.
    GlRenderer* renderer = nullptr;
    {
        std::lock_guard lock(g_renderersMutex);
        auto it = g_renderers.find(window);
        if (it != g_renderers.end()) renderer = it->second;
    }
    WindowRegistry::WindowInfo info;
    // Returns false when the window has no renderer or when WindowRegistry does not know the
    // window.
    if (!renderer || !WindowRegistry::Lookup(window, &info)) return false;
    const int32_t clientW = info.clientRect.right - info.clientRect.left;
    const int32_t clientH = info.clientRect.bottom - info.clientRect.top;
    return renderer->DrawVideoFrame(rect, clientW, clientH, pixels, width, height);
}

bool GlRenderer::DrawVideoFrame(const RECT& rect, int32_t clientWidth, int32_t clientHeight,
                                const uint32_t* pixels, int32_t width, int32_t height) {
    // Rejects a renderer without a window and any empty client area or frame.
    if (!context_->HasWindow() || clientWidth <= 0 || clientHeight <= 0 || width <= 0 || height <= 0)
        return false;
    DrawHeld();
    // The window shows the video now, not the last frame: the next frame is drawn.
    repeated_.Forget();
    // The context must be current before FlushDraws and the GL calls below.
    context_->MakeCurrent();
    FlushDraws();
    // Built once and kept; ReleaseVideoFrame zeroes videoProgram_ so the next frame builds all
    // three again. A core profile can only draw with a vertex array bound, even an empty one.
    if (!videoProgram_) {
        videoProgram_ = LinkGlProgram(kFrameVertex, kFrameFragment);
        glGenTextures(1, &videoTexture_);
        glGenVertexArrays(1, &videoVao_);
    }
    int dw = 0, dh = 0;
    context_->DrawableSize(&dw, &dh);
    // Client pixels to drawable pixels; OpenGL's rows count from the bottom.
    const double sx = double(dw) / clientWidth, sy = double(dh) / clientHeight;
    const GLint x = GLint(rect.left * sx), w = GLint((rect.right - rect.left) * sx);
    const GLint h = GLint((rect.bottom - rect.top) * sy), y = dh - GLint(rect.top * sy) - h;

    // Framebuffer 0 is the window itself, whatever target the device last used.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(x, y, w, h);
    // Clears state the device's draws may have left set, so the quad fills the whole viewport,
    // opaque and unmasked.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glUseProgram(videoProgram_);
    glUniform1i(glGetUniformLocation(videoProgram_, "uFrame"), 0);
    glActiveTexture(GL_TEXTURE0);
    // Unbinds any sampler object on unit 0; otherwise it would override the texture parameters set
    // below.
    glBindSampler(0, 0);
    glBindTexture(GL_TEXTURE_2D, videoTexture_);
    // The caller's unpack state is saved, set so rows are packed tightly (width * 4 bytes, always
    // 4-aligned), and restored after the upload.
    GLint alignment = 4, rowLength = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Each uint32 is 0x00RRGGBB, so on a little-endian machine its bytes in memory are B, G, R, 0,
    // which matches GL_BGRA. Storage is reallocated on every call, so the frame size may differ
    // from one frame to the next.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    // Linear filtering scales the frame to the rectangle, and clamping keeps the opposite edges
    // from blending in at the borders.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindVertexArray(videoVao_);
    // Four strip vertices make the two triangles of the quad.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    context_->Swap();
    // The device's draws set their state again from scratch.
    glBindVertexArray(vao_);
    // Zero and the all-ones values match no live program, framebuffer, state key or texture, so
    // each cached comparison fails and the device's next draw binds everything again.
    currentProgram_ = 0;
    currentFbo_ = ~0u;
    fixedStateKey_ = ~0ull;
    for (GLuint& b : boundTextures_)
        b = ~0u;
    // glGetError reports any error recorded since it was last read, including one raised before
    // this call.
    return glGetError() == GL_NO_ERROR;
}

// Zeroing the handles makes them read as not created, so DrawVideoFrame rebuilds the objects on
// its next call.
void GlRenderer::ReleaseVideoFrame() {
    if (videoProgram_) glDeleteProgram(videoProgram_);
    if (videoTexture_) glDeleteTextures(1, &videoTexture_);
    if (videoVao_) glDeleteVertexArrays(1, &videoVao_);
    videoProgram_ = videoTexture_ = videoVao_ = 0;
}
