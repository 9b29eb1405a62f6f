/*
 * Shows a frame scaled into a window rectangle, trying the OpenGL presenter first and SDL's window
 * surface second; false when the rectangle is empty or neither path can draw.
 */
#include "platform/media/VideoPresenter.h"
#include "platform/d3d8/gl/GlVideoFrame.h"
#include "platform/sdl/SdlWindowBackend.h"

#include <SDL2/SDL.h>

bool PresentVideoFrame(HWND window, const RECT& rect, const uint32_t* pixels, int32_t width, int32_t height) {
    if (!window || rect.right <= rect.left || rect.bottom <= rect.top) return false;
    if (GlPresentVideoFrame(window, rect, pixels, width, height)) return true;
    SdlWindowBackend* sdl = GetSdlWindowBackend();
    SDL_Window* target = sdl ? sdl->SdlWindow(window) : nullptr;
    SDL_Surface* screen = target ? SDL_GetWindowSurface(target) : nullptr;
    if (!screen) return false;
    // The surface wraps the caller's pixels without copying them, with rows width * 4 bytes apart,
    // so they must stay valid until the surface is freed below.
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height, 32,
                                                            width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!frame) return false;
    SDL_Rect to{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    // SDL_BlitScaled stretches the whole frame to the rectangle, and the window surface is only
    // updated when the blit succeeded.
    const bool ok = SDL_BlitScaled(frame, nullptr, screen, &to) == 0 && SDL_UpdateWindowSurface(target) == 0;
    SDL_FreeSurface(frame);
    return ok;
}
