// The OpenGL renderer's buffers: device vertex and index buffers as GL buffers (static ones uploaded whole,
// dynamic ones by the ranges draws read, on fresh storage at each rewrite), and the frames the GPU finished.
#include "platform/d3d8/gl/GlRenderer.h"
#include "platform/d3d8/gl/GlRendererParts.h"
#include "platform/d3d8/headless/HeadlessBuffer.h"

#include <algorithm>
#include <cstring>

GLuint GlRenderer::BufferOf(const HeadlessResource* resource, const HeadlessBufferStorage& storage,
                            GLenum target, size_t begin, size_t end) {
    auto old = buffers_.find(resource);
    if (old != buffers_.end() && old->second.serial != resource->Serial()) DeleteBuffer(old->second);
    Buffer& entry = GlCacheEntry(buffers_, resource, resource->Serial(), glDeleteBuffers);
    entry.lastUsed = frameNumber_;
    if (!entry.id) {
        entry.serial = resource->Serial();
        glGenBuffers(1, &entry.id);
    }
    glBindBuffer(target, entry.id);
    const std::vector<BYTE>& bytes = storage.Bytes();
    if (!(storage.Usage() & D3DUSAGE_DYNAMIC)) {
        // A buffer locked right now keeps what was uploaded last (a buffer never uploaded is uploaded as it
        // is).
        const uint64_t generation = storage.Generation();
        if (entry.generation != generation && (!storage.Locked() || entry.generation == ~0ull)) {
            glBufferData(target, GLsizeiptr(bytes.size()), bytes.data(), GL_STATIC_DRAW);
            frame_.bufferBytes += bytes.size();
            entry.generation = generation;
        }
        return entry.id;
    }
    if (storage.Locked() && entry.allocated) return entry.id;
    const uint64_t rewrites = storage.Rewrites();
    if (!entry.allocated || entry.rewrites != rewrites) {
        // Other storage: draws queued on the old one keep theirs, and nothing waits for them.
        if (entry.allocated) {
            RenewStorage(entry, target, bytes.size());
        } else {
            glBufferData(target, GLsizeiptr(bytes.size()), nullptr, GL_DYNAMIC_DRAW);
            ++frame_.bufferStorage;
        }
        entry.allocated = true;
        entry.rewrites = rewrites;
        entry.valid.clear();
    }
    end = std::min(end, bytes.size());
    if (begin >= end) return entry.id;
    // Upload the gaps of [begin, end) between the ranges already there, then merge it in. No queued draw
    // reads a gap: draws read only ranges uploaded since the storage was made.
    auto& valid = entry.valid;
    auto it = std::lower_bound(valid.begin(), valid.end(), std::make_pair(begin, begin),
                               [](const auto& a, const auto& b) { return a.second < b.second; });
    size_t at = begin;
    for (auto gap = it; at < end; ++gap) {
        const size_t stop = gap == valid.end() ? end : std::min(end, gap->first);
        if (stop > at) {
            WriteUnsynchronised(target, at, bytes.data() + at, stop - at);
            frame_.bufferBytes += stop - at;
        }
        if (gap == valid.end()) break;
        at = std::max(at, gap->second);
    }
    auto last = it;
    size_t first = begin, stop = end;
    while (last != valid.end() && last->first <= end) {
        first = std::min(first, last->first);
        stop = std::max(stop, last->second);
        ++last;
    }
    it = valid.erase(it, last);
    valid.insert(it, {first, stop});
    return entry.id;
}

void GlRenderer::RenewStorage(Buffer& entry, GLenum target, size_t size) {
    constexpr size_t kMostSpare = 6;
    entry.spare.emplace_back(entry.id, frameNumber_);
    auto done = [&] {
        return std::find_if(entry.spare.begin(), entry.spare.end(),
                            [&](const auto& s) { return s.second < framesDone_; });
    };
    auto found = done();
    if (found == entry.spare.end() && !fences_.empty()) {
        FenceFrame(); // perhaps the GPU has finished more frames by now
        found = done();
    }
    if (found != entry.spare.end()) {
        entry.id = found->first;
        entry.spare.erase(found);
        glBindBuffer(target, entry.id);
        return;
    }
    if (entry.spare.size() > kMostSpare) {
        // The oldest goes (the driver keeps it while queued draws read it).
        glDeleteBuffers(1, &entry.spare.front().first);
        entry.spare.erase(entry.spare.begin());
    }
    glGenBuffers(1, &entry.id);
    glBindBuffer(target, entry.id);
    glBufferData(target, GLsizeiptr(size), nullptr, GL_DYNAMIC_DRAW);
    ++frame_.bufferStorage;
}

void GlRenderer::DeleteBuffer(Buffer& entry) {
    glDeleteBuffers(1, &entry.id);
    for (auto& [id, frame] : entry.spare)
        glDeleteBuffers(1, &id);
    entry.spare.clear();
}

void GlRenderer::FenceFrame() {
    // Fences signal in order: the frames up to the last one signalled are done.
    size_t signalled = 0;
    for (; signalled < fences_.size(); ++signalled) {
        const GLenum state = glClientWaitSync(fences_[signalled].first, 0, 0);
        if (state != GL_ALREADY_SIGNALED && state != GL_CONDITION_SATISFIED) break;
        framesDone_ = fences_[signalled].second + 1;
        glDeleteSync(fences_[signalled].first);
    }
    fences_.erase(fences_.begin(), fences_.begin() + std::ptrdiff_t(signalled));
}

void GlRenderer::WriteUnsynchronised(GLenum target, size_t offset, const void* bytes, size_t size) {
    void* to = glMapBufferRange(target, GLintptr(offset), GLsizeiptr(size),
                                GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (to) {
        std::memcpy(to, bytes, size);
        glUnmapBuffer(target);
    } else {
        glBufferSubData(target, GLintptr(offset), GLsizeiptr(size), bytes);
    }
}

bool GlRenderer::BufferCurrent(const HeadlessResource* resource, const HeadlessBufferStorage& storage) const {
    auto found = buffers_.find(resource);
    if (found == buffers_.end() || !found->second.id || found->second.serial != resource->Serial())
        return false;
    const Buffer& entry = found->second;
    if (!(storage.Usage() & D3DUSAGE_DYNAMIC))
        return entry.generation == storage.Generation() || (storage.Locked() && entry.generation != ~0ull);
    return entry.allocated && (storage.Locked() || entry.rewrites == storage.Rewrites());
}
