/*
 * Declares the two texture classes, each owning its level surfaces through unique_ptr so the
 * surfaces live exactly as long as the texture; Level and FaceLevel let the rest of the backend
 * reach the concrete surfaces.
 */
#pragma once
// Textures and cube textures of the headless backend: each level (of each face) is a surface in memory.
#include "platform/d3d8/headless/HeadlessSurface.h"
#include <memory>
#include <vector>

class HeadlessTexture final : public ComObject<IDirect3DTexture8>, public HeadlessResource {
public:
    HeadlessTexture(std::shared_ptr<HeadlessDeviceCore> core, UINT width, UINT height, UINT levels,
                    DWORD usage, D3DFORMAT format, D3DPOOL pool);

    DWORD GetLevelCount() override { return DWORD(levels_.size()); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    // A borrowed pointer with no AddRef, or null when out of range.
    HeadlessSurface* Level(UINT level) { return level < levels_.size() ? levels_[level].get() : nullptr; }

private:
    std::vector<std::unique_ptr<HeadlessSurface>> levels_;
};

class HeadlessCubeTexture final : public ComObject<IDirect3DCubeTexture8>, public HeadlessResource {
public:
    HeadlessCubeTexture(std::shared_ptr<HeadlessDeviceCore> core, UINT edge, UINT levels, DWORD usage,
                        D3DFORMAT format, D3DPOOL pool);

    // Stored separately because surfaces_ holds six surfaces per level.
    DWORD GetLevelCount() override { return levelCount_; }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect,
                     DWORD flags) override;
    HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override;

    // Borrowed pointer, null for a face above 5 or a level out of range.
    HeadlessSurface* FaceLevel(DWORD face, UINT level);

private:
    UINT levelCount_ = 0;
    std::vector<std::unique_ptr<HeadlessSurface>> surfaces_; // face-major: face * levels + level
};

// Whether a texture of this pool and usage can be locked, as Direct3D 8 allows.
constexpr bool HeadlessTextureLockable(D3DPOOL pool, DWORD usage) {
    // Render targets are never lockable. A managed texture is lockable; in the default pool only a
    // dynamic texture is.
    return (usage & D3DUSAGE_RENDERTARGET) == 0 &&
           (pool != D3DPOOL_DEFAULT || (usage & D3DUSAGE_DYNAMIC) != 0);
}
