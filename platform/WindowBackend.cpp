#include "platform/HeadlessWindowBackend.h"
#include "platform/PlatformBackends.h"
#include "platform/WindowRegistry.h"

#include <mutex>

namespace {

std::mutex g_backendMutex;
std::unique_ptr<WindowBackend> g_backend;

} // namespace

WindowBackend& GetWindowBackend() {
    std::lock_guard<std::mutex> lock(g_backendMutex);
    if (!g_backend) g_backend = CreateDefaultWindowBackend();
    return *g_backend;
}

void SetWindowBackend(std::unique_ptr<WindowBackend> backend) {
    if (backend) backend->SetCursorVisible(WindowRegistry::CursorShown());
    std::lock_guard<std::mutex> lock(g_backendMutex);
    g_backend = std::move(backend);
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
