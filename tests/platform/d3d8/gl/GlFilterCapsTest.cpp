// The OpenGL device's texture filtering caps and the clamping of samplers to them: no anisotropic
// filtering on a software rasteriser unless asked for, and the configured limit on top.
#include "platform/d3d8/D3D8Backend.h"
#include "platform/d3d8/gl/GlFilterCaps.h"
#include "tests/platform/d3d8/gl/GlFixture.h"

#include <algorithm>
#include <epoxy/gl.h>

namespace {

// The pair of cap bits that advertise anisotropic minification and magnification.
constexpr DWORD kAnisotropicCaps = D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MAGFANISOTROPIC;

// Traced from the table: software renderers get 1 under Auto but the driver's 16 under On, Off
// always gives 1, a driver maximum of 32 is capped at 16, and without the extension even On gives
// 1.
TEST(GlFilterCaps, SoftwareRasterisersOfferNoAnisotropyUnlessAsked) {
    struct Case {
        const char* renderer;
        bool extension;
        float glMax;
        AnisotropyRequest request;
        DWORD maxAnisotropy;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true, 16, AnisotropyRequest::Auto, 1},
        {"softpipe", true, 16, AnisotropyRequest::Auto, 1},
        {"Mesa swrast", true, 16, AnisotropyRequest::Auto, 1},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true, 16, AnisotropyRequest::On, 16},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", true, 16, AnisotropyRequest::Auto, 16},
        {"AMD Radeon RX 580 (radeonsi, polaris10)", true, 16, AnisotropyRequest::Off, 1},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", true, 32, AnisotropyRequest::Auto, 16},
        {"Some GPU without the extension", false, 1, AnisotropyRequest::On, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renderer);
        const GlFilterCaps caps = ChooseGlFilterCaps(c.renderer, c.extension, c.glMax, c.request);
        EXPECT_EQ(caps.maxAnisotropy, c.maxAnisotropy);
        // The anisotropic cap bits are set exactly when more than 1x is offered.
        EXPECT_EQ(caps.textureFilterCaps & kAnisotropicCaps, c.maxAnisotropy > 1 ? kAnisotropicCaps : 0u);
        // Linear filtering is offered in every case.
        EXPECT_TRUE(caps.textureFilterCaps & D3DPTFILTERCAPS_MINFLINEAR);
        EXPECT_TRUE(caps.textureFilterCaps & D3DPTFILTERCAPS_MAGFLINEAR);
    }
}

TEST(GlFilterCaps, SamplersAreClampedToTheCapsAndTheLimit) {
    const GlFilterCaps none{D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MAGFLINEAR, 1};
    const GlFilterCaps sixteen{none.textureFilterCaps | kAnisotropicCaps, 16};
    // ~0u as the limit places no configured bound on anisotropy.
    constexpr DWORD A = D3DTEXF_ANISOTROPIC, L = D3DTEXF_LINEAR, unbounded = ~0u;
    struct Case {
        DWORD mag, min, asked;
        GlFilterCaps caps;
        DWORD limit, effective;
    } cases[] = {
        {A, A, 2, sixteen, unbounded, 2}, {A, A, 64, sixteen, unbounded, 16}, {A, A, 2, none, unbounded, 1},
        {L, A, 8, sixteen, 4, 4},         {A, L, 8, sixteen, 0, 1},           {A, A, 8, sixteen, 1, 1},
        {L, L, 8, sixteen, unbounded, 1}, {A, A, 0, sixteen, unbounded, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EffectiveMaxAnisotropy(c.mag, c.min, c.asked, c.caps, c.limit), c.effective)
            << c.mag << " " << c.min << " " << c.asked << " limit " << c.limit;
}

// A device made with DRAVO_ANISOTROPY as given (unset when null).
class GlFilterDeviceTest : public GlFixture {
protected:
    // Left empty, so each test calls Open, which sets the variable before the fixture builds its
    // device.
    void SetUp() override {}
    void Open(const char* request) {
        if (request)
            setenv("DRAVO_ANISOTROPY", request, 1);
        else
            unsetenv("DRAVO_ANISOTROPY");
        GlFixture::SetUp();
        // The variable is removed again after the device is built, so later devices are made
        // without it.
        unsetenv("DRAVO_ANISOTROPY");
    }
    // The maximum anisotropy of the sampler the last draw used on stage 0.
    float SamplerAnisotropy() {
        glActiveTexture(GL_TEXTURE0);
        GLint sampler = 0;
        // Reads the sampler bound to texture unit 0, which the last draw left in place.
        glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
        GLfloat value = 0;
        glGetSamplerParameterfv(GLuint(sampler), GL_TEXTURE_MAX_ANISOTROPY_EXT, &value);
        return value;
    }
    // A filter of the sampler the last draw used on stage 0.
    GLint SamplerFilter(GLenum which) {
        glActiveTexture(GL_TEXTURE0);
        GLint sampler = 0, value = 0;
        glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
        glGetSamplerParameteriv(GLuint(sampler), which, &value);
        return value;
    }
    // A textured quad asking for anisotropic filtering of `asked`.
    void DrawAnisotropic(DWORD asked) {
        IDirect3DTexture8* tex = SolidTexture(0xFF808080);
        device->SetTexture(0, tex);
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_ANISOTROPIC);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_ANISOTROPIC);
        device->SetTextureStageState(0, D3DTSS_MAXANISOTROPY, asked);
        Quad(0, 0, 64, 64, 0xFFFFFFFF);
        // The texture is unbound before it is released, so the device holds no stale pointer to
        // it.
        device->SetTexture(0, nullptr);
        tex->Release();
    }
};

