/*
 * Tests the viewer against the headless Direct3D 8 device: which display modes and depth formats
 * Init keeps and selects, what Init builds and Shutdown clears, texture format checks, screenshot
 * timing, the present switch and the draws and texts a frame records. Fixtures shape the headless
 * adapter through Configure, or by setting makeDevice, before the viewer initialises. Draw tests
 * read back what the headless device recorded rather than pixels.
 */
#include "QUIMCommon/NVQ/ObjectLog.h"
#include "player/DX8Font.h"
#include "tests/player/ViewerFixture.h"
#include "tests/support/TempDir.h"
#include "tools/formats/TgaFile.h"

#include <filesystem>

namespace {

using D3DViewerTest = ViewerFixture;

// Ten modes with two below 640 x 400 (640 x 399, 639 x 480) and 640 x 480 R5G6B5 listed at both 60
// and 75 Hz.
class D3DViewerModesTest : public ViewerFixture {
protected:
    void Configure(HeadlessD3D8Config& config, D3DPRESENT_PARAMETERS&) override {
        config.adapters[0].modes = {{800, 600, 60, D3DFMT_R5G6B5},   {640, 480, 60, D3DFMT_X8R8G8B8},
                                    {640, 400, 60, D3DFMT_R5G6B5},   {640, 399, 60, D3DFMT_R5G6B5},
                                    {639, 480, 60, D3DFMT_R5G6B5},   {640, 480, 75, D3DFMT_R5G6B5},
                                    {640, 480, 60, D3DFMT_R5G6B5},   {1024, 768, 60, D3DFMT_X8R8G8B8},
                                    {640, 480, 60, D3DFMT_X1R5G5B5}, {800, 600, 60, D3DFMT_X8R8G8B8}};
    }
};

// Format numbers are D3DFORMAT values: 24 X1R5G5B5, 23 R5G6B5, 22 X8R8G8B8. Of the ten modes the
// two small ones drop and the two refresh rates of 640 x 480 R5G6B5 merge, leaving seven, ordered
// by format from high to low, then by width and height.
TEST_F(D3DViewerModesTest, ModesAtLeast640x400OnceEachSortedByFormatThenSize) {
    ASSERT_EQ(viewer.Init(), 1u);
    const DeviceRecord& hal = viewer.CurrentDevice();
    EXPECT_EQ(hal.m_Type, D3DDEVTYPE_HAL);
    struct Expected {
        uint32_t w, h, format;
    };
    const Expected expected[] = {{640, 480, 24}, {640, 400, 23}, {640, 480, 23}, {800, 600, 23},
                                 {640, 480, 22}, {800, 600, 22}, {1024, 768, 22}};
    ASSERT_EQ(hal.m_Modes.size(), std::size(expected));
    for (size_t i = 0; i < hal.m_Modes.size(); ++i) {
        EXPECT_EQ(hal.m_Modes[i].m_Width, expected[i].w) << i;
        EXPECT_EQ(hal.m_Modes[i].m_Height, expected[i].h) << i;
        EXPECT_EQ(hal.m_Modes[i].m_Format, expected[i].format) << i;
        // Hardware transform and a pure device; the default wish of 16 depth bits without stencil.
        EXPECT_EQ(hal.m_Modes[i].m_Behavior, 0x50u) << i;
        EXPECT_EQ(hal.m_Modes[i].m_DepthStencilFormat, uint32_t(D3DFMT_D16)) << i;
    }
    // The base choice ends on the first 640 x 480 mode in a 16-bit format.
    EXPECT_EQ(hal.m_Modes[hal.m_SelectedMode].m_Format, uint32_t(D3DFMT_X1R5G5B5));
    EXPECT_EQ(viewer.m_PresentParams.BackBufferFormat, D3DFMT_X1R5G5B5);
    EXPECT_TRUE(hal.m_Windowed);
    const AdapterRecord& adapter = viewer.m_Adapters[0];
    // Each adapter gets a HAL device first and a reference device second.
    ASSERT_EQ(adapter.m_DeviceCount, 2u);
    EXPECT_EQ(adapter.m_Devices[1].m_Type, D3DDEVTYPE_REF);
    // 0x20 is software vertex processing, used for the reference device's modes.
    EXPECT_EQ(adapter.m_Devices[1].m_Modes.front().m_Behavior, 0x20u);

    // Applying another mode copies it into the presentation parameters.
    viewer.m_Adapters[0].m_Devices[0].m_SelectedMode = 6;
    EXPECT_EQ(viewer.ApplySelectedMode(), S_OK);
    EXPECT_TRUE(viewer.IsInitialised());
    EXPECT_EQ(viewer.m_PresentParams.BackBufferWidth, 1024u);
    EXPECT_EQ(viewer.m_PresentParams.BackBufferHeight, 768u);
    EXPECT_EQ(viewer.m_PresentParams.BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(viewer.m_PresentParams.Windowed, TRUE);
}

// A viewer that will not run on a pure device.
class NoPureDeviceViewer : public TestViewer {
public:
    // Refusing every behaviour with D3DCREATE_PUREDEVICE makes the viewer settle on hardware
    // vertex processing alone, 0x40 rather than 0x50.
    HRESULT AcceptDevice(const D3DCAPS8&, DWORD behavior, D3DFORMAT) override {
        return behavior & D3DCREATE_PUREDEVICE ? E_FAIL : S_OK;
    }
};

TEST_F(D3DViewerTest, AcceptDeviceDecidesTheVertexProcessing) {
    NoPureDeviceViewer probe;
    ASSERT_EQ(probe.Init(), 1u);
    for (const ModeRecord& mode : probe.CurrentDevice().m_Modes)
        EXPECT_EQ(mode.m_Behavior, uint32_t(D3DCREATE_HARDWARE_VERTEXPROCESSING));
    probe.Shutdown();
}

// Each case surrounds its 640 x 480 modes with 800 x 600 and 1024 x 768 in format 23, which are
// never chosen. A 16-bit format (23, 24, 25) wins wherever it stands, the first one wins when two
// are 16-bit, and with 22 then 21 the choice is 21.
TEST_F(D3DViewerTest, SelectDefaultModePrefersSixteenBitAt640x480) {
    struct Case {
        std::vector<uint32_t> formats; // of 640 x 480 modes, in list order
        uint32_t selected;
    } cases[] = {{{22, 23}, 23}, {{23, 22}, 23}, {{22, 21}, 21}, {{25, 24}, 25}};
    for (const Case& c : cases) {
        DeviceRecord device;
        // Fields are width, height, behaviour, format and depth-stencil format; 80 is D3DFMT_D16.
        device.m_Modes.push_back({800, 600, 0x40, 23, 80});
        for (uint32_t format : c.formats)
            device.m_Modes.push_back({640, 480, 0x40, format, 80});
        device.m_Modes.push_back({1024, 768, 0x40, 23, 80});
        viewer.SelectDefaultMode(&device);
        EXPECT_EQ(device.m_Modes[device.m_SelectedMode].m_Format, c.selected);
    }
}

// A wish of 16 bits without stencil takes D16; more depth bits or any stencil bits need D24S8;
// D24S8 alone serves a 16-bit wish; a 32-bit wish fails Init even with D32 offered.
TEST_F(D3DViewerTest, DepthFormatFollowsTheWish) {
    struct Case {
        uint32_t depthBits, stencilBits;
        std::vector<D3DFORMAT> offered;
        uint32_t expected; // 0: no usable mode
    } cases[] = {{16, 0, {D3DFMT_D16, D3DFMT_D24S8}, D3DFMT_D16},
                 {24, 0, {D3DFMT_D16, D3DFMT_D24S8}, D3DFMT_D24S8},
                 {16, 8, {D3DFMT_D16, D3DFMT_D24S8}, D3DFMT_D24S8},
                 {16, 0, {D3DFMT_D24S8}, D3DFMT_D24S8},
                 {32, 0, {D3DFMT_D16, D3DFMT_D24S8, D3DFMT_D32}, 0}};
    for (const Case& c : cases) {
        TestViewer probe;
        probe.m_MinDepthBits = c.depthBits;
        probe.m_MinStencilBits = c.stencilBits;
        HeadlessD3D8Config config = DefaultHeadlessConfiguration();
        config.depthFormats = c.offered;
        // The configuration is installed before Direct3DCreate8, and g_Direct3D points at the new
        // object only while probe.Init runs, then goes back to the fixture's.
        HeadlessConfiguration() = config;
        IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
        IDirect3D8* engine = g_Direct3D;
        g_Direct3D = d3d;
        const uint32_t ok = probe.Init();
        g_Direct3D = engine;
        if (c.expected == 0) {
            EXPECT_EQ(ok, 0u) << c.depthBits << "/" << c.stencilBits;
        } else {
            ASSERT_EQ(ok, 1u) << c.depthBits << "/" << c.stencilBits;
            EXPECT_EQ(probe.CurrentDevice().m_Modes.front().m_DepthStencilFormat, c.expected);
            EXPECT_EQ(probe.m_PresentParams.AutoDepthStencilFormat, D3DFORMAT(c.expected));
        }
        probe.Shutdown();
        d3d->Release();
    }
}

class D3DViewerNoDeviceTest : public ViewerFixture {
protected:
    void SetUp() override {
        // Without a device, Init fails, and the test checks that texture and font loads then
        // refuse to create anything.
        makeDevice = false;
        ViewerFixture::SetUp();
    }
};

TEST_F(D3DViewerNoDeviceTest, InitFailsAndNothingLoads) {
    TempDir dir(true);
    WriteTgaFile("a.tga", RgbaImage(4, 4), 32);
    EXPECT_EQ(viewer.Init(), 0u);
    EXPECT_FALSE(viewer.IsInitialised());
    EXPECT_FALSE(viewer.IsReady());
    EXPECT_EQ(viewer.GetTexture("a.tga", 1, 0xFF000000u), nullptr);
    EXPECT_EQ(CDX8Font::LoadFont(&viewer, "a.tga", 1, 0xFF000000u, nullptr), nullptr);
    EXPECT_EQ(viewer.TextureRecordCount(), 0u);
    EXPECT_TRUE(viewer.Fonts().empty());
    EXPECT_EQ(viewer.m_TextFont, nullptr);
}

// Init creates one text font; a second CreateGdiFont only logs the message captured below.
TEST_F(D3DViewerTest, InitBuildsTheDeviceSideAndShutdownClearsIt) {
    const int32_t fonts = LiveFontCount();
    std::string log;
    NVQ::g_ObjectLog.SetCapture(&log);
    ASSERT_EQ(viewer.Init(), 1u);
    EXPECT_TRUE(viewer.IsReady());
    EXPECT_TRUE(viewer.WantsCursor());
    ASSERT_NE(viewer.m_TextFont, nullptr);
    EXPECT_EQ(LiveFontCount(), fonts + 1);
    // Building the text font again says so and keeps one font.
    viewer.CreateGdiFont();
    EXPECT_EQ(log, "der font war schon da!");
    EXPECT_EQ(LiveFontCount(), fonts + 1);
    NVQ::g_ObjectLog.SetCapture(nullptr);

    // The base state: orthographic pixels, near plane 1, far 100.
    const D3D8StateSnapshot state = Headless()->State();
    D3DXMATRIX ortho;
    // Left 0, right 640, top 0, bottom 480: one unit per back-buffer pixel with y growing
    // downward.
    D3DXMatrixOrthoOffCenterLH(&ortho, 0, 640, 480, 0, 1, 100);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(state.transforms[D3DTS_PROJECTION].m[i / 4][i % 4], ortho.m[i / 4][i % 4]);
    EXPECT_EQ(state.RenderState(D3DRS_AMBIENT), 0xFFFFFFFFu);
    EXPECT_EQ(state.StageState(0, D3DTSS_COLOROP), DWORD(D3DTOP_MODULATE));

    // Shutdown must reset this engine flag as well as releasing the device and the font.
    EngineFrameFlag = 1;
    viewer.Shutdown();
    EXPECT_EQ(EngineFrameFlag, 0);
    EXPECT_FALSE(viewer.IsInitialised());
    EXPECT_EQ(viewer.Device(), nullptr);
    EXPECT_EQ(viewer.m_TextFont, nullptr);
    EXPECT_EQ(LiveFontCount(), fonts);
}

TEST_F(D3DViewerTest, CheckTextureFormatWithLittleVideoMemory) {
    ASSERT_EQ(viewer.Init(), 1u);
    for (uint8_t low : {0, 1}) {
        g_LowVideoMemory = low;
        // With little video memory, formats 20, 21 and 22 (24- and 32-bit) are refused while
        // R5G6B5 stays allowed; the depth format D16 is refused either way.
        for (uint32_t format : {20u, 21u, 22u})
            EXPECT_EQ(viewer.CheckTextureFormat(format), !low) << format;
        EXPECT_TRUE(viewer.CheckTextureFormat(D3DFMT_R5G6B5));
        EXPECT_FALSE(viewer.CheckTextureFormat(D3DFMT_D16));
    }
}

// Watches presents: the screenshot file must be there before the frame is presented.
class ShotWatcher : public D3D8FrameSink {
public:
    // Records, at the moment of each present, whether the second screenshot file already exists.
    void OnPresent() override {
        ++presents;
        shotExistedAtPresent = std::filesystem::exists("second.bmp");
    }
    int presents = 0;
    bool shotExistedAtPresent = false;
};

class D3DViewerShotTest : public ViewerFixture {
protected:
    void Configure(HeadlessD3D8Config& config, D3DPRESENT_PARAMETERS&) override { config.sink = &watcher; }
    ShotWatcher watcher;
};

// The later request replaces the earlier, and EndFrame writes the shot before it presents. The
// file is a 54-byte header plus 640 x 480 pixels of 3 bytes, and the first pixel of the 0x102030
// clear is stored blue, green, red.
TEST_F(D3DViewerShotTest, TwoRequestsInOneFrameWriteOneFileUnderTheSecondNameBeforePresent) {
    TempDir dir(true);
    ASSERT_EQ(viewer.Init(), 1u);
    BeginSceneOnce();
    g_Device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030u, 1.0f, 0);
    viewer.RequestScreenshot("first.bmp");
    viewer.RequestScreenshot("second.bmp");
    viewer.EndFrame();
    EXPECT_EQ(watcher.presents, 1);
    EXPECT_TRUE(watcher.shotExistedAtPresent);
    EXPECT_FALSE(std::filesystem::exists("first.bmp"));
    const std::string bmp = dir.read("second.bmp");
    ASSERT_EQ(bmp.size(), 54u + 640 * 480 * 3);
    EXPECT_EQ(bmp.substr(54, 3), std::string("\x30\x20\x10", 3));
    // One shot per request.
    std::filesystem::remove("second.bmp");
    // With no new request, a further frame writes nothing.
    viewer.EndFrame();
    EXPECT_FALSE(std::filesystem::exists("second.bmp"));
}

// Init leaves the switch cleared, so PresentPending does nothing; EndFrame presents once and sets
// it; the next PresentPending presents a second time and clears it, so the third adds nothing.
TEST_F(D3DViewerTest, PresentPendingFollowsTheFrameSwitch) {
    ASSERT_EQ(viewer.Init(), 1u);
    HeadlessDevice* device = Headless();
    viewer.PresentPending(); // cleared by the build
    EXPECT_EQ(device->PresentCount(), 0u);
    viewer.EndFrame(); // presents and sets the switch
    viewer.PresentPending();
    EXPECT_EQ(device->PresentCount(), 2u);
    viewer.PresentPending();
    EXPECT_EQ(device->PresentCount(), 2u);
    viewer.ToggleWireframe();
    EXPECT_EQ(device->State().RenderState(D3DRS_FILLMODE), DWORD(D3DFILL_WIREFRAME));
    viewer.ToggleWireframe();
    EXPECT_EQ(device->State().RenderState(D3DRS_FILLMODE), DWORD(D3DFILL_SOLID));
}

// FillRect(10, 20, 0.5, 30, 40) gives a last corner of 10 + 30 - 0.5 = 39.5 and 20 + 40 - 0.5 =
// 59.5; 0x42 is D3DFVF_XYZRHW | D3DFVF_DIFFUSE. DrawText adds no draw, only a text record whose
// rectangle is one font cell high.
TEST_F(D3DViewerTest, DrawingRecordsQuadsLinesAndText) {
    ASSERT_EQ(viewer.Init(), 1u);
    BeginSceneOnce();
    viewer.FillRect(10, 20, 0.5f, 30, 40, 0x80FF0000u);
    viewer.DrawLine(1, 2, 0, 5, 6, 0, 0xFF00FF00u);
    viewer.DrawText(8, 9, "ab", 0xFFFFFF00u);
    const auto draws = Headless()->FrameDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].type, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(draws[0].state.vertexShader, 0x42u);
    float corner[3];
    std::memcpy(corner, draws[0].Vertex(3), sizeof corner);
    EXPECT_FLOAT_EQ(corner[0], 39.5f);
    EXPECT_FLOAT_EQ(corner[1], 59.5f);
    EXPECT_FLOAT_EQ(corner[2], 0.5f);
    EXPECT_EQ(draws[1].type, D3DPT_LINELIST);
    EXPECT_EQ(draws[1].state.StageState(0, D3DTSS_COLOROP), DWORD(D3DTOP_SELECTARG1));
    EXPECT_EQ(draws[1].state.RenderState(D3DRS_SRCBLEND), DWORD(D3DBLEND_SRCALPHA));
    const auto texts = Headless()->FrameTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "ab");
    EXPECT_EQ(texts[0].rect.left, 8);
    EXPECT_EQ(texts[0].rect.bottom, 9 + D3DX_FONT_CELL_HEIGHT);
    EXPECT_EQ(texts[0].format, 0u);
}

} // namespace
