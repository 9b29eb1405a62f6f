/*
 * Exercises a headless Direct3D 8 device through HeadlessFixture, which supplies `d3d`, `device`,
 * `params` and a `headless` controller. The controller injects device loss, reset failures and
 * cooperative-level errors, and reads back resource counters, state snapshots and the draws and
 * clears recorded per frame. Each test drives only the public D3D8 interfaces and checks return
 * codes, reference counts, lock pointers, pitches and sizes against worked values. Recorded draws
 * stay in FrameDraws until Present, which moves them to LastFrameDraws.
 */
#include "platform/d3d8/D3D8FrameSink.h"
#include "tests/platform/d3d8/headless/HeadlessFixture.h"
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Vertex layout drawn with shader handle 0x1C4: four floats, two DWORDs and two floats make 32
// bytes, so 10 vertices span 320 bytes in the NOOVERWRITE test.
struct OverlayVertex { // FVF 0x1C4
    float x, y, z, rhw;
    DWORD diffuse, specular;
    float u, v;
};

using HeadlessDeviceTest = HeadlessFixture;
using HeadlessDeviceThreadTest = HeadlessFixture;

// Walks the full loss cycle: lost, then resettable, then Reset refused until every default-pool
// resource and outside back-buffer reference is gone, then one injected failure, then success.
TEST_F(HeadlessDeviceTest, LostDeviceCycleAndResetRefusedWhileDefaultResourcesLive) {
    IDirect3DTexture8* managed = nullptr;
    ASSERT_EQ(device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed), D3D_OK);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(managed->LockRect(0, &lr, nullptr, 0), D3D_OK);
    // Fills only the first row, 64 pixels × 4 bytes = 256 bytes, so byte 100 checked after the
    // reset lies inside it.
    std::memset(lr.pBits, 0xAB, 64 * 4);
    managed->UnlockRect(0);
    IDirect3DVertexBuffer8* dynamicVB = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(0x80000, D3DUSAGE_DYNAMIC, 0x1C4, D3DPOOL_DEFAULT, &dynamicVB),
              D3D_OK);
    IDirect3DTexture8* target = nullptr;
    ASSERT_EQ(
        device->CreateTexture(128, 128, 4, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target),
        D3D_OK);
    // The dynamic vertex buffer and the render target count; the managed texture does not.
    EXPECT_EQ(headless->DefaultPoolResourceCount(), 2u);

    headless->LoseDevice();
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    // While the device is lost, Reset reports DEVICELOST even though default-pool resources are
    // still alive.
    EXPECT_EQ(device->Reset(&params), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    headless->MakeResettable();
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

    // Default-pool resources still alive: refused, the device stays not reset.
    EXPECT_EQ(device->Reset(&params), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    dynamicVB->Release();
    // Releasing one of the two default-pool resources is not enough; the render target still
    // blocks the reset.
    EXPECT_EQ(device->Reset(&params), D3DERR_INVALIDCALL);
    target->Release();
    // A back-buffer reference held outside the device blocks it too.
    IDirect3DSurface8* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    EXPECT_EQ(device->Reset(&params), D3DERR_INVALIDCALL);
    back->Release();

    headless->SetResetFails(true);
    EXPECT_TRUE(FAILED(device->Reset(&params)));
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    headless->SetResetFails(false);
    ASSERT_EQ(device->Reset(&params), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    // Only the successful Reset counts; the calls refused while lost, blocked or failing do not
    // raise ResetCount.
    EXPECT_EQ(headless->ResetCount(), 1u);

    // The managed texture survived with its contents.
    ASSERT_EQ(managed->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Byte 100 falls inside the 256 bytes written before the loss.
    EXPECT_EQ(static_cast<BYTE*>(lr.pBits)[100], 0xAB);
    managed->UnlockRect(0);
    // A count of 0 shows the reset neither added nor kept a reference on the managed texture.
    EXPECT_EQ(managed->Release(), 0u);

    // An injected cooperative failure overrides the result TestCooperativeLevel returns once the
    // device is otherwise healthy.
    headless->SetCooperativeFailure(D3DERR_INVALIDDEVICE);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_INVALIDDEVICE);
}

// Reset puts render states back to their defaults and unbinds the vertex shader. The created
// shader handle stays valid until DeleteVertexShader.
TEST_F(HeadlessDeviceTest, ResetRestoresDefaultStateAndKeepsDeclarations) {
    const DWORD decl[] = {D3DVSD_STREAM(0), D3DVSD_REG(D3DVSDE_POSITION, D3DVSDT_FLOAT3), D3DVSD_END()};
    DWORD shader = 0;
    ASSERT_EQ(device->CreateVertexShader(decl, nullptr, &shader, 0), D3D_OK);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetVertexShader(shader);
    ASSERT_EQ(device->Reset(&params), D3D_OK);
    D3D8StateSnapshot state = headless->State();
    // LIGHTING was set FALSE before the reset and reads TRUE after it.
    EXPECT_EQ(state.RenderState(D3DRS_LIGHTING), DWORD(TRUE));
    EXPECT_EQ(state.vertexShader, 0u);
    EXPECT_EQ(device->SetVertexShader(shader), D3D_OK); // declarations survive a reset
    EXPECT_EQ(device->DeleteVertexShader(shader), D3D_OK);
    // After deletion the same handle is refused.
    EXPECT_EQ(device->SetVertexShader(shader), D3DERR_INVALIDCALL);
}

// A dynamic 0x80000-byte (524288) buffer is appended to batch by batch. NOOVERWRITE locks must
// return the same memory so earlier vertices stay intact, and out-of-range locks are refused.
TEST_F(HeadlessDeviceTest, NoOverwriteLocksKeepEarlierBatches) {
    IDirect3DVertexBuffer8* vb = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(0x80000, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0x1C4,
                                         D3DPOOL_DEFAULT, &vb),
              D3D_OK);
    BYTE* first = nullptr;
    // Size 0 locks the whole buffer from the given offset.
    ASSERT_EQ(vb->Lock(0, 0, &first, 0), D3D_OK);
    auto* verts = reinterpret_cast<OverlayVertex*>(first);
    for (int i = 0; i < 10; ++i)
        verts[i].x = float(i);
    ASSERT_EQ(vb->Unlock(), D3D_OK);

    // The next batch starts 10 vertices on; the whole-buffer NOOVERWRITE lock gives the same memory.
    BYTE* second = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &second, D3DLOCK_NOOVERWRITE), D3D_OK);
    EXPECT_EQ(second, first);
    // The next batch starts 10 × 32 = 320 bytes past the base.
    BYTE* batch = second + 10 * sizeof(OverlayVertex);
    EXPECT_EQ(reinterpret_cast<OverlayVertex*>(second)[9].x, 9.0f);
    vb->Unlock();
    BYTE* ranged = nullptr;
    // A ranged lock at offset 320 for 4 × 32 = 128 bytes must point exactly at base + 320.
    ASSERT_EQ(vb->Lock(10 * sizeof(OverlayVertex), 4 * sizeof(OverlayVertex), &ranged, D3DLOCK_NOOVERWRITE),
              D3D_OK);
    EXPECT_EQ(ranged, batch);
    vb->Unlock();

    BYTE* bad = nullptr;
    // 0x80000 − 16 + 32 ends 16 bytes past the buffer.
    EXPECT_EQ(vb->Lock(0x80000 - 16, 32, &bad, 0), D3DERR_INVALIDCALL);
    // An offset one byte past the end is refused even with size 0.
    EXPECT_EQ(vb->Lock(0x80001, 0, &bad, 0), D3DERR_INVALIDCALL);
    // Unlock with no lock outstanding is refused.
    EXPECT_EQ(vb->Unlock(), D3DERR_INVALIDCALL);
    vb->Release();

    IDirect3DVertexBuffer8* managed = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(320, D3DUSAGE_WRITEONLY, 0x112, D3DPOOL_MANAGED, &managed), D3D_OK);
    EXPECT_EQ(managed->Lock(0, 0, &bad, D3DLOCK_NOOVERWRITE), D3DERR_INVALIDCALL); // dynamic buffers only
    managed->Release();
    // DYNAMIC usage combined with the managed pool is refused at creation.
    EXPECT_EQ(device->CreateVertexBuffer(320, D3DUSAGE_DYNAMIC, 0x112, D3DPOOL_MANAGED, &managed),
              D3DERR_INVALIDCALL);
}

