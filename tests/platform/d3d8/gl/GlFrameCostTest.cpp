// Pixel tests of what makes the OpenGL renderer's frames cheaper: draws joined into one GL call, frames
// that repeat the last one shown dropped, the storage of dynamic buffers taken again. Each draws the same
// pictures as the renderer that does none of it.
#include "platform/d3d8/D3D8Backend.h"
#include "platform/d3d8/headless/HeadlessDevice.h"
#include "tests/platform/d3d8/gl/GlFixture.h"

#include <vector>

namespace {

class GlFrameCostTest : public GlFixture {
protected:
    GlRenderer& Renderer() { return AsGlDevice(device)->Renderer(); }
    // Every pixel of the back buffer, row by row.
    std::vector<D3DCOLOR> Picture() {
        std::vector<D3DCOLOR> pixels;
        IDirect3DSurface8* back = nullptr;
        EXPECT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
        D3DLOCKED_RECT locked{};
        if (back && back->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
            for (UINT y = 0; y < kSize; ++y) {
                const auto* row = reinterpret_cast<const D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) +
                                                                    size_t(y) * locked.Pitch);
                pixels.insert(pixels.end(), row, row + kSize);
            }
            back->UnlockRect();
        }
        if (back) back->Release();
        return pixels;
    }
    void Present() {
        device->EndScene();
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        device->BeginScene();
    }
    // A 16 x 16 screen quad at (x, y), as four vertices.
    static void PutQuad(ScreenVertex* v, float x, float y, D3DCOLOR colour) {
        v[0] = {x, y, 0.5f, 1, colour, 0, 0};
        v[1] = {x + 16, y, 0.5f, 1, colour, 1, 0};
        v[2] = {x + 16, y + 16, 0.5f, 1, colour, 1, 1};
        v[3] = {x, y + 16, 0.5f, 1, colour, 0, 1};
    }
    IDirect3DVertexBuffer8* VertexBuffer(UINT quads, DWORD usage = D3DUSAGE_WRITEONLY,
                                         D3DPOOL pool = D3DPOOL_MANAGED) {
        IDirect3DVertexBuffer8* vb = nullptr;
        EXPECT_EQ(device->CreateVertexBuffer(quads * 4 * sizeof(ScreenVertex), usage, kScreenFvf, pool, &vb),
                  D3D_OK);
        return vb;
    }
    // Writes quads at the given places into vb from its first vertex on.
    void Fill(IDirect3DVertexBuffer8* vb, std::initializer_list<std::tuple<float, float, D3DCOLOR>> quads,
              DWORD flags = 0) {
        BYTE* data = nullptr;
        ASSERT_EQ(vb->Lock(0, 0, &data, flags), D3D_OK);
        auto* v = reinterpret_cast<ScreenVertex*>(data);
        for (auto [x, y, colour] : quads) {
            PutQuad(v, x, y, colour);
            v += 4;
        }
        vb->Unlock();
    }
    void Recolour(IDirect3DTexture8* texture, D3DCOLOR colour) {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (UINT i = 0; i < 16; ++i)
            static_cast<D3DCOLOR*>(locked.pBits)[i] = colour;
        texture->UnlockRect(0);
    }
};

