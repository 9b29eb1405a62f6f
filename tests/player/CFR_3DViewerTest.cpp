/*
 * Tests the viewer's frame loop by reading back each frame as text records through Records and
 * ParseDraws. The records show the clear colour, the draw colours in order, the debug text and
 * present. Most tests build a RendererWorld from a menu text, change project or global state
 * (RaceLoadedFlag, g_Config.Wide, g_Device, g_Video), then take a frame and compare its records.
 * Other tests cover the logical-screen projection, the debug-line history, default mode choice,
 * data-set pushes, the nesting limit, and a frame taken while a video plays.
 */
#include "QUIMCommon/NVQ/CF_Image.h"
#include "QUIMCommon/NVQ/CF_Text.h"
#include "platform/HeadlessWindowBackend.h"
#include "platform/media/MediaAudio.h"
#include "platform/media/MediaBackend.h"
#include "player/OMBVideo.h"
#include "tests/platform/media/MediaTestSupport.h"
#include "tests/player/RendererWorld.h"

using namespace renderer_test;

namespace {

// Two dialogs, two boxes and a bitmap that is not an element; judging by the draw orders expected
// below, the colon entries in the Hierarchie line hang 11::Ok and 12::Pointer under 10::Main.
const char kMenu[] =
    "Dialog 10::Main { Farbe(10,20,30); Filled(true); Groesse(300,200,0); Position(104,0,0); }\r\n"
    "Box 11::Ok { Position(110,10,0); Groesse(20,10,0); Filled(true); Farbe(1,1,1); }\r\n"
    "Box 12::Pointer { Position(120,20,0); Groesse(4,4,0); Filled(true); Farbe(9,9,9); }\r\n"
    "Dialog 13::Second { Farbe(200,100,50); Filled(true); Groesse(10,10,0); }\r\n"
    "Bitmap 20::Pic { Pfad(\"pic.tga\"); }\r\n"
    "Hierarchie { 10::Main :11::Ok :12::Pointer 13::Second }\r\n";

// The colour of the first vertex of each draw, in drawing order.
std::vector<uint32_t> DrawColours(const std::string& records) {
    std::vector<uint32_t> out;
    // Only the first vertex's colour is kept, so draws that differ only in later vertices compare
    // equal.
    for (const DrawCall& draw : ParseDraws(records))
        out.push_back(draw.colour[0]);
    return out;
}

TEST(RenderFrame, ClearDialogsPointerAndDebugLines) {
    RendererWorld w(kMenu);
    ASSERT_TRUE(w.ready);
    // No dialog, no race: grey with the debug lines on top, then present.
    w.viewer.AddDebugLine("one");
    std::string frame = w.Frame();
    // With no dialog open the clear colour has alpha zero; once a dialog opens, the clear takes
    // the first dialog's Farbe with alpha 0xFF instead.
    EXPECT_EQ(Records(frame, "clear"), std::vector<std::string>{"clear 0x00808080"});
    // Each debug line is printed twice: a black copy one pixel right and down, then the yellow one
    // on top.
    EXPECT_EQ(Records(frame, "text"),
              (std::vector<std::string>{"text 9 3 0xFF000000 \"one\"", "text 8 2 0xFFFFFF00 \"one\""}));
    // Present is the very last record, after the debug text.
    EXPECT_EQ(frame.substr(frame.size() - 8), "present\n");

    // Dialogs in opening order over the first one's colour; the pointer last, its Sichtbar kept.
    w.project->SetMausObjekt("12::Pointer");
    // Opening order decides draw order, so 13::Second draws after 10::Main and everything under
    // it.
    ASSERT_TRUE(w.project->OpenDialog("10::Main", 0));
    ASSERT_TRUE(w.project->OpenDialog("13::Second", 0));
    frame = w.Frame();
    EXPECT_EQ(Records(frame, "clear"), std::vector<std::string>{"clear 0xFF0A141E"});
    // Main 10,20,30 gives 0xFF0A141E, Ok 1,1,1 gives 0xFF010101, Second 200,100,50 gives
    // 0xFFC86432, and the pointer 9,9,9 gives 0xFF090909, drawn last even though it sits under
    // Main.
    EXPECT_EQ(DrawColours(frame), (std::vector<uint32_t>{0xFF0A141E, 0xFF010101, 0xFFC86432, 0xFF090909}));
    EXPECT_TRUE(w.Element("12::Pointer")->IsVisible());
    // Hiding the pointer drops its draw, and the next check shows the frame does not switch it
    // back on.
    w.Element("12::Pointer")->SetVisible(false);
    EXPECT_EQ(DrawColours(w.Frame()), (std::vector<uint32_t>{0xFF0A141E, 0xFF010101, 0xFFC86432}));
    EXPECT_FALSE(w.Element("12::Pointer")->IsVisible());

    // A pointer that is not an element changes nothing.
    w.Element("12::Pointer")->SetVisible(true);
    // 20::Pic is a Bitmap, not an element, so the pointer box falls back to its place under
    // 10::Main, between Ok and Second.
    w.project->SetMausObjekt("20::Pic");
    EXPECT_EQ(DrawColours(w.Frame()),
              (std::vector<uint32_t>{0xFF0A141E, 0xFF010101, 0xFF090909, 0xFFC86432}));

    // While a race runs the front end neither clears nor begins the scene.
    RaceLoadedFlag = 1;
    BeginSceneOnce(); // as the race's frame does
    frame = w.Frame();
    EXPECT_TRUE(Records(frame, "clear").empty());
    // All four element draws still happen, on top of the scene the race began.
    EXPECT_EQ(DrawColours(frame).size(), 4u);
}

TEST(RenderFrame, NothingWithoutAProject) {
    RendererWorld w(kMenu);
    ASSERT_TRUE(w.ready);
    // Without a project, all three entry points report false.
    w.viewer.SetProject(nullptr);
    EXPECT_FALSE(w.viewer.CanRender());
    EXPECT_FALSE(w.viewer.RenderFrame());
    EXPECT_FALSE(w.viewer.DrawProject());
    // The base frame of a bound project: the root object's name is never set, so it clears to grey.
    w.viewer.SetProject(w.project.get());
    // The printer collects the device records; clearing it and switching printing on captures only
    // the call below.
    w.printer.Clear();
    w.printer.SetPrinting(true);
    // The qualified name calls CF_3DViewer's own RenderFrame without virtual dispatch, unlike
    // w.Frame().
    EXPECT_TRUE(w.viewer.NVQ::CF_3DViewer::RenderFrame());
    EXPECT_EQ(Records(w.printer.Text(), "clear"), std::vector<std::string>{"clear 0x00808080"});
    // A pure device is refused.
    EXPECT_EQ(w.viewer.AcceptDevice(D3DCAPS8{}, D3DCREATE_PUREDEVICE | D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                    D3DFMT_X8R8G8B8),
              E_FAIL);
    // Dropping only D3DCREATE_PUREDEVICE turns E_FAIL into S_OK.
    EXPECT_EQ(w.viewer.AcceptDevice(D3DCAPS8{}, D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DFMT_X8R8G8B8), S_OK);
}

TEST(RenderFrame, LogicalScreen) {
    // The default logical screen spans 104 to 744, and a wide flag or WideScreenFlag spans 0 to
    // 848. An invalid DisplaySize4x3 logs an error and leaves a one-unit span at 104. Without
    // MultiDisplayFlag the PCResolution width sets the span, and a zero resolution still gives
    // width 1.
    struct Case {
        const char* settings;
        uint8_t wide;
        float left, right; // logical x at the back buffer's left and right edges
        const char* log;
    } cases[] = {
        {"", 0, 104, 744, ""},
        {"", 1, 0, 848, ""},
        {"WideScreenFlag(true);", 0, 0, 848, ""},
        {"DisplaySize4x3(0,480,0);", 0, 104, 105, "FEHLER: m_vDisplaySize4x3 ist ung\xFCltig!\n"},
        {"MultiDisplayFlag(false); PCResolution(320,240,0);", 0, 0, 320, ""},
        {"MultiDisplayFlag(false); PCResolution(0,0,0);", 0, 0, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // Each case builds a fresh world, so neither settings nor objectLog carry over between
        // cases.
        RendererWorld w(kMenu + std::string(c.settings));
        ASSERT_TRUE(w.ready);
        // The global wide flag is set after the world is built and before CheckDisplaySizes runs.
        g_Config.Wide = c.wide;
        w.viewer.CheckDisplaySizes();
        D3DXMATRIX projection;
        g_Device->GetTransform(D3DTS_PROJECTION, &projection);
        D3DVIEWPORT8 viewport{};
        g_Device->GetViewport(&viewport);
        // Projecting both edge values through the device's projection and viewport must land on
        // pixels 0 and 640; in the default case 104 maps to 0 and 744 to 640.
        for (auto [logical, pixel] : {std::pair{c.left, 0.0f}, std::pair{c.right, 640.0f}}) {
            D3DXVECTOR3 in(logical, 0, 0), out;
            D3DXVec3Project(&out, &in, &viewport, &projection, nullptr, nullptr);
            EXPECT_NEAR(out.x, pixel, 1e-3) << logical;
        }
        EXPECT_FLOAT_EQ(w.viewer.GetLogicalOffset().x, c.left);
        EXPECT_FLOAT_EQ(w.viewer.GetLogicalSize().x, c.right - c.left);
        // The scale is pixels per logical unit: 640 / (744 - 104) = 1 by default, and 640 / 848
        // when wide.
        EXPECT_FLOAT_EQ(w.viewer.GetLogicalScale()(0, 0), 640.0f / (c.right - c.left));
        EXPECT_EQ(w.objectLog, c.log);
    }
}

// After 26 lines only 25 remain: the oldest, "1", is dropped.
TEST(RenderFrame, DebugLinesKeepTheLast25) {
    NVQ::CF_3DViewer viewer;
    for (int i = 1; i <= 26; ++i)
        viewer.AddDebugLine(std::to_string(i));
    ASSERT_EQ(viewer.GetDebugLines().size(), 25u);
    EXPECT_EQ(viewer.GetDebugLines().front(), "2");
    EXPECT_EQ(viewer.GetDebugLines().back(), "26");
}

TEST(RenderFrame, SelectDefaultModeByPCResolution) {
    RendererWorld w(kMenu + std::string("PCResolution(800,600,0);"));
    struct Case {
        std::vector<std::pair<uint32_t, uint32_t>> modes; // height 600 unless 0: width, format
        uint32_t selected;
        bool logged;
    } cases[] = {
        {{{640, 23}, {800, 22}, {800, 23}, {800, 24}}, 2, true},
        {{{800, 22}, {800, 21}, {640, 23}}, 1, false},
        {{{640, 23}, {1024, 22}}, 7, false},
    };
    // With PCResolution 800x600, the first case picks and logs index 2. The second picks index 1
    // with no log line. The third has no 800-wide mode.
    for (const Case& c : cases) {
        DeviceRecord device;
        for (auto [width, format] : c.modes)
            device.m_Modes.push_back({width, 600, 0, format, 0});
        // 7 is out of range for every mode list here, so the third case shows the preset left
        // untouched when nothing matches.
        device.m_SelectedMode = 7;
        // The log is cleared per case, so only this call's line is compared.
        w.objectLog.clear();
        w.viewer.SelectDefaultMode(&device);
        EXPECT_EQ(device.m_SelectedMode, c.selected);
        EXPECT_EQ(w.objectLog, c.logged ? "Selected Defaultmode (Clientrect): 800 x 600\n" : "");
    }
}

TEST(RenderFrame, PushDataSetValues) {
    RendererWorld w("Text 10::T { UID(3:1:1); }\r\nImage 11::I { UID(3:1:2); Bitmap(20::Old); }\r\n"
                    "Text 12::Free { String(\"keep\"); }");
    // UID 3:1:1 takes row 1, "Hallo". UID 3:1:2 takes row 2, "[3:1:0]", which is followed to row
    // 0, so the image's bitmap becomes "21::Pic".
    w.SetColumn(3, 1, {cell_test::Text("21::Pic"), cell_test::Text("Hallo"), cell_test::Text("[3:1:0]")});
    // 12::Free has no UID; the push still returns true and its String stays.
    for (const char* name : {"10::T", "11::I", "12::Free"})
        EXPECT_TRUE(w.viewer.PushDataSetValues(w.Element(name)));
    EXPECT_EQ(dynamic_cast<NVQ::CF_Text*>(w.Element("10::T"))->GetString(), "Hallo");
    EXPECT_EQ(dynamic_cast<NVQ::CF_Image*>(w.Element("11::I"))->GetBitmap(), "21::Pic");
    EXPECT_EQ(dynamic_cast<NVQ::CF_Text*>(w.Element("12::Free"))->GetString(), "keep");
}

TEST(RenderFrame, ObjectTreesStopAt64Levels) {
    std::string body;
    for (int i = 0; i < 70; ++i)
        body += (i ? "Box " : "Dialog ") + std::to_string(100 + i) + "::B { Filled(true); }\r\n";
    RendererWorld w(body + "Hierarchie { 100::B }");
    ASSERT_TRUE(w.ready);
    // Links each box under the one before it, making a chain 70 levels deep below the root dialog.
    for (int i = 1; i < 70; ++i)
        NVQ::CF_Project::LinkHierarchyChild(w.project->GetElementHierarchy(), std::to_string(99 + i) + "::B",
                                            std::to_string(100 + i) + "::B");
    ASSERT_TRUE(w.project->OpenDialog("100::B", 0));
    // 70 nested objects give only 64 draws, so drawing stops after 64 levels.
    EXPECT_EQ(ParseDraws(w.Frame()).size(), 64u);
}

// While the full-window video plays the frame draws and presents nothing.
TEST(RenderFrameThreadTest, NothingWhileAVideoPlays) {
    RendererWorld w(kMenu);
    ASSERT_TRUE(w.ready);
    // The headless window and media backends let a window and a video exist without a display; the
    // media backend is set back to Default at the end.
    InstallHeadlessWindowBackend();
    MediaSelectBackend(MediaBackendKind::Headless);
    SetMediaAudioDevice(nullptr);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "Game";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND window =
        CreateWindowEx(0, "Game", "Game", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    g_Video.SetWindow(window);
    // Writes a short clip into the world's directory, where Play finds it by file name.
    MakeTestVideo(w.dir.file("clip.wmv"), {64, 48, 5, 10, 0});
    ASSERT_EQ(g_Video.Play("clip.wmv"), 1u);
    const std::string frame = w.Frame();
    g_Video.Stop();
    g_Video.SetWindow(nullptr);
    DestroyWindow(window);
    UnregisterClass("Game", nullptr);
    MediaSelectBackend(MediaBackendKind::Default);
    // The frame still has records, at least the restored projection, but no clear, present or
    // draw.
    EXPECT_TRUE(Records(frame, "clear").empty());
    EXPECT_TRUE(Records(frame, "present").empty());
    EXPECT_TRUE(ParseDraws(frame).empty());
    EXPECT_FALSE(Records(frame, "projection").empty()) << "the device state is restored first";
}

} // namespace