// Table-driven check of level count, level size, Size and Pitch for linear and block-compressed
// formats, including the rounding rules.
TEST_F(HeadlessDeviceTest, TextureLevelSizesAndPitches) {
    struct Case {
        D3DFORMAT format;
        UINT width, height, levels;
        UINT expectLevels;
        UINT level;
        UINT levelWidth, levelHeight;
        INT pitch;
        UINT size;
    };
    // Worked rows: 256×64 with levels 0 gives 9 levels (256 down to 1), and level 7 is 2×1 with
    // pitch 2×4 = 8. DXT1 64×64 is 16×16 blocks of 8 bytes, so pitch 128 and size 2048. DXT5 level
    // 1 of 64×32 is 32×16, which is 8×4 blocks of 16 bytes: pitch 128, size 512. A 100×60 texture
    // keeps its size with one level but rounds to 128×64, with 8 levels, for a full chain.
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, 256, 64, 0, 9, 0, 256, 64, 1024, 256 * 64 * 4},
        {D3DFMT_A8R8G8B8, 256, 64, 0, 9, 7, 2, 1, 8, 8},
        {D3DFMT_R5G6B5, 128, 128, 3, 3, 2, 32, 32, 64, 32 * 32 * 2},
        {D3DFMT_A8, 32, 16, 1, 1, 0, 32, 16, 32, 512},
        {D3DFMT_DXT1, 64, 64, 0, 7, 0, 64, 64, 16 * 8, 16 * 16 * 8},
        {D3DFMT_DXT1, 64, 64, 0, 7, 5, 2, 2, 8, 8}, // below 4 x 4 a level is still one block
        {D3DFMT_DXT5, 64, 32, 0, 7, 1, 32, 16, 8 * 16, 8 * 4 * 16},
        {D3DFMT_X1R5G5B5, 100, 60, 1, 1, 0, 100, 60, 200, 100 * 60 * 2}, // conditional non-power-of-two
        {D3DFMT_X8R8G8B8, 100, 60, 0, 8, 0, 128, 64, 512, 128 * 64 * 4}, // mip chains round up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.format << " " << c.width << "x" << c.height << " level " << c.level);
        IDirect3DTexture8* texture = nullptr;
        ASSERT_EQ(device->CreateTexture(c.width, c.height, c.levels, 0, c.format, D3DPOOL_MANAGED, &texture),
                  D3D_OK);
        EXPECT_EQ(texture->GetLevelCount(), c.expectLevels);
        D3DSURFACE_DESC desc;
        ASSERT_EQ(texture->GetLevelDesc(c.level, &desc), D3D_OK);
        EXPECT_EQ(desc.Width, c.levelWidth);
        EXPECT_EQ(desc.Height, c.levelHeight);
        EXPECT_EQ(desc.Size, c.size);
        EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
        D3DLOCKED_RECT lr;
        ASSERT_EQ(texture->LockRect(c.level, &lr, nullptr, 0), D3D_OK);
        EXPECT_EQ(lr.Pitch, c.pitch);
        // A second lock on an already locked level is refused.
        EXPECT_EQ(texture->LockRect(c.level, &lr, nullptr, 0), D3DERR_INVALIDCALL); // already locked
        EXPECT_EQ(texture->UnlockRect(c.level), D3D_OK);
        // Unlocking a level twice is refused.
        EXPECT_EQ(texture->UnlockRect(c.level), D3DERR_INVALIDCALL);
        texture->Release();
    }
}

