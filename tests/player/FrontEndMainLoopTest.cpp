#include "QUIMCommon/NVQ/CF_Element.h"
#include "QUIMCommon/NVQ/CF_Processor.h"
#include "QUIMCommon/NVQ/CF_Project.h"
#include "platform/d3d8/headless/HeadlessDevice.h"
#include "player/CFR_3DViewer.h"
#include "tests/player/PlayerWorld.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the loop with one clock advance per frame; an action may run at the start of a frame. Records the
// frames in which Update ran (the message hand-over) and the frames of each engine command.
struct LoopRun : FrontEndObserver {
    std::vector<uint32_t> advances;
    std::function<void(uint32_t frame)> action;
    uint32_t frame = 0;
    std::vector<uint32_t> updated;

    bool OnFrame() override {
        if (frame >= advances.size()) return false;
        AdvanceManualClock(advances[frame]);
        ++frame;
        if (action) action(frame);
        return true;
    }
    void OnMessages(const std::list<NVQ::QueuedMessage>&) override { updated.push_back(frame); }
};

// A project whose start dialog runs a script at load.
std::string WithStartScript(const std::string& script) {
    return "Project 1::P\r\n{\r\nEnableLogging(false); StartDialog(2::D);\r\n"
           "Dialog 2::D { Event 3::I { Launch( 4::S ); EventID(1,17,0); } }\r\nHierarchie { 2::D }\r\n"
           "Script 4::S { " +
           script + " }\r\n}\r\n";
}

// The frame in which the engine saw the command (the frame counter of the run), or 0.
struct Loop {
    PlayerWorld world;
    LoopRun run;
    std::vector<uint32_t> engineFrames;

    explicit Loop(const std::string& script) {
        world.dir.write("FrontEnd/runtime.qvx", WithStartScript(script));
        SetEngineCommandObserver(
            [](const char*, void* user) {
                auto* loop = static_cast<Loop*>(user);
                loop->engineFrames.push_back(loop->run.frame);
            },
            this);
    }
    ~Loop() {
        SetEngineCommandObserver(nullptr, nullptr);
        g_QuitRequested = 0; // a run may end on the quit flag
    }
    bool Go() {
        if (!world.Load(nullptr)) return false;
        SetFrontEndObserver(&run);
        FrontEndMainLoop();
        SetFrontEndObserver(nullptr);
        return true;
    }
};

TEST(FrontEndMainLoop, LongFramesCountAs100Milliseconds) {
    // The start script's process joins in frame 1. Its wait of 200 ms ends in the frame whose elapsed time
    // exceeds what is left, and the script goes on in the next frame: 500 ms pass unchanged, 501 become 100.
    struct Case {
        uint32_t second;
        std::vector<uint32_t> engineFrames;
    } cases[] = {{500, {3}}, {501, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        Loop loop("Wait(0.2); ExecEngine(\"done\");");
        loop.run.advances = {16, c.second, 16};
        ASSERT_TRUE(loop.Go());
        EXPECT_EQ(loop.engineFrames, c.engineFrames);
        EXPECT_EQ(loop.run.updated, (std::vector<uint32_t>{1, 2, 3}));
    }
}

TEST(FrontEndMainLoop, ALostDeviceSkipsTheFrameAndItsTime) {
    // 50 ms of waiting from frame 2: 16 ms before the loss; after it only 16 ms a frame count, so the wait
    // ends in frame 7 and the script goes on in frame 8. Counting the lost second would end it at once.
    Loop loop("Wait(0.05); ExecEngine(\"done\");");
    loop.run.advances = {16, 16, 1000, 1000, 16, 16, 16, 16};
    loop.run.action = [](uint32_t frame) {
        auto* device = static_cast<HeadlessDevice*>(g_Device);
        if (frame == 3) device->LoseDevice();
        if (frame == 4) device->MakeResettable();
    };
    ASSERT_TRUE(loop.Go());
    EXPECT_EQ(loop.run.updated, (std::vector<uint32_t>{1, 2, 5, 6, 7, 8}));
    EXPECT_EQ(loop.engineFrames, (std::vector<uint32_t>{8}));
}

TEST(FrontEndMainLoop, ExitAndTheQuitFlagEndTheLoop) {
    {
        Loop exit("Wait(0.01); Exit;");
        exit.run.advances = {16, 16, 16, 16};
        ASSERT_TRUE(exit.Go());
        EXPECT_EQ(exit.run.frame, 3u);
        EXPECT_TRUE(g_Player.GetProject().GetObjects().empty()); // the loop unloads
    }
    Loop quit("Wait(10);");
    quit.run.advances = {16, 16, 16, 16};
    quit.run.action = [](uint32_t frame) {
        if (frame == 3) g_QuitRequested = 1;
    };
    ASSERT_TRUE(quit.Go());
    EXPECT_EQ(quit.run.frame, 3u);
    EXPECT_EQ(quit.run.updated, (std::vector<uint32_t>{1, 2, 3}));
}

TEST(FrontEndMainLoop, UpdateWritesThePortLinesAndMovesThePointer) {
    PlayerWorld w;
    ASSERT_TRUE(w.ready);
    w.dir.write("FrontEnd/runtime.qvx",
                "Project 1::P\r\n{\r\nEnableLogging(false); MausObjekt(2::Ptr); StartDialog(3::D);\r\n"
                "Box 2::Ptr { Groesse(4,4,0); }\r\nDialog 3::D { }\r\nBox 4::A { Tabstop(true); }\r\n"
                "Hierarchie { 3::D\r\n :4::A\r\n 2::Ptr }\r\n}\r\n");
    ASSERT_TRUE(w.Load(nullptr));
    g_Player.GetProcessor().ChangeFocus("4::A", 1);
    g_Player.SetMousePosition(320, 240, 0);
    ASSERT_TRUE(g_Player.Update(16));
    const std::list<std::string>& lines = g_Player.GetViewer()->GetDebugLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines.front(), "Port 0, Fokus '4::A'");
    EXPECT_EQ(lines.back(), "Port 4, Fokus '4::A'");
    // The window's 640 x 480 pixels show the logical 4:3 screen at x 104..744.
    auto* pointer = dynamic_cast<NVQ::CF_Element*>(g_Player.GetProject().FindObject("2::Ptr"));
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->GetPosition().x, 424.0f);
    EXPECT_EQ(pointer->GetPosition().y, 240.0f);
}

} // namespace
