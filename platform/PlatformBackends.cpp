#include "platform/PlatformBackends.h"
#include "platform/Environment.h"
#include "platform/HeadlessWindowBackend.h"
#include "platform/sdl/SdlWindowBackend.h"

#include <SDL2/SDL.h>
#include <cstdlib>
#include <cstring>

std::unique_ptr<WindowBackend> CreateDefaultWindowBackend() {
    if (!HeadlessRequested()) {
        if (auto sdl = SdlWindowBackend::Create()) {
            // Without a display SDL falls back to its offscreen driver on its own; that counts as a display
            // only when SDL_VIDEODRIVER asked for it.
            const char* driver = SDL_GetCurrentVideoDriver();
            const char* asked = std::getenv("SDL_VIDEODRIVER");
            bool offscreen =
                driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
            if (!offscreen || (asked && *asked)) return sdl;
        }
    }
    return std::make_unique<HeadlessWindowBackend>();
}