// Sub-rectangle locks must return a pointer offset into the level. Compressed formats need
// 4-pixel-aligned rects. Pool and usage decide what can be locked, and cube levels follow the same
// size rules.
TEST_F(HeadlessDeviceTest, LockRectRulesAndCubeLevels) {
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    D3DLOCKED_RECT whole, part;
    ASSERT_EQ(texture->LockRect(0, &whole, nullptr, 0), D3D_OK);
    texture->UnlockRect(0);
    RECT r{3, 5, 10, 9};
    ASSERT_EQ(texture->LockRect(0, &part, &r, 0), D3D_OK);
    // Pitch is 64 × 4 = 256, so rect (3,5) starts at 5 × 256 + 3 × 4 = 1292 bytes in.
    EXPECT_EQ(static_cast<BYTE*>(part.pBits), static_cast<BYTE*>(whole.pBits) + 5 * 256 + 3 * 4);
    texture->UnlockRect(0);
    // Right edge 65 passes the 64-pixel width.
    RECT outside{0, 0, 65, 1};
    EXPECT_EQ(texture->LockRect(0, &part, &outside, 0), D3DERR_INVALIDCALL);
    texture->Release();

    IDirect3DTexture8* dxt = nullptr;
    ASSERT_EQ(device->CreateTexture(64, 64, 1, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, &dxt), D3D_OK);
    ASSERT_EQ(dxt->LockRect(0, &whole, nullptr, 0), D3D_OK);
    dxt->UnlockRect(0);
    RECT aligned{8, 4, 16, 12}, misaligned{2, 0, 8, 4};
    ASSERT_EQ(dxt->LockRect(0, &part, &aligned, 0), D3D_OK);
    // A DXT5 row of 16 blocks × 16 bytes is 256 bytes. Rect (8,4) is block row 1, block column 2,
    // so 256 + 32 bytes in.
    EXPECT_EQ(static_cast<BYTE*>(part.pBits), static_cast<BYTE*>(whole.pBits) + 1 * 256 + 2 * 16);
    dxt->UnlockRect(0);
    // Left edge 2 is not on a 4-pixel block boundary.
    EXPECT_EQ(dxt->LockRect(0, &part, &misaligned, 0), D3DERR_INVALIDCALL);
    dxt->Release();

    // Default-pool textures lock only when dynamic; render targets never.
    IDirect3DTexture8* video = nullptr;
    ASSERT_EQ(device->CreateTexture(320, 240, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &video),
              D3D_OK);
    EXPECT_EQ(video->LockRect(0, &whole, nullptr, 0), D3D_OK);
    video->UnlockRect(0);
    video->Release();
    IDirect3DTexture8* rt = nullptr;
    ASSERT_EQ(
        device->CreateTexture(128, 128, 4, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rt),
        D3D_OK);
    EXPECT_EQ(rt->LockRect(0, &whole, nullptr, 0), D3DERR_INVALIDCALL);
    rt->Release();
    // A render target in the managed pool is refused at creation.
    EXPECT_EQ(
        device->CreateTexture(128, 128, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &rt),
        D3DERR_INVALIDCALL);

    IDirect3DCubeTexture8* cube = nullptr;
    // A 64-pixel cube with 5 levels has sides 64, 32, 16, 8 and 4, so level 4 is 4 wide with pitch
    // 4 × 4 = 16.
    ASSERT_EQ(device->CreateCubeTexture(64, 5, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube), D3D_OK);
    EXPECT_EQ(cube->GetLevelCount(), 5u);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(cube->GetLevelDesc(4, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 4u);
    ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACE_NEGATIVE_Z, 4, &whole, nullptr, 0), D3D_OK);
    EXPECT_EQ(whole.Pitch, 16);
    cube->UnlockRect(D3DCUBEMAP_FACE_NEGATIVE_Z, 4);
    cube->Release();
}