TEST_F(GlFilterDeviceTest, CapsFollowTheDriverAndSamplersStayWithinThem) {
    Open(nullptr);
    // Without either extension, no anisotropy can be read back from a sampler, so the test cannot
    // run.
    if (!epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") &&
        !epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))
        GTEST_SKIP() << "the driver has no anisotropic filtering";
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const bool software = IsSoftwareGlRenderer(renderer);
    GLfloat glMax = 1;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &glMax);
    D3DCAPS8 caps{}, adapterCaps{};
    ASSERT_EQ(device->GetDeviceCaps(&caps), D3D_OK);
    ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &adapterCaps), D3D_OK);
    // Hardware renderers report the driver's maximum capped at 16; software ones report 1 under
    // Auto.
    EXPECT_EQ(caps.MaxAnisotropy, software ? 1u : DWORD(std::min(glMax, 16.0f))) << renderer;
    EXPECT_EQ(caps.TextureFilterCaps & kAnisotropicCaps, software ? 0u : kAnisotropicCaps) << renderer;
    // The device's caps and the adapter's caps must agree.
    EXPECT_EQ(adapterCaps.MaxAnisotropy, caps.MaxAnisotropy);
    EXPECT_EQ(adapterCaps.TextureFilterCaps, caps.TextureFilterCaps);
    DrawAnisotropic(2);
    EXPECT_EQ(SamplerAnisotropy(), software ? 1.0f : 2.0f) << renderer;
    // Anisotropic filters clamped to 1 filter linearly, as Direct3D's do.
    EXPECT_EQ(SamplerFilter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(SamplerFilter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
}

TEST_F(GlFilterDeviceTest, ForcedAnisotropyIsBoundedByTheConfiguredLimit) {
    Open("on");
    D3DCAPS8 caps{};
    ASSERT_EQ(device->GetDeviceCaps(&caps), D3D_OK);
    // Forcing anisotropy on still cannot give more than the driver offers, and these cases need
    // 8x.
    if (caps.MaxAnisotropy < 8) GTEST_SKIP() << "the driver offers no 8x anisotropic filtering";
    EXPECT_EQ(caps.TextureFilterCaps & kAnisotropicCaps, kAnisotropicCaps);
    struct Case {
        DWORD limit;
        float effective;
    } cases[] = {{~0u, 8.0f}, {4, 4.0f}, {1, 1.0f}, {0, 1.0f}, {16, 8.0f}};
    for (const Case& c : cases) {
        D3D8SetAnisotropyLimit(device, c.limit);
        DrawAnisotropic(8);
        EXPECT_EQ(SamplerAnisotropy(), c.effective) << "limit " << c.limit;
    }
    // Forced off on the same driver: no anisotropic filtering at all.
    device->Release();
    device = nullptr;
    // A new Direct3D object and device are built; the variable is set only around MakeDevice, so
    // the setting is read while the device is created.
    d3d->Release();
    d3d = OpenGlDirect3DCreate8(D3D_SDK_VERSION);
    setenv("DRAVO_ANISOTROPY", "off", 1);
    ASSERT_EQ(MakeDevice(TRUE, kSize, kSize, D3DFMT_X8R8G8B8), D3D_OK);
    unsetenv("DRAVO_ANISOTROPY");
    ASSERT_EQ(device->GetDeviceCaps(&caps), D3D_OK);
    EXPECT_EQ(caps.MaxAnisotropy, 1u);
    EXPECT_EQ(caps.TextureFilterCaps & kAnisotropicCaps, 0u);
    DrawAnisotropic(8);
    EXPECT_EQ(SamplerAnisotropy(), 1.0f);
}

} // namespace