// One scene drawn with and without joining: the same picture, in fewer GL calls. Draws that differ only in
// the vertices they read join; a texture or a static buffer rewritten between two draws keeps them apart,
// so that the first still shows what it read.
TEST_F(GlFrameCostTest, JoinedDrawsDrawTheSamePicture) {
    IDirect3DVertexBuffer8* row = VertexBuffer(4);
    Fill(row, {{0, 0, 0xFFFF0000}, {16, 0, 0xFF00FF00}, {32, 0, 0xFF0000FF}, {48, 0, 0xFFFFFF00}});
    IDirect3DVertexBuffer8* textured = VertexBuffer(2);
    Fill(textured, {{0, 16, 0xFFFFFFFF}, {16, 16, 0xFFFFFFFF}});
    IDirect3DVertexBuffer8* rewritten = VertexBuffer(1);
    IDirect3DIndexBuffer8* ib = nullptr;
    ASSERT_EQ(device->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib), D3D_OK);
    const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    BYTE* data = nullptr;
    ASSERT_EQ(ib->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, indices, sizeof indices);
    ib->Unlock();
    IDirect3DTexture8* texture = SolidTexture(0xFFFF0000);

    auto scene = [&] {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        device->SetVertexShader(kScreenFvf);
        device->SetTexture(0, nullptr);
        device->SetStreamSource(0, row, sizeof(ScreenVertex));
        for (UINT quad = 0; quad < 4; ++quad) {
            device->SetIndices(ib, quad * 4);
            ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
        }
        device->SetTexture(0, texture);
        device->SetStreamSource(0, textured, sizeof(ScreenVertex));
        Recolour(texture, 0xFFFF0000);
        ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2), D3D_OK);
        Recolour(texture, 0xFF00FF00);
        ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, 4, 2), D3D_OK);
        device->SetTexture(0, nullptr);
        device->SetStreamSource(0, rewritten, sizeof(ScreenVertex));
        Fill(rewritten, {{0, 32, 0xFF0000FF}});
        ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2), D3D_OK);
        Fill(rewritten, {{16, 32, 0xFFFFFF00}});
        ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2), D3D_OK);
    };
    struct Run {
        bool join;
        uint64_t glDraws;
    } runs[] = {{false, 8}, {true, 5}};
    std::vector<D3DCOLOR> pictures[2];
    for (int r = 0; r < 2; ++r) {
        Renderer().SetJoinsDraws(runs[r].join);
        scene();
        pictures[r] = Picture();
        Present();
        const GlRenderer::Stats stats = Renderer().LastFrameStats();
        EXPECT_EQ(stats.deviceDraws, 8u);
        EXPECT_EQ(stats.draws, runs[r].glDraws) << "joined: " << runs[r].join;
    }
    EXPECT_TRUE(pictures[0] == pictures[1]);
    const std::vector<D3DCOLOR>& p = pictures[1];
    auto at = [&](UINT x, UINT y) { return p[y * kSize + x]; };
    for (auto [x, y, colour] : {std::tuple{8u, 8u, 0xFF0000u},
                                {56u, 8u, 0xFFFF00u},
                                {8u, 24u, 0xFF0000u},
                                {24u, 24u, 0x00FF00u},
                                {8u, 40u, 0x0000FFu},
                                {24u, 40u, 0xFFFF00u}})
        EXPECT_TRUE(NearColour(at(x, y), colour, 0)) << x << ", " << y;

    device->SetTexture(0, nullptr);
    device->SetStreamSource(0, nullptr, 0);
    device->SetIndices(nullptr, 0);
    for (IUnknown* resource : std::initializer_list<IUnknown*>{row, textured, rewritten, ib, texture})
        resource->Release();
}

// Draws that differ only in their world transform join where the driver lets a shader tell the draws of a
// multi-draw call apart: each still lands where its own transform puts it.
TEST_F(GlFrameCostTest, DrawsOfOtherWorldTransformsJoin) {
    struct ColourVertex {
        float x, y, z;
        D3DCOLOR diffuse;
    };
    constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
    const ColourVertex quad[4] = {{0, 0, 0.5f, 0xFF00FFFF},
                                  {0.25f, 0, 0.5f, 0xFF00FFFF},
                                  {0.25f, 0.25f, 0.5f, 0xFF00FFFF},
                                  {0, 0.25f, 0.5f, 0xFF00FFFF}};
    IDirect3DVertexBuffer8* vb = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(sizeof quad, D3DUSAGE_WRITEONLY, kFvf, D3DPOOL_MANAGED, &vb),
              D3D_OK);
    BYTE* data = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, quad, sizeof quad);
    vb->Unlock();
    D3DMATRIX identity{};
    for (int i = 0; i < 4; ++i)
        identity.m[i][i] = 1;
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetTransform(D3DTS_PROJECTION, &identity);
    device->SetVertexShader(kFvf);
    device->SetStreamSource(0, vb, sizeof(ColourVertex));
    constexpr UINT kDraws = 8;
    std::vector<D3DCOLOR> pictures[2];
    uint64_t glDraws[2] = {};
    for (int joined = 0; joined < 2; ++joined) {
        Renderer().SetJoinsDraws(joined == 1);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        for (UINT i = 0; i < kDraws; ++i) {
            D3DMATRIX world = identity;
            world.m[3][0] = -1.0f + 0.25f * float(i); // along a diagonal
            world.m[3][1] = -1.0f + 0.25f * float(i);
            device->SetTransform(D3DTS_WORLD, &world);
            ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2), D3D_OK);
        }
        pictures[joined] = Picture();
        Present();
        glDraws[joined] = Renderer().LastFrameStats().draws;
    }
    EXPECT_EQ(glDraws[0], kDraws);
    EXPECT_EQ(glDraws[1], Renderer().JoinsOtherWorlds() ? 1u : kDraws);
    EXPECT_TRUE(pictures[0] == pictures[1]);
    // Eight squares of 8 x 8 pixels on the diagonal.
    size_t lit = 0;
    for (D3DCOLOR c : pictures[1])
        lit += (c & 0xFFFFFF) == 0x00FFFF ? 1 : 0;
    EXPECT_EQ(lit, kDraws * 64);
    EXPECT_TRUE(NearColour(Pixel(4, 59), 0x00FFFF, 0));
    EXPECT_TRUE(NearColour(Pixel(60, 3), 0x00FFFF, 0));
    device->SetStreamSource(0, nullptr, 0);
    vb->Release();
}

