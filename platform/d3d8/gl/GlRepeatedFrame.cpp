#include "platform/d3d8/gl/GlRepeatedFrame.h"
#include "platform/d3d8/headless/HeadlessBuffer.h"
#include "platform/d3d8/headless/HeadlessSurface.h"
#include "platform/d3d8/headless/HeadlessTexture.h"

#include <algorithm>
#include <string_view>
#include <type_traits>

namespace {

class Signature {
public:
    void Bytes(const void* data, size_t size) {
        Mix(std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(data), size)));
    }
    template <class T> void Value(const T& value) { Bytes(&value, sizeof(T)); }
    void Mix(uint64_t v) { value_ = (value_ ^ v) * 0x100000001B3ull + (value_ >> 29); }
    uint64_t Result() const { return value_; }

    void Layout(const D3D8VertexLayout& l) {
        const int parts[] = {int(l.stride), l.position, l.transformed ? 1 : 0, l.normal, l.diffuse,
                             l.specular,    l.texSets};
        Value(parts);
        Value(l.texOffset);
        Value(l.texDimension);
    }
    void Surface(IDirect3DSurface8* surface) {
        Mix(reinterpret_cast<uintptr_t>(surface));
        if (const HeadlessSurface* s = AsHeadlessSurface(surface)) Mix(s->Serial());
    }
    template <class Kind> void Buffer(IUnknown* unknown) {
        Mix(reinterpret_cast<uintptr_t>(unknown));
        if (const auto* b = dynamic_cast<const Kind*>(unknown)) {
            Mix(b->Serial());
            Mix(b->Storage().Generation());
            Mix(b->Storage().Rewrites());
        }
    }
    void Texture(IDirect3DBaseTexture8* texture) {
        Mix(reinterpret_cast<uintptr_t>(texture));
        if (auto* plain = dynamic_cast<HeadlessTexture*>(texture)) {
            Mix(plain->Serial());
            for (UINT i = 0; i < plain->GetLevelCount(); ++i)
                if (const HeadlessSurface* s = plain->Level(i)) Mix(s->Generation());
        } else if (auto* cube = dynamic_cast<HeadlessCubeTexture*>(texture)) {
            Mix(cube->Serial());
            for (DWORD f = 0; f < 6; ++f)
                for (UINT i = 0; i < cube->GetLevelCount(); ++i)
                    if (const HeadlessSurface* s = cube->FaceLevel(f, i)) Mix(s->Generation());
        }
    }
    void State(const D3D8StateSnapshot& st) {
        Value(st.transforms);
        Value(st.viewport);
        Value(st.renderStates);
        Value(st.stageStates);
        Value(st.material);
        for (const D3D8LightSlot& slot : st.lights) {
            Mix(slot.index);
            Mix(slot.enabled ? 1 : 0);
            Value(slot.light);
        }
        Mix(st.vertexShader);
        Mix(st.pixelShader);
        for (IDirect3DBaseTexture8* t : st.textures)
            Texture(t);
        Surface(st.renderTarget);
        Surface(st.depthStencil);
    }

private:
    uint64_t value_ = 0xCBF29CE484222325ull;
};

// Every resource a record reads.
template <class F> void EachResource(const GlRepeatedFrame::Record& record, F&& use) {
    if (const auto* clear = std::get_if<D3D8ClearRecord>(&record)) {
        use(clear->renderTarget);
        use(clear->depthStencil);
    } else if (const auto* draw = std::get_if<D3D8DrawRecord>(&record)) {
        use(draw->vertexBuffer);
        use(draw->indexBuffer);
        for (IDirect3DBaseTexture8* t : draw->state.textures)
            use(t);
        use(draw->state.renderTarget);
        use(draw->state.depthStencil);
    }
}

} // namespace

uint64_t RecordSignature(const D3D8ClearRecord& clear) {
    Signature sig;
    sig.Mix(1);
    sig.Bytes(clear.rects.data(), clear.rects.size() * sizeof(D3DRECT));
    sig.Mix(clear.flags);
    sig.Mix(clear.color);
    sig.Value(clear.z);
    sig.Mix(clear.stencil);
    sig.Value(clear.viewport);
    sig.Surface(clear.renderTarget);
    sig.Surface(clear.depthStencil);
    return sig.Result();
}

