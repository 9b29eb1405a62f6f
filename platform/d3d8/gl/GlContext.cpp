#include "platform/d3d8/gl/GlContext.h"

#include <atomic>

namespace {

std::atomic<uint64_t> g_NextId{1};
// The context this thread last made current through a GlContext (0: none).
thread_local uint64_t t_Current = 0;

} // namespace

GlContext::GlContext() : id_(g_NextId.fetch_add(1, std::memory_order_relaxed)) {}

bool GlContext::MakeCurrent() {
    if (t_Current == id_ && BoundNow()) return true;
    if (!Bind()) {
        t_Current = 0;
        return false;
    }
    t_Current = id_;
    return true;
}

void GlContext::Unbound() {
    if (t_Current == id_) t_Current = 0;
}
