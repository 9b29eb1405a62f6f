/*
 * Tests that the player's project objects bind their resources through the player. Bitmaps and
 * fonts go through the viewer's texture and font records, and videos through the global video
 * player. Each test writes a project text and its files into a temporary folder and loads it
 * through PlayerWorld. It then runs the project's scripts with CallScript to load, unload, play or
 * stop resources, and checks the effects immediately after each call returns.
 */
#include "QUIMCommon/NVQ/CF_Bitmap.h"
#include "QUIMCommon/NVQ/CF_Font.h"
#include "QUIMCommon/NVQ/CF_Process.h"
#include "QUIMCommon/NVQ/CF_Processor.h"
#include "QUIMCommon/NVQ/CF_Project.h"
#include "platform/media/MediaAudio.h"
#include "platform/media/MediaBackend.h"
#include "player/CFR_3DViewer.h"
#include "player/OMBVideo.h"
#include "tests/platform/media/MediaTestSupport.h"
#include "tests/player/PlayerWorld.h"
#include "tools/formats/FontImage.h"
#include "tools/formats/TgaFile.h"

#include <gtest/gtest.h>

namespace {

// Runs one of the project's scripts as a new process.
void CallScript(const std::string& script) {
    auto* process = new NVQ::CF_Process();
    NVQ::CF_Processor& processor = g_Player.GetProcessor();
    process->SetParent(&processor);
    process->FindScript(script);
    // The guard holds the data set's lock until this function returns, so the launch runs under
    // it.
    DataSetLock::Guard hold(g_Player.GetDataSet().GetLock());
    processor.LaunchProcess(&g_Player.GetProject(), process);
}

std::string ProjectWith(const std::string& body) {
    // The project text uses CRLF line endings and turns logging off first. For example,
    // ProjectWith("X") gives "Project 1::P\r\n{\r\nEnableLogging(false);\r\nX\r\n}\r\n".
    return "Project 1::P\r\n{\r\nEnableLogging(false);\r\n" + body + "\r\n}\r\n";
}

TEST(ResourceBinding, BitmapsLoadAndReleaseThroughTheRenderer) {
    PlayerWorld w;
    ASSERT_TRUE(w.ready);
    // The TGA file is an 8x8 image of one colour with 32 bits per pixel.
    w.dir.write("FrontEnd/Bitmaps/a.tga", BuildTga(RgbaImage(8, 8, 0xFFFF0000u), 32));
    // Each "\\\\" in the C++ source becomes one escaped backslash in the project text, giving the
    // path Bitmaps\a.tga.
    w.dir.write("FrontEnd/runtime.qvx",
                ProjectWith("Bitmap 2::A { Pfad(\"Bitmaps\\\\a.tga\"); Load(); Load(); }\r\n"
                            "Bitmap 3::Missing { Pfad(\"Bitmaps\\\\none.tga\"); Load(); }\r\n"
                            "Script 4::Drop { 2::A.Unload(); }\r\nScript 5::Take { 2::A.Load(); }"));
    ASSERT_TRUE(w.Load(nullptr));
    auto* a = dynamic_cast<NVQ::CF_Bitmap*>(g_Player.GetProject().FindObject("2::A"));
    auto* missing = dynamic_cast<NVQ::CF_Bitmap*>(g_Player.GetProject().FindObject("3::Missing"));
    ASSERT_TRUE(a && missing);
    CD3DViewer& viewer = *g_Player.GetViewer();
    // Two loads ask the cache once; a missing file spends its one attempt.
    EXPECT_NE(a->GetTexture(), nullptr);
    // A calls Load() twice but leaves only one texture record.
    EXPECT_EQ(viewer.TextureRecordCount(), 1u);
    EXPECT_EQ(missing->GetTexture(), nullptr);
    EXPECT_EQ(missing->GetLoadAttempts(), 1);

    // Unloading drops both the bitmap's texture and the viewer's record; the next script loads
    // them again.
    CallScript("4::Drop");
    EXPECT_EQ(a->GetTexture(), nullptr);
    EXPECT_EQ(viewer.TextureRecordCount(), 0u);
    CallScript("5::Take");
    EXPECT_NE(a->GetTexture(), nullptr);
    EXPECT_EQ(viewer.TextureRecordCount(), 1u);
}

TEST(ResourceBinding, AFontUnloadedIsBuiltAgainByTheNextFrame) {
    PlayerWorld w;
    ASSERT_TRUE(w.ready);
    RgbaImage font;
    std::string error;
    ASSERT_TRUE(MakeFontImage("Liberation Sans", 12, 96, &font, &error)) << error;
    w.dir.write("FrontEnd/Fonts/f.tga", BuildTga(font, 32, true));
    w.dir.write(
        "FrontEnd/runtime.qvx",
        ProjectWith("Font 2::F { Pfad(\"Fonts\\\\f.tga\"); }\r\nStartDialog(3::D);\r\n"
                    "Dialog 3::D { Groesse(100,100,0); }\r\n"
                    "Text 4::T { Position(110,10,0); Groesse(80,20,0); String(\"Ab\"); Font(2::F); }\r\n"
                    "Hierarchie { 3::D\r\n :4::T }\r\nScript 5::Drop { 2::F.Unload(); }"));
    ASSERT_TRUE(w.Load(nullptr));
    auto* f = dynamic_cast<NVQ::CF_Font*>(g_Player.GetProject().FindObject("2::F"));
    ASSERT_NE(f, nullptr);
    CD3DViewer& viewer = *g_Player.GetViewer();
    // The font is built by rendering a frame, not by loading, so the check comes after Render.
    g_Player.Render();
    ASSERT_NE(f->GetFont(), nullptr);
    EXPECT_EQ(viewer.Fonts().size(), 1u);
    CallScript("5::Drop");
    EXPECT_EQ(f->GetFont(), nullptr);
    EXPECT_TRUE(viewer.Fonts().empty());
    // After the unload, the next frame builds the font again on its own.
    g_Player.Render();
    EXPECT_NE(f->GetFont(), nullptr);
    EXPECT_EQ(viewer.Fonts().size(), 1u);
}

TEST(ResourceBindingThreadTest, VideoPlayAndStopReachThePlayer) {
    PlayerWorld w;
    ASSERT_TRUE(w.ready);
    // The headless media backend is used, with no audio device, so the test video can play without
    // real media output.
    MediaSelectBackend(MediaBackendKind::Headless);
    SetMediaAudioDevice(nullptr);
    w.dir.write("FrontEnd/runtime.qvx",
                ProjectWith("Video 2::Intro { Pfad(\"intro.wmv\"); }\r\n"
                            "Video 3::Missing { Pfad(\"none.wmv\"); }\r\n"
                            "Script 4::Start { 2::Intro.Play(); } Script 5::Halt { 2::Intro.Stop(); }\r\n"
                            "Script 6::StartMissing { 3::Missing.Play(); }"));
    MakeTestVideo(w.dir.file("FrontEnd/intro.wmv"), {64, 48, 5, 10, 0});
    ASSERT_TRUE(w.Load(nullptr));
    // Loading the project has pointed the video player at the main window.
    EXPECT_EQ(g_Video.GetWindow(), g_MainWindow);
    CallScript("6::StartMissing");
    // Playing a video whose file is missing leaves nothing playing.
    EXPECT_FALSE(g_Video.IsPlaying());
    CallScript("4::Start");
    EXPECT_TRUE(g_Video.IsPlaying());
    CallScript("5::Halt");
    EXPECT_FALSE(g_Video.IsPlaying());
    // The window and backend are reset so that later tests start from the defaults.
    g_Video.SetWindow(nullptr);
    MediaSelectBackend(MediaBackendKind::Default);
}

} // namespace