// Checks COM reference counts across the D3D object, textures and their levels, bindings, the back
// buffer, render-target redirection, and a resource outliving its device.
TEST_F(HeadlessDeviceTest, ReferenceCounts) {
    EXPECT_EQ(d3d->AddRef(), 3u); // ours, the device's, this one
    EXPECT_EQ(d3d->Release(), 2u);

    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(16, 16, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    IDirect3DSurface8* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(1, &level), D3D_OK);
    EXPECT_EQ(texture->AddRef(), 3u); // a level shares its texture's count
    EXPECT_EQ(texture->Release(), 2u);
    EXPECT_EQ(device->SetTexture(0, texture), D3D_OK);
    // Before SetTexture the texture count was 2 (the texture pointer and `level`); the binding
    // made it 3, and releasing `level` leaves 2.
    EXPECT_EQ(level->Release(), 2u); // the binding holds one
    EXPECT_EQ(device->SetTexture(0, nullptr), D3D_OK);
    // The texture is still alive because the test's own pointer holds it.
    EXPECT_EQ(headless->LiveResourceCount(), 1u);
    EXPECT_EQ(texture->Release(), 0u);
    EXPECT_EQ(headless->LiveResourceCount(), 0u);

    IDirect3DSurface8* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    IDirect3DSurface8* target = nullptr;
    ASSERT_EQ(device->GetRenderTarget(&target), D3D_OK);
    EXPECT_EQ(target, back);
    EXPECT_EQ(target->Release(), 3u); // device, binding, `back`
    // The device and the render-target binding still hold the back buffer.
    EXPECT_EQ(back->Release(), 2u);

    // Save, redirect and restore the target and depth buffer as the water bump does.
    IDirect3DTexture8* rt = nullptr;
    ASSERT_EQ(
        device->CreateTexture(128, 128, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rt),
        D3D_OK);
    IDirect3DSurface8 *savedTarget = nullptr, *savedDepth = nullptr, *rtLevel = nullptr;
    device->GetRenderTarget(&savedTarget);
    device->GetDepthStencilSurface(&savedDepth);
    rt->GetSurfaceLevel(0, &rtLevel);
    // A null depth surface leaves no depth buffer bound, and the viewport is resized to the
    // 128-pixel target.
    EXPECT_EQ(device->SetRenderTarget(rtLevel, nullptr), D3D_OK);
    D3DVIEWPORT8 vp;
    device->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 128u);
    // A non-null starting value lets the test see that the call writes null when it returns
    // NOTFOUND.
    IDirect3DSurface8* none = reinterpret_cast<IDirect3DSurface8*>(1);
    EXPECT_EQ(device->GetDepthStencilSurface(&none), D3DERR_NOTFOUND);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(device->SetRenderTarget(savedTarget, savedDepth), D3D_OK);
    savedTarget->Release();
    savedDepth->Release();
    rtLevel->Release();
    // Restoring the saved target dropped the device's binding on the texture level, so once
    // `rtLevel` is released the texture reaches 0.
    EXPECT_EQ(rt->Release(), 0u);
    EXPECT_EQ(headless->DefaultPoolResourceCount(), 0u);

    // A resource released after its device is still safe to use and free.
    IDirect3DVertexBuffer8* late = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(64, 0, 0x42, D3DPOOL_MANAGED, &late), D3D_OK);
    // A count of 0 means this was the last reference; `device` is nulled so nothing later touches
    // the freed device.
    EXPECT_EQ(device->Release(), 0u);
    device = nullptr;
    BYTE* bytes = nullptr;
    // Locking and releasing still succeed after the device has gone.
    EXPECT_EQ(late->Lock(0, 0, &bytes, 0), D3D_OK);
    late->Unlock();
    EXPECT_EQ(late->Release(), 0u);
}