uint64_t RecordSignature(const D3D8DrawRecord& draw) {
    Signature sig;
    sig.Mix(2);
    const UINT counts[] = {UINT(draw.call), UINT(draw.type),  draw.primitiveCount, draw.vertexCount,
                           draw.stride,     draw.firstVertex, draw.startIndex,     draw.baseVertex};
    sig.Value(counts);
    sig.Layout(draw.layout);
    sig.Bytes(draw.vertices.data(), draw.vertices.size());
    sig.Buffer<HeadlessVertexBuffer>(draw.vertexBuffer);
    sig.Buffer<HeadlessIndexBuffer>(draw.indexBuffer);
    sig.State(draw.state);
    return sig.Result();
}

uint64_t RecordSignature(const D3D8TextRecord& text) {
    Signature sig;
    sig.Mix(3);
    sig.Bytes(text.text.data(), text.text.size());
    sig.Value(text.rect);
    sig.Mix(text.format);
    sig.Mix(text.color);
    return sig.Result();
}

// Whether the record starts its target's picture afresh: a clear of all its colour.
bool WholeClear(const D3D8ClearRecord& clear) {
    const HeadlessSurface* target = AsHeadlessSurface(clear.renderTarget);
    if (!target || !(clear.flags & D3DCLEAR_TARGET) || !clear.rects.empty()) return false;
    const D3DVIEWPORT8& vp = clear.viewport;
    return vp.X == 0 && vp.Y == 0 && vp.Width >= target->Desc().Width && vp.Height >= target->Desc().Height;
}
bool WholeClear(const D3D8DrawRecord&) {
    return false;
}

IDirect3DSurface8* TargetOf(const D3D8ClearRecord& clear) {
    return clear.renderTarget;
}
IDirect3DSurface8* TargetOf(const D3D8DrawRecord& draw) {
    return draw.state.renderTarget;
}

template <class R> bool GlRepeatedFrame::Hold(const R& record) {
    if (!enabled_ || unsigned_) return false;
    const uint64_t signature = RecordSignature(record);
    const size_t at = current_.size();
    current_.push_back(signature);
    if (!holding_) return false;
    // A picture drawn over what a target held from an earlier frame is not the same when drawn again.
    bool fresh = true;
    if constexpr (!std::is_same_v<R, D3D8TextRecord>) {
        IDirect3DSurface8* target = TargetOf(record);
        if (std::find(targets_.begin(), targets_.end(), target) == targets_.end()) {
            targets_.push_back(target);
            fresh = WholeClear(record);
        }
    }
    if (!fresh || forget_ || repeats_ + 1 >= kRefreshFrames || at >= shown_.size() ||
        shown_[at] != signature) {
        holding_ = false;
        return false;
    }
    held_.emplace_back(record);
    EachResource(held_.back(), [&](IUnknown* resource) {
        if (!resource) return;
        resource->AddRef();
        references_.push_back(resource);
    });
    return true;
}

template bool GlRepeatedFrame::Hold(const D3D8ClearRecord&);
template bool GlRepeatedFrame::Hold(const D3D8DrawRecord&);
template bool GlRepeatedFrame::Hold(const D3D8TextRecord&);

std::vector<GlRepeatedFrame::Record> GlRepeatedFrame::Take() {
    holding_ = false;
    // The references stay until the frame ends: the caller draws the records now.
    std::vector<Record> held = std::move(held_);
    held_.clear();
    return held;
}

bool GlRepeatedFrame::EndFrame() {
    const bool repeated = Repeats();
    Drop();
    if (repeated) {
        ++repeats_;
    } else {
        repeats_ = 0;
        shown_.swap(current_);
    }
    current_.clear();
    targets_.clear();
    holding_ = true;
    // A frame not signed wholly is no picture to compare the next one with.
    forget_ = !enabled_ || unsigned_;
    unsigned_ = false;
    return repeated;
}

void GlRepeatedFrame::SetEnabled(bool enabled) {
    enabled_ = enabled;
    forget_ = true;
}

void GlRepeatedFrame::Drop() {
    held_.clear();
    for (IUnknown* resource : references_)
        resource->Release();
    references_.clear();
}

void GlRepeatedFrame::Reset() {
    Drop();
    current_.clear();
    shown_.clear();
    targets_.clear();
    holding_ = true;
    forget_ = true;
    unsigned_ = false;
    repeats_ = 0;
}