// A frame whose every clear and draw repeats the last frame shown is neither drawn nor shown again; the
// back buffer keeps its picture. Whatever changes (vertices, texture contents, a screenshot taken in the
// middle) draws the frame; so does a frame that draws over the last picture without clearing it first.
TEST_F(GlFrameCostTest, FramesThatRepeatTheLastAreNotDrawnAgain) {
    IDirect3DTexture8* texture = SolidTexture(0xFFFF0000);
    auto frame = [&](D3DCOLOR colour, bool clear = true) {
        if (clear) device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        device->SetTexture(0, nullptr);
        Quad(0, 0, 32, 32, colour);
        device->SetTexture(0, texture);
        Quad(32, 32, 64, 64, 0xFFFFFFFF);
    };
    auto repeated = [&] { return Renderer().LastFrameStats().repeated == 1; };
    Present(); // the fixture's first clear
    frame(0xFFFF0000);
    Present();
    EXPECT_FALSE(repeated());
    frame(0xFFFF0000);
    Present();
    EXPECT_TRUE(repeated());
    EXPECT_EQ(Renderer().LastFrameStats().draws, 0u);
    EXPECT_TRUE(NearColour(Pixel(8, 8), 0xFF0000, 0));

    frame(0xFF00FF00); // other vertices
    Present();
    EXPECT_FALSE(repeated());
    EXPECT_TRUE(NearColour(Pixel(8, 8), 0x00FF00, 0));
    Recolour(texture, 0xFF0000FF); // other texture contents
    frame(0xFF00FF00);
    Present();
    EXPECT_FALSE(repeated());
    EXPECT_TRUE(NearColour(Pixel(40, 40), 0x0000FF, 0));
    frame(0xFF00FF00);
    EXPECT_TRUE(NearColour(Pixel(8, 8), 0x00FF00, 0)); // read back halfway: the held draws are drawn
    Present();
    EXPECT_FALSE(repeated());

    // Drawn over the last picture: blending adds up, frame after frame.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    Present();
    for (int i = 0; i < 2; ++i) {
        frame(0xFF202020, false);
        Present();
        EXPECT_FALSE(repeated()) << i;
    }
    EXPECT_TRUE(NearColour(Pixel(8, 8), 0x404040, 1));
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);

    // A window whose contents the desktop lost gets the picture again soon; and the renderer can be told
    // to draw every frame.
    frame(0xFFFF0000);
    Present();
    int drawn = 0;
    for (uint32_t i = 0; i < GlRepeatedFrame::kRefreshFrames; ++i) {
        frame(0xFFFF0000);
        Present();
        drawn += repeated() ? 0 : 1;
    }
    EXPECT_EQ(drawn, 1);
    Renderer().SetDropsRepeatedFrames(false);
    frame(0xFFFF0000);
    Present();
    EXPECT_FALSE(repeated());
    device->SetTexture(0, nullptr);
    texture->Release();
}