// Four loader threads each create and fill 40 textures and create, fill and release 40 vertex
// buffers, while a drawer thread loops scenes and Present. Afterwards each texture must hold its
// own thread's fill byte.
TEST_F(HeadlessDeviceThreadTest, LoaderThreadsCreateAndFillWhileMainThreadDraws) {
    constexpr int kThreads = 4, kPerThread = 40;
    std::vector<std::vector<IDirect3DTexture8*>> made(kThreads);
    std::atomic<int> failures{0};
    std::atomic<bool> done{false};
    std::vector<std::thread> loaders;
    for (int t = 0; t < kThreads; ++t)
        loaders.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                IDirect3DTexture8* texture = nullptr;
                IDirect3DVertexBuffer8* vb = nullptr;
                D3DLOCKED_RECT lr;
                BYTE* bytes = nullptr;
                // Levels 0 builds a full chain; only level 0 is filled and checked.
                if (device->CreateTexture(32, 32, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture) !=
                        D3D_OK ||
                    texture->LockRect(0, &lr, nullptr, 0) != D3D_OK) {
                    ++failures;
                    continue;
                }
                // Fill bytes 1, 17, 33 and 49 are distinct per thread, so a texture filled by the
                // wrong thread would show.
                std::memset(lr.pBits, t * 16 + 1, 32 * 32 * 4);
                texture->UnlockRect(0);
                made[t].push_back(texture);
                if (device->CreateVertexBuffer(1024, D3DUSAGE_WRITEONLY, 0x112, D3DPOOL_MANAGED, &vb) !=
                        D3D_OK ||
                    vb->Lock(0, 0, &bytes, 0) != D3D_OK) {
                    ++failures;
                    continue;
                }
                std::memset(bytes, 0, 1024);
                vb->Unlock();
                vb->Release();
            }
        });
    // Draw results are not checked; this thread only has to run concurrently with the loaders.
    std::thread drawer([&] {
        OverlayVertex quad[4] = {};
        while (!done.load(std::memory_order_acquire)) {
            device->BeginScene();
            device->SetVertexShader(0x1C4);
            device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(OverlayVertex));
            device->EndScene();
            device->Present(nullptr, nullptr, nullptr, nullptr);
        }
    });
    for (auto& loader : loaders)
        loader.join();
    // The release store pairs with the drawer's acquire load, so the drawer exits only after every
    // loader has joined.
    done.store(true, std::memory_order_release);
    drawer.join();

    EXPECT_EQ(failures.load(), 0);
    // Only the 160 textures remain, because every vertex buffer was released inside the loop.
    EXPECT_EQ(headless->LiveResourceCount(), size_t(kThreads * kPerThread));
    for (int t = 0; t < kThreads; ++t)
        for (IDirect3DTexture8* texture : made[t]) {
            D3DLOCKED_RECT lr;
            ASSERT_EQ(texture->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
            // 32 × 32 × 4 = 4096 bytes, so 4095 is the last byte of level 0.
            EXPECT_EQ(static_cast<BYTE*>(lr.pBits)[4095], BYTE(t * 16 + 1));
            texture->UnlockRect(0);
            EXPECT_EQ(texture->Release(), 0u);
        }
    EXPECT_EQ(headless->LiveResourceCount(), 0u);
}

