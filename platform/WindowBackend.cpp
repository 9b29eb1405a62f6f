/*
 * Owns the single window backend behind a mutex and creates the platform default on first request.
 * SetWindowBackend destroys the previous backend, so references handed out earlier dangle. The
 * headless helpers return a pointer that stays owned here; GetHeadlessWindowBackend returns null
 * when another backend is installed.
 */
#include "platform/HeadlessWindowBackend.h"
#include "platform/PlatformBackends.h"
#include "platform/WindowRegistry.h"

#include <mutex>

namespace {

std::mutex g_windowBackendMutex;
std::unique_ptr<WindowBackend> g_windowBackend;

} // namespace

WindowBackend& GetWindowBackend() {
    std::lock_guard<std::mutex> lock(g_windowBackendMutex);
    if (!g_windowBackend) g_windowBackend = CreateDefaultWindowBackend();
    return *g_windowBackend;
}

void SetWindowBackend(std::unique_ptr<WindowBackend> backend) {
    // The new backend learns the cursor state before it is published.
    if (backend) backend->SetCursorVisible(WindowRegistry::CursorShown());
    std::lock_guard<std::mutex> lock(g_windowBackendMutex);
    g_windowBackend = std::move(backend);
}

HeadlessWindowBackend* InstallHeadlessWindowBackend() {
    auto backend = std::make_unique<HeadlessWindowBackend>();
    HeadlessWindowBackend* raw = backend.get();
    SetWindowBackend(std::move(backend));
    return raw;
}

HeadlessWindowBackend* GetHeadlessWindowBackend() {
    return dynamic_cast<HeadlessWindowBackend*>(&GetWindowBackend());
}
