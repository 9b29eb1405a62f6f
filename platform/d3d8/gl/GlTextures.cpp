// The OpenGL renderer's textures: one GL texture per device texture, its levels uploaded again when their
// contents changed; render targets get storage only.
#include "platform/d3d8/gl/GlRenderer.h"
#include "platform/d3d8/gl/GlRendererParts.h"
#include "platform/d3d8/gl/GlTextureUpload.h"
#include "platform/d3d8/headless/HeadlessSurface.h"
#include "platform/d3d8/headless/HeadlessTexture.h"

// Only headless 2D and cube textures are handled, and anything else yields null. The entry is
// found through GlCacheEntry with the resource's serial. An entry whose id is 0 is new: it gets
// its target and render-target flag from the resource and a fresh GL name. lastUsed is stamped
// with the frame, and Upload runs on every call to bring changed levels up to date.
GlRenderer::Texture* GlRenderer::TextureOf(IDirect3DBaseTexture8* texture) {
    auto* plain = dynamic_cast<HeadlessTexture*>(texture);
    auto* cube = plain ? nullptr : dynamic_cast<HeadlessCubeTexture*>(texture);
    if (!plain && !cube) return nullptr;
    HeadlessResource* resource = plain ? static_cast<HeadlessResource*>(plain) : cube;
    Texture& entry = GlCacheEntry(textures_, texture, resource->Serial(), glDeleteTextures);
    entry.lastUsed = frameNumber_;
    if (!entry.id) {
        entry.serial = resource->Serial();
        entry.target = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
        entry.renderTarget = (resource->Usage() & D3DUSAGE_RENDERTARGET) != 0;
        glGenTextures(1, &entry.id);
    }
    Upload(entry, texture);
    return &entry;
}

// Uploads each face and level whose surface generation differs from the one recorded, or allocates
// storage for render targets on the first call.
void GlRenderer::Upload(Texture& entry, IDirect3DBaseTexture8* texture) {
    auto* plain = dynamic_cast<HeadlessTexture*>(texture);
    auto* cube = dynamic_cast<HeadlessCubeTexture*>(texture);
    const UINT levels = texture->GetLevelCount();
    const UINT faces = cube ? 6 : 1;
    auto surfaceAt = [&](UINT face, UINT level) -> HeadlessSurface* {
        return plain ? plain->Level(level) : cube->FaceLevel(face, level);
    };
    // Empty generations means never uploaded; each slot starts at ~0 to mark its level as not yet
    // uploaded.
    bool fresh = entry.generations.empty();
    if (fresh) entry.generations.assign(size_t(levels) * faces, ~0ull);
    // Render targets are allocated once; after that their contents belong to the GPU, so later
    // calls return here.
    if (!fresh && entry.renderTarget) return;
    bool bound = false;
    // Binding happens lazily, so nothing is bound when no level changed; unit 0's record is set to
    // ~0u so the renderer no longer takes unit 0 to hold its earlier texture.
    auto bind = [&] {
        if (bound) return;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(entry.target, entry.id);
        boundTextures_[0] = ~0u;
        bound = true;
    };
    for (UINT face = 0; face < faces; ++face) {
        for (UINT level = 0; level < levels; ++level) {
            HeadlessSurface* s = surfaceAt(face, level);
            if (!s) continue;
            // Cube faces follow GL's order from POSITIVE_X onward.
            GLenum target = cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
            // Slots are face-major: with 3 levels, face 2 level 1 is slot 7.
            uint64_t& seen = entry.generations[size_t(face) * levels + level];
            const D3DSURFACE_DESC& d = s->Desc();
            if (entry.renderTarget) {
                // Drawn by the GPU only: storage without contents.
                bind();
                GlFormat f = GlFormatOf(d.Format);
                // Storage is RGBA8 only for A8R8G8B8 and RGB8 for every other format, allocated
                // with no data.
                const GLint internal = d.Format == D3DFMT_A8R8G8B8 ? GL_RGBA8 : GL_RGB8;
                glTexImage2D(target, GLint(level), internal, GLsizei(d.Width), GLsizei(d.Height), 0, GL_BGRA,
                             GL_UNSIGNED_BYTE, nullptr);
                if (f.known) glTexParameteriv(entry.target, GL_TEXTURE_SWIZZLE_RGBA, f.swizzle);
                seen = 0;
                continue;
            }
            uint64_t generation = s->Generation();
            // A locked level keeps its last upload until it is unlocked, so contents still being
            // written are never sent.
            if (generation == seen || s->Locked()) continue;
            bind();
            GlUploadLevel(target, GLint(level), d.Format, d.Width, d.Height, s->Bits(), s->ByteSize());
            seen = generation;
        }
    }
    // The level range is set once, so a chain of 4 levels uses levels 0 to 3 and counts as
    // complete; the swizzle comes from level 0's format.
    if (fresh) {
        bind();
        glTexParameteri(entry.target, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(entry.target, GL_TEXTURE_MAX_LEVEL, GLint(levels) - 1);
        D3DSURFACE_DESC desc{};
        if (plain)
            plain->GetLevelDesc(0, &desc);
        else
            cube->GetLevelDesc(0, &desc);
        GlFormat f = GlFormatOf(desc.Format);
        if (f.known && !entry.renderTarget)
            glTexParameteriv(entry.target, GL_TEXTURE_SWIZZLE_RGBA, f.swizzle);
    }
}

// True only when TextureOf would upload nothing: an entry with a GL name and the same serial, plus
// either a render target or every unlocked level's generation matching. Unlike TextureOf, it
// creates nothing.
bool GlRenderer::TextureCurrent(IDirect3DBaseTexture8* texture) const {
    auto found = textures_.find(texture);
    if (found == textures_.end() || !found->second.id) return false;
    const Texture& entry = found->second;
    auto* plain = dynamic_cast<HeadlessTexture*>(texture);
    auto* cube = plain ? nullptr : dynamic_cast<HeadlessCubeTexture*>(texture);
    const HeadlessResource* resource = plain ? static_cast<HeadlessResource*>(plain) : cube;
    if (!resource || entry.serial != resource->Serial()) return false;
    if (entry.renderTarget) return true;
    const UINT levels = texture->GetLevelCount(), faces = cube ? 6 : 1;
    // A slot count that differs from levels times faces means the recorded generations cannot
    // describe this texture.
    if (entry.generations.size() != size_t(levels) * faces) return false;
    for (UINT face = 0; face < faces; ++face)
        for (UINT level = 0; level < levels; ++level) {
            const HeadlessSurface* s = plain ? plain->Level(level) : cube->FaceLevel(face, level);
            // As Upload: a locked level keeps what was uploaded.
            if (s && s->Generation() != entry.generations[size_t(face) * levels + level] && !s->Locked())
                return false;
        }
    return true;
}