// Vertex layout drawn with shader handle 0x1D2: six floats put diffuse at byte 24, which the
// layout check below expects, and the whole vertex is 40 bytes.
struct SceneryVertex { // FVF 0x1D2
    float x, y, z, nx, ny, nz;
    DWORD diffuse, specular;
    float u, v;
};

// Builds an indexed draw with a base vertex and a full set of states, then checks that only valid
// draws inside a scene are recorded. Each record carries the expanded vertices and a snapshot of
// the state at draw time.
TEST_F(HeadlessDeviceTest, DrawRecordsVerticesAndFullState) {
    IDirect3DVertexBuffer8* vb = nullptr;
    IDirect3DIndexBuffer8* ib = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(8 * sizeof(SceneryVertex), D3DUSAGE_WRITEONLY, 0x1D2,
                                         D3DPOOL_MANAGED, &vb),
              D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(6 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib),
              D3D_OK);
    BYTE* bytes = nullptr;
    vb->Lock(0, 0, &bytes, 0);
    auto* verts = reinterpret_cast<SceneryVertex*>(bytes);
    for (int i = 0; i < 8; ++i)
        verts[i] = {float(i), 0, 0, 0, 1, 0, 0xFF000000u | DWORD(i), 0, 0, 0};
    vb->Unlock();
    ib->Lock(0, 0, &bytes, 0);
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(bytes, indices, sizeof indices);
    ib->Unlock();
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &texture), D3D_OK);

    D3DMATRIX world{};
    world._11 = world._22 = world._33 = world._44 = 2.0f;
    world._41 = 5.0f;
    D3DMATERIAL8 material{};
    material.Diffuse = {0.5f, 0.25f, 1.0f, 1.0f};
    D3DLIGHT8 sun{};
    sun.Type = D3DLIGHT_DIRECTIONAL;
    sun.Direction = {0.0f, -1.0f, 0.0f};
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGCOLOR, 0x00808080);
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
    device->SetTexture(0, texture);
    device->SetMaterial(&material);
    device->SetLight(0, &sun);
    device->LightEnable(0, TRUE);
    device->LightEnable(3, TRUE); // never set: the default light
    device->SetVertexShader(0x1D2);
    device->SetStreamSource(0, vb, sizeof(SceneryVertex));
    device->SetIndices(ib, 4); // base vertex: index 0 is vertex 4

    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2),
              D3DERR_INVALIDCALL); // outside a scene
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // Two triangles from index 0 use 6 indices, exactly the 12-byte index buffer.
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    // Start index 1 + 6 indices = 7, one past the 6 stored.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 1, 2),
              D3DERR_INVALIDCALL); // past the indices
    device->SetIndices(ib, 6);     // vertices 6..9: past the buffer
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3DERR_INVALIDCALL);

    // Only the one successful indexed draw was recorded; the refused calls add nothing.
    auto draws = headless->FrameDraws();
    ASSERT_EQ(draws.size(), 1u);
    const D3D8DrawRecord& d = draws[0];
    EXPECT_EQ(d.call, D3D8DrawRecord::Call::IndexedPrimitive);
    EXPECT_EQ(d.type, D3DPT_TRIANGLELIST);
    // The record holds the 6 expanded index references, not the 4 distinct vertices.
    EXPECT_EQ(d.vertexCount, 6u);
    EXPECT_EQ(d.stride, sizeof(SceneryVertex));
    EXPECT_EQ(d.layout.diffuse, 24);
    // Indices {0,1,2,2,1,3} plus base vertex 4 give vertices 4, 5, 6, 6, 5, 7, whose x values
    // equal those numbers.
    const float expectX[6] = {4, 5, 6, 6, 5, 7};
    for (UINT i = 0; i < 6; ++i) {
        SceneryVertex v;
        std::memcpy(&v, d.Vertex(i), sizeof v);
        EXPECT_EQ(v.x, expectX[i]);
    }
    EXPECT_EQ(d.state.transforms[D3DTS_WORLD]._41, 5.0f);
    EXPECT_EQ(d.state.RenderState(D3DRS_FOGENABLE), DWORD(TRUE));
    EXPECT_EQ(d.state.RenderState(D3DRS_FOGCOLOR), 0x00808080u);
    EXPECT_EQ(d.state.RenderState(D3DRS_ZENABLE), DWORD(D3DZB_TRUE)); // default with a depth buffer
    EXPECT_EQ(d.state.StageState(0, D3DTSS_COLOROP), DWORD(D3DTOP_MODULATE2X));
    EXPECT_EQ(d.state.StageState(1, D3DTSS_TEXCOORDINDEX), D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
    EXPECT_EQ(d.state.textures[0], texture);
    EXPECT_EQ(d.state.material.Diffuse.g, 0.25f);
    // Enabled lights 0 and 3 appear in index order.
    ASSERT_EQ(d.state.lights.size(), 2u);
    EXPECT_TRUE(d.state.lights[0].enabled);
    EXPECT_EQ(d.state.lights[0].light.Direction.y, -1.0f);
    EXPECT_EQ(d.state.lights[1].index, 3u);
    EXPECT_EQ(d.state.vertexShader, 0x1D2u);
    EXPECT_EQ(d.state.viewport.Width, 640u);

    // A draw from user memory unbinds stream 0; a frame's records move on at Present.
    OverlayVertex quad[4] = {};
    quad[2].diffuse = 0xFF00FF00;
    device->SetVertexShader(0x1C4);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(OverlayVertex)), D3D_OK);
    device->SetVertexShader(0x1D2);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
    device->EndScene();
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // Present moved this frame's two draws (indexed and UP) out of FrameDraws.
    EXPECT_TRUE(headless->FrameDraws().empty());
    draws = headless->LastFrameDraws();
    ASSERT_EQ(draws.size(), 2u);
    // The 0x1C4 layout is recorded as pre-transformed.
    EXPECT_TRUE(draws[1].layout.transformed);
    EXPECT_EQ(draws[1].vertexCount, 4u);
    OverlayVertex third;
    std::memcpy(&third, draws[1].Vertex(2), sizeof third);
    EXPECT_EQ(third.diffuse, 0xFF00FF00u);

    // A lost device drops its draws.
    headless->LoseDevice();
    device->BeginScene();
    // Draws still report success while lost but are not recorded.
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(OverlayVertex)), D3D_OK);
    device->EndScene();
    EXPECT_TRUE(headless->FrameDraws().empty());

    // Bindings are cleared before the releases so that no binding keeps the resources referenced.
    device->SetTexture(0, nullptr);
    device->SetStreamSource(0, nullptr, 0);
    device->SetIndices(nullptr, 0);
    texture->Release();
    vb->Release();
    ib->Release();
}

