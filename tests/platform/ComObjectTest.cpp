/*
 * Checks ComObject's reference counting and QueryInterface through a small test class, then checks
 * that the headless graphics objects answer only IID_IUnknown. Counted lists two interface IDs,
 * and the third ID below is listed by no object. Its OnFinalRelease counts the call and deletes
 * the object, so the test can see exactly when the count reaches zero.
 */
#include "platform/ComObject.h"
#include "platform/d3d8/D3DX8.h"
#include "tests/platform/d3d8/headless/HeadlessFixture.h"

#include <gtest/gtest.h>

namespace {

// Three distinct interface IDs; only the first two are given to Counted's ComObject base.
inline constexpr IID IID_ITestFirst = {0x11111111, 0x1111, 0x1111, {1, 1, 1, 1, 1, 1, 1, 1}};
inline constexpr IID IID_ITestSecond = {0x22222222, 0x2222, 0x2222, {2, 2, 2, 2, 2, 2, 2, 2}};
inline constexpr IID IID_ITestOther = {0x33333333, 0x3333, 0x3333, {3, 3, 3, 3, 3, 3, 3, 3}};

struct ITest : IUnknown {};

class Counted final : public ComObject<ITest, IID_ITestFirst, IID_ITestSecond> {
public:
    explicit Counted(int* finalReleases) : finalReleases_(finalReleases) {}
    // Reads the count without changing it, unlike AddRef and Release.
    ULONG Refs() const { return RefCount(); }

private:
    // Runs when Release brings the count to 0. The object deletes itself here, so it must not be
    // used after its last Release.
    void OnFinalRelease() override {
        ++*finalReleases_;
        delete this;
    }
    int* finalReleases_;
};

TEST(ComObject, CountsReferencesAndAnswersItsInterfaceIds) {
    int finalReleases = 0;
    auto* object = new Counted(&finalReleases);
    EXPECT_EQ(object->Refs(), 1u);

    struct Case {
        const IID* iid;
        HRESULT result;
    };
    const Case cases[] = {{&IID_IUnknown, S_OK},
                          {&IID_ITestFirst, S_OK},
                          {&IID_ITestSecond, S_OK},
                          {&IID_ITestOther, E_NOINTERFACE}};
    for (const Case& c : cases) {
        void* out = &finalReleases; // must be overwritten either way
        EXPECT_EQ(object->QueryInterface(*c.iid, &out), c.result);
        if (c.result == S_OK) {
            // A successful query adds one reference; it is released again so each case starts at
            // 1.
            EXPECT_EQ(out, static_cast<ITest*>(object));
            EXPECT_EQ(object->Refs(), 2u);
            EXPECT_EQ(static_cast<ITest*>(out)->Release(), 1u);
        } else {
            EXPECT_EQ(out, nullptr);
            EXPECT_EQ(object->Refs(), 1u);
        }
    }
    // A null out pointer is refused with E_INVALIDARG.
    EXPECT_EQ(object->QueryInterface(IID_IUnknown, nullptr), E_INVALIDARG);

    EXPECT_EQ(object->AddRef(), 2u);
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_EQ(finalReleases, 0);
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_EQ(finalReleases, 1);
}

using ComObjectDeviceTest = HeadlessFixture;

// Every graphics object answers IID_IUnknown with itself and nothing else; a texture level counts
// through its texture.
TEST_F(ComObjectDeviceTest, GraphicsObjectsAnswerUnknownOnly) {
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 8, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    IDirect3DVertexBuffer8* vertices = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(64, 0, D3DFVF_XYZ, D3DPOOL_MANAGED, &vertices), D3D_OK);
    int gdiFont = 0;
    ID3DXFont* font = nullptr;
    ASSERT_EQ(D3DXCreateFont(device, &gdiFont, &font), D3D_OK);
    IDirect3DSurface8* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(1, &level), D3D_OK);

    // d3d and device come from HeadlessFixture. The Release after each query drops only the
    // reference that the query added.
    IUnknown* objects[] = {d3d, device, texture, vertices, font, level};
    for (IUnknown* object : objects) {
        void* out = nullptr;
        ASSERT_EQ(object->QueryInterface(IID_IUnknown, &out), S_OK);
        EXPECT_EQ(out, object);
        object->Release();
        EXPECT_EQ(object->QueryInterface(IID_ITestOther, &out), E_NOINTERFACE);
        EXPECT_EQ(out, nullptr);
    }

    EXPECT_EQ(level->AddRef(), 3u); // the texture's own, the level's, this one
    // Releasing the texture leaves 2, because the level counts through it.
    EXPECT_EQ(texture->Release(), 2u);
    EXPECT_EQ(level->Release(), 1u);
    // This last Release, made through the level, brings the shared count to 0.
    EXPECT_EQ(level->Release(), 0u);
    EXPECT_EQ(vertices->Release(), 0u);
    EXPECT_EQ(font->Release(), 0u);
}

} // namespace