// A frame the game says cannot repeat (a running race) is drawn without being compared, even where it
// happens to repeat the last one, and held records of it are drawn when the word comes; the frame after it
// has no signed picture to compare with and is drawn too, and the one after that is dropped again.
TEST_F(GlFrameCostTest, FramesThatCannotRepeatAreDrawnWithoutComparing) {
    auto frame = [&](D3DCOLOR colour) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        device->SetTexture(0, nullptr);
        Quad(0, 0, 32, 32, colour);
        Quad(32, 32, 64, 64, 0xFF0000FF);
    };
    auto repeated = [&] { return Renderer().LastFrameStats().repeated == 1; };
    Present(); // the fixture's first clear
    frame(0xFFFF0000);
    Present();
    frame(0xFFFF0000);
    Present();
    ASSERT_TRUE(repeated());

    struct Case {
        bool saidFirst; // the word comes before the frame's records, or after two of them were held
    };
    for (const Case c : {Case{true}, Case{false}}) {
        if (c.saidFirst) D3D8FrameWillNotRepeat(device);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        device->SetTexture(0, nullptr);
        Quad(0, 0, 32, 32, 0xFFFF0000);
        if (!c.saidFirst) D3D8FrameWillNotRepeat(device);
        Quad(32, 32, 64, 64, 0xFF0000FF);
        Present();
        EXPECT_FALSE(repeated()) << c.saidFirst;
        EXPECT_GT(Renderer().LastFrameStats().deviceDraws, 0u) << c.saidFirst;
        EXPECT_TRUE(NearColour(Pixel(8, 8), 0xFF0000, 0)) << c.saidFirst;
        EXPECT_TRUE(NearColour(Pixel(40, 40), 0x0000FF, 0)) << c.saidFirst;
        frame(0xFFFF0000);
        Present();
        EXPECT_FALSE(repeated()) << c.saidFirst;
        frame(0xFFFF0000);
        Present();
        EXPECT_TRUE(repeated()) << c.saidFirst;
        EXPECT_TRUE(NearColour(Pixel(8, 8), 0xFF0000, 0)) << c.saidFirst;
    }
}

// Records held while a frame repeated the last one are drawn as they were made: a clear of a render target
// clears that target's depth surface, though the back buffer's is bound by the time it is drawn.
TEST_F(GlFrameCostTest, HeldClearsKeepTheirDepthSurface) {
    IDirect3DTexture8* target = nullptr;
    ASSERT_EQ(
        device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target),
        D3D_OK);
    IDirect3DSurface8 *level = nullptr, *targetDepth = nullptr, *back = nullptr, *backDepth = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(0, &level), D3D_OK);
    ASSERT_EQ(device->CreateDepthStencilSurface(16, 16, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, &targetDepth),
              D3D_OK);
    device->GetRenderTarget(&back);
    device->GetDepthStencilSurface(&backDepth);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    auto frame = [&](D3DCOLOR colour) {
        device->SetRenderTarget(level, targetDepth);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 0.0f, 0);
        device->SetRenderTarget(back, backDepth);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        Quad(0, 0, 32, 32, colour); // depth 0.5 against the back buffer's depth of 1
        Present();
    };
    device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    Present();
    frame(0xFFFF0000);
    frame(0xFF00FF00); // the clears were held, then drawn when the quad differed
    EXPECT_TRUE(NearColour(Pixel(8, 8), 0x00FF00, 0));
    EXPECT_TRUE(NearColour(Pixel(48, 48), 0x000000, 0)); // the back buffer's held clear was drawn too
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    for (IUnknown* resource : std::initializer_list<IUnknown*>{level, targetDepth, back, backDepth, target})
        resource->Release();
}

// A dynamic buffer rewritten every frame takes storage the GPU has finished with instead of new storage
// each time, and each frame still draws its own vertices; a second rewrite in one frame leaves the first
// draw its vertices.
TEST_F(GlFrameCostTest, DynamicBufferStorageIsTakenAgain) {
    IDirect3DVertexBuffer8* vb = VertexBuffer(1, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, D3DPOOL_DEFAULT);
    device->SetVertexShader(kScreenFvf);
    device->SetStreamSource(0, vb, sizeof(ScreenVertex));
    constexpr int kFrames = 12;
    uint64_t storage = 0;
    for (int i = 0; i < kFrames; ++i) {
        const D3DCOLOR first = 0xFF000000u | uint32_t(i * 20), second = 0xFF000000u | uint32_t(i * 20) << 8;
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        Fill(vb, {{0, 0, first}}, 0);
        ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2), D3D_OK);
        Fill(vb, {{16, 0, second}}, 0);
        ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2), D3D_OK);
        EXPECT_TRUE(NearColour(Pixel(8, 8), first, 0)) << i;
        EXPECT_TRUE(NearColour(Pixel(24, 8), second, 0)) << i;
        Present();
        storage += Renderer().LastFrameStats().bufferStorage;
    }
    // Two rewrites a frame need a few storages while frames are in flight, not one per rewrite.
    EXPECT_LE(storage, 6u);
    device->SetStreamSource(0, nullptr, 0);
    vb->Release();
}

} // namespace