// Clear writes only inside the viewport, records the clear, and refuses viewports past the target
// and depth values outside 0 to 1.
TEST_F(HeadlessDeviceTest, ClearFillsTargetInsideViewportAndChecksBuffers) {
    // X 10, Y 20, width 100 and height 50 cover pixels 10..109 across and 20..69 down; the checks
    // below test both corners and one pixel past each.
    D3DVIEWPORT8 vp{10, 20, 100, 50, 0.0f, 1.0f};
    ASSERT_EQ(device->SetViewport(&vp), D3D_OK);
    ASSERT_EQ(
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF123456, 1.0f, 0),
        D3D_OK);
    IDirect3DSurface8* back = nullptr;
    device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(back->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    auto pixel = [&](int x, int y) {
        DWORD v;
        // Pixels are 4 bytes, so the offset is y × Pitch + x × 4.
        std::memcpy(&v, static_cast<BYTE*>(lr.pBits) + y * lr.Pitch + x * 4, 4);
        return v;
    };
    EXPECT_EQ(pixel(10, 20), 0xFF123456u);
    EXPECT_EQ(pixel(109, 69), 0xFF123456u);
    EXPECT_EQ(pixel(9, 20), 0u);
    EXPECT_EQ(pixel(110, 69), 0u);
    back->UnlockRect();
    back->Release();
    auto clears = headless->FrameClears();
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0].color, 0xFF123456u);

    D3DVIEWPORT8 tooWide{600, 0, 100, 10, 0.0f, 1.0f};
    // 600 + 100 = 700 passes the 640-pixel width of the default viewport.
    EXPECT_EQ(device->SetViewport(&tooWide), D3DERR_INVALIDCALL);
    // Z 1.5 lies outside the allowed 0 to 1 range.
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.5f, 0), D3DERR_INVALIDCALL);
}

