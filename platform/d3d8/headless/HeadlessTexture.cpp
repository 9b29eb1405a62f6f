/*
 * Builds a texture as a list of owned level surfaces and a cube texture as six faces of levels.
 * Each level is created with the texture as its container, so reference counting on a level goes
 * to the texture. Every method maps a level, and for cubes a face, to a surface and forwards to
 * it; an out-of-range index gives INVALIDCALL. Lockability is decided once from pool and usage and
 * given to each level.
 */
#include "platform/d3d8/headless/HeadlessTexture.h"
#include "platform/d3d8/D3D8FormatInfo.h"

HeadlessTexture::HeadlessTexture(std::shared_ptr<HeadlessDeviceCore> core, UINT width, UINT height,
                                 UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : HeadlessResource(std::move(core), D3DRTYPE_TEXTURE, pool, usage) {
    bool lockable = HeadlessTextureLockable(pool, usage);
    // The level count is used as given, so zero levels makes no surfaces and GetLevelCount reports
    // 0; each level's size comes from D3D8LevelDimension.
    for (UINT i = 0; i < levels; ++i)
        levels_.push_back(std::make_unique<HeadlessSurface>(this, D3D8LevelDimension(width, i),
                                                            D3D8LevelDimension(height, i), format, usage,
                                                            pool, lockable));
}

HRESULT HeadlessTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    HeadlessSurface* surface = Level(level);
    return surface ? surface->GetDesc(desc) : D3DERR_INVALIDCALL;
}

HRESULT HeadlessTexture::GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) {
    if (!surface) return D3DERR_INVALIDCALL;
    HeadlessSurface* found = Level(level);
    if (!found) return D3DERR_INVALIDCALL;
    // The AddRef goes to the texture, so the caller's reference keeps the whole texture alive
    // until it is released.
    found->AddRef();
    *surface = found;
    return D3D_OK;
}

HRESULT HeadlessTexture::LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) {
    HeadlessSurface* surface = Level(level);
    return surface ? surface->LockRect(lockedRect, rect, flags) : D3DERR_INVALIDCALL;
}

HRESULT HeadlessTexture::UnlockRect(UINT level) {
    HeadlessSurface* surface = Level(level);
    return surface ? surface->UnlockRect() : D3DERR_INVALIDCALL;
}

HeadlessCubeTexture::HeadlessCubeTexture(std::shared_ptr<HeadlessDeviceCore> core, UINT edge, UINT levels,
                                         DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : HeadlessResource(std::move(core), D3DRTYPE_CUBETEXTURE, pool, usage), levelCount_(levels) {
    bool lockable = HeadlessTextureLockable(pool, usage);
    // Built face-major, which is the order FaceLevel indexes.
    for (DWORD face = 0; face < 6; ++face)
        for (UINT i = 0; i < levels; ++i) {
            UINT size = D3D8LevelDimension(edge, i);
            surfaces_.push_back(
                std::make_unique<HeadlessSurface>(this, size, size, format, usage, pool, lockable));
        }
}

HeadlessSurface* HeadlessCubeTexture::FaceLevel(DWORD face, UINT level) {
    if (face >= 6 || level >= levelCount_) return nullptr;
    // With levelCount_ 3, face 2 level 1 is at index 2 * 3 + 1 = 7.
    return surfaces_[size_t(face) * levelCount_ + level].get();
}

HRESULT HeadlessCubeTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    // All faces share the same sizes, so face 0 describes the level.
    HeadlessSurface* surface = FaceLevel(0, level);
    return surface ? surface->GetDesc(desc) : D3DERR_INVALIDCALL;
}

HRESULT HeadlessCubeTexture::LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* lockedRect,
                                      const RECT* rect, DWORD flags) {
    // Face values above 5 are refused by FaceLevel.
    HeadlessSurface* surface = FaceLevel(face, level);
    return surface ? surface->LockRect(lockedRect, rect, flags) : D3DERR_INVALIDCALL;
}

HRESULT HeadlessCubeTexture::UnlockRect(D3DCUBEMAP_FACES face, UINT level) {
    HeadlessSurface* surface = FaceLevel(face, level);
    return surface ? surface->UnlockRect() : D3DERR_INVALIDCALL;
}