// Restricts the supported depth formats to D32 and D16, starts the device with D32, and leaves
// only power-of-two texture caps.
class HeadlessD16DeviceTest : public HeadlessFixture {
    void Configure(HeadlessD3D8Config& config, D3DPRESENT_PARAMETERS& p) override {
        config.depthFormats = {D3DFMT_D32, D3DFMT_D16};
        p.AutoDepthStencilFormat = D3DFMT_D32;
        config.hal.caps.TextureCaps = D3DPTEXTURECAPS_POW2;
    }
};

TEST_F(HeadlessD16DeviceTest, DepthFormatsAndPowerOfTwoCaps) {
    // D24S8 is not in the configured depth-format list.
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL,
                                     D3DRTYPE_SURFACE, D3DFMT_D24S8),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL,
                                     D3DRTYPE_SURFACE, D3DFMT_D32),
              D3D_OK);
    EXPECT_EQ(d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_D32),
              D3D_OK);
    // A reset asking for D24S8 is refused (the device then waits for a good one); stencil clears need D24S8.
    D3DPRESENT_PARAMETERS p = params;
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    EXPECT_EQ(device->Reset(&p), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    p.AutoDepthStencilFormat = D3DFMT_D32;
    ASSERT_EQ(device->Reset(&p), D3D_OK);
    // D32 has no stencil bits, so a stencil clear is refused while a depth clear succeeds.
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);

    // Without conditional non-power-of-two support sizes round up.
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(
        device->CreateTexture(320, 240, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture),
        D3D_OK);
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    // 320 rounds up to 512 and 240 to 256.
    EXPECT_EQ(desc.Width, 512u);
    EXPECT_EQ(desc.Height, 256u);
    texture->Release();
    IDirect3DCubeTexture8* cube = nullptr;
    // Under these caps a cube texture gets a single level: an explicit 5 is refused, and 0 (full
    // chain) yields 1.
    EXPECT_EQ(device->CreateCubeTexture(64, 5, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube),
              D3DERR_INVALIDCALL);
    ASSERT_EQ(device->CreateCubeTexture(64, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube), D3D_OK);
    EXPECT_EQ(cube->GetLevelCount(), 1u);
    cube->Release();
}

} // namespace
