// The viewers' car loads on their loader threads: one load at a time in ticket order, the engine's
// loading byte shared with race loads, unloading during a load, the cube maps.
#include "engine/scenery/MenuCarViewer.h"

#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "engine/Direct3DDevice.h"
#include "engine/ObjectPool.h"
#include "platform/Time.h"
#include "race/RaceServices.h"
#include "platform/d3d8/headless/HeadlessDevice.h"
#include "race/frame/RaceLifeCycle.h"
#include "tests/race/DataSetCells.h"
#include "tests/support/TempDir.h"
#include "tools/formats/CarWriter.h"
#include "tools/harness/SceneryRender.h"
#include "tests/engine/scenery/ViewerTestImage.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace {

class MenuCarViewerThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(OpenSceneryDevice(64, 64, false));
        headless = AsHeadlessDevice(g_Device);
        WriteCar("Kombi", 7);
        WriteCar("Coupe", 8);
        SetCell(11, 1, 4, 1);
        SetCellText(11, 2, 4, "DV 1");
        ChooseCar(5, 7);
        firstTicket = ViewerTicketServed.load();
    }
    void TearDown() override {
        images.clear();
        Loading = 0;
        for (int32_t slot = 0; slot < kObjectPoolSize; ++slot)
            FreeObject(slot);
        CloseSceneryDevice();
    }

    // A car model in the model table's row (wheels at the corners, tyre row 1) and its folder.
    void WriteCar(const char* model, int32_t row) {
        CarFolderSpec spec;
        spec.model = model;
        std::string failed;
        ASSERT_TRUE(WriteCarFolder(".", spec, &failed)) << failed;
        SetCellText(30, 2, row, model);
        SetCell(41, 2, 1, 3); // tyre radius, width and rim
        SetCell(41, 3, 1, 2);
        SetCell(41, 4, 1, 2);
    }
    // The menu's choice: car type and the model row it names.
    static void ChooseCar(int32_t type, int32_t row) {
        SetCell(1, 1, 11, type);
        SetCell(1, 1, 12, 0);
        SetCell(1, 1, 13, 1);
        SetCell(23, 2, type, row);
        SetCell(23, 13, type, 1);
        SetCell(23, 14, type, 1);
    }

    ViewerTestImage& Viewer() {
        images.push_back(std::make_unique<ViewerTestImage>(16.0f, 16.0f));
        ViewerCommand(images.back().get(), "InitViewer");
        EXPECT_NE(images.back()->GetCarViewer(), nullptr);
        return *images.back();
    }
    static ViewerRecord& V(ViewerTestImage& image) { return *image.GetCarViewer(); }
    static bool Busy(ViewerTestImage& image) { return V(image).m_LoaderBusy.load() != 0; }
    static bool Loaded(ViewerTestImage& image) { return V(image).m_CarLoaded.load() != 0; }

    // One front-end frame: every viewer renders in the frame's scene. No two loads ever run at once.
    void Frame() {
        g_Device->BeginScene();
        int busy = 0;
        for (auto& image : images) {
            RenderViewer(image.get());
            if (image->GetCarViewer() && Busy(*image)) ++busy;
        }
        g_Device->EndScene();
        EXPECT_LE(busy, 1);
    }
    template <class Done> bool FramesUntil(Done done) {
        for (int i = 0; i < 3000; ++i) {
            Frame();
            if (done()) return true;
            Sleep(1);
        }
        return false;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    // Runs frames until the viewer's pending car has loaded.
    void LoadNow(ViewerTestImage& image) {
        ViewerCommand(&image, "LoadCar");
        ASSERT_TRUE(FramesUntil([&] { return !V(image).m_Pending.Name[0] && !Busy(image); }));
    }

    TempDir dir{true};
    HeadlessDevice* headless = nullptr;
    std::vector<std::unique_ptr<ViewerTestImage>> images;
    uint32_t firstTicket = 0;
};

TEST_F(MenuCarViewerThreadTest, LoadWaitsThreeFramesThenRunsOnceAndTheSameCarAgainDoesNothing) {
    ViewerTestImage& a = Viewer();
    ViewerCommand(&a, "LoadCar");
    const uint32_t next = ViewerTicketNext;
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
        EXPECT_FALSE(V(a).m_LoaderThread.joinable()) << frame;
        EXPECT_EQ(V(a).m_TicketHeld, 0);
        EXPECT_STREQ(V(a).m_Pending.Name, "Kombi");
    }
    Frame();
    EXPECT_TRUE(V(a).m_LoaderThread.joinable());
    EXPECT_EQ(ViewerTicketNext, next + 1);
    EXPECT_STREQ(V(a).m_Pending.Name, "");
    EXPECT_STREQ(V(a).m_Current.Name, "Kombi");
    EXPECT_STREQ(V(a).m_Current.PlateText, "DV 1");
    // The loading byte is the loader's last hand-over.
    ASSERT_TRUE(FramesUntil([&] { return !Busy(a) && Loading.load() == 0; }));
    EXPECT_TRUE(Loaded(a));
    EXPECT_EQ(ViewerTicketServed.load(), firstTicket + 1);
    EXPECT_GE(V(a).m_Car.BodyObject, 0);

    // The loaded car is drawn into the viewer's target, turned about its middle with all wheels down; the
    // device's target, the current view and the frame time are put back.
    RenderView* view = g_CurrentView;
    FrameTime = 0.5f;
    headless->Present(nullptr, nullptr, nullptr, nullptr);
    Sleep(20);
    Frame();
    size_t draws = 0;
    for (const D3D8DrawRecord& d : headless->FrameDraws())
        draws += d.state.renderTarget == V(a).m_RenderSurface ? 1 : 0;
    EXPECT_GT(draws, 0u);
    EXPECT_EQ(headless->FrameDraws().size(), draws);
    // The car is drawn, with its shadow at the viewer's strength 0.85 under it.
    size_t shadows = 0;
    for (const D3D8DrawRecord& d : headless->FrameDraws())
        shadows += d.call == D3D8DrawRecord::Call::IndexedPrimitiveUP &&
                   d.state.RenderState(D3DRS_TEXTUREFACTOR) == 0xB8000000u;
    EXPECT_EQ(shadows, 1u);
    EXPECT_EQ(V(a).m_Car.DrawnFlag, 0);
    EXPECT_EQ(g_CurrentView, view);
    EXPECT_EQ(FrameTime, 0.5f);
    const CarRecord& car = V(a).m_Car;
    EXPECT_EQ(car.Flags & kCarWheelContactBits, kCarWheelContactBits);
    EXPECT_GT(V(a).m_Angle, 0.0f);
    EXPECT_LT(V(a).m_Angle, 0.21f);
    const float mid = (car.BodyRearZ + car.BodyFrontZ) * 0.5f;
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(car.Position[k], -mid * car.Orientation[3 * k + 2], 1e-5) << k;
    EXPECT_NEAR(car.Orientation[0], std::cos(V(a).m_Angle), 1e-5);

    // The same name, colour and driver again: dropped at the next frame, no ticket, no load.
    const int32_t body = V(a).m_Car.BodyObject;
    ViewerCommand(&a, "LoadCar");
    Frame();
    EXPECT_STREQ(V(a).m_Pending.Name, "");
    Frames(5);
    EXPECT_EQ(ViewerTicketNext, next + 1);
    EXPECT_TRUE(Loaded(a));
    EXPECT_EQ(V(a).m_Car.BodyObject, body);

    // Another colour is another car.
    SetCell(1, 1, 13, 2);
    LoadNow(a);
    EXPECT_EQ(ViewerTicketNext, next + 2);
    EXPECT_EQ(V(a).m_Current.ColorIndex, 1);
}

// The loader's hand-over: whoever sees the loader idle sees its ticket served, and whoever sees the engine's
// loading byte given back sees the loader idle. Watched closely over loads of alternating colours.
TEST_F(MenuCarViewerThreadTest, IdleLoaderHasItsTicketServedAndTheByteComesLast) {
    ViewerTestImage& a = Viewer();
    for (int load = 0; load < 24; ++load) {
        SetCell(1, 1, 13, 2 - load % 2);
        ViewerCommand(&a, "LoadCar");
        ASSERT_TRUE(FramesUntil([&] { return Busy(a); })) << load;
        const uint32_t served = ViewerTicketServed.load();
        bool byteFirst = false;
        while (Busy(a)) {
            // The byte seen free, and the loader still busy after it.
            const bool byteFree = Loading.load() == 0;
            byteFirst = byteFirst || (byteFree && Busy(a));
        }
        EXPECT_EQ(ViewerTicketServed.load(), served + 1) << load;
        EXPECT_FALSE(byteFirst) << load;
    }
    ASSERT_TRUE(FramesUntil([&] { return Loading.load() == 0; }));
    EXPECT_TRUE(Loaded(a));
}

TEST_F(MenuCarViewerThreadTest, LaterViewerWaitsForAnotherViewersLoad) {
    ViewerTestImage& a = Viewer();
    ViewerTestImage& b = Viewer();
    std::optional<DataSetLock::Guard> script(PlayerDataLock()); // the loader cannot read the car tables yet
    ViewerCommand(&a, "LoadCar");
    ViewerCommand(&b, "LoadCar");
    Frames(4);
    EXPECT_TRUE(Busy(a));
    EXPECT_EQ(V(b).m_TicketHeld, 1);
    Frames(20);
    EXPECT_TRUE(Busy(a));
    EXPECT_FALSE(Busy(b));
    EXPECT_STREQ(V(b).m_Pending.Name, "Kombi");
    script.reset();
    ASSERT_TRUE(FramesUntil([&] { return Loaded(a) && Loaded(b); }));
    EXPECT_EQ(ViewerTicketServed.load(), firstTicket + 2);
}

TEST_F(MenuCarViewerThreadTest, ViewerUnloadedWhileWaitingDoesNotStopLaterViewers) {
    // The unloaded viewer waits behind a running load, or holds the served ticket while a race load holds
    // the loading byte.
    for (const bool raceLoad : {false, true}) {
        images.clear();
        ViewerTestImage& a = Viewer();
        ViewerTestImage& b = Viewer();
        ViewerTestImage& c = Viewer();
        std::optional<DataSetLock::Guard> script(PlayerDataLock());
        if (raceLoad) {
            Loading = 1;
            ViewerCommand(&b, "LoadCar");
            ViewerCommand(&c, "LoadCar");
        } else {
            ViewerCommand(&a, "LoadCar");
            Frames(4);
            ASSERT_TRUE(Busy(a));
            ViewerCommand(&b, "LoadCar");
            ViewerCommand(&c, "LoadCar");
        }
        Frames(6);
        ASSERT_EQ(V(b).m_TicketHeld, 1);
        ASSERT_EQ(V(c).m_TicketHeld, 1);
        ASSERT_LT(V(b).m_Ticket, V(c).m_Ticket);
        ViewerCommand(&b, "ExitViewer");
        script.reset();
        Loading = 0;
        ASSERT_TRUE(FramesUntil([&] { return Loaded(c); })) << raceLoad;
        EXPECT_EQ(ViewerTicketServed.load(), ViewerTicketNext);
    }
}

TEST_F(MenuCarViewerThreadTest, LoadingByteKeepsViewerAndRaceLoadsApart) {
    ViewerTestImage& a = Viewer();
    // A race load holds the byte: the viewer keeps its ticket and waits.
    Loading = 1;
    ViewerCommand(&a, "LoadCar");
    Frames(30);
    EXPECT_FALSE(V(a).m_LoaderThread.joinable());
    EXPECT_EQ(V(a).m_TicketHeld, 1);
    EXPECT_STREQ(V(a).m_Pending.Name, "Kombi");
    Loading = 0;
    Frame();
    EXPECT_TRUE(V(a).m_LoaderThread.joinable());
    ASSERT_TRUE(FramesUntil([&] { return Loaded(a); }));

    // A race load started from a script waits for a viewer load, with the script's lock released so that
    // the viewer's loader can read the car tables.
    ChooseCar(6, 8);
    DataSetLock::Guard script(PlayerDataLock());
    ViewerCommand(&a, "LoadCar");
    ASSERT_TRUE(FramesUntil([&] { return Busy(a); }));
    StartRaceLoading(RaceSetup);
    EXPECT_FALSE(Busy(a));
    EXPECT_TRUE(Loaded(a));
    EXPECT_STREQ(V(a).m_Current.Name, "Coupe");
    // The race load (of no scenario) ends and is torn down.
    EndRace();
    EXPECT_EQ(Loading.load(), 0);
    EXPECT_TRUE(PlayerDataLock().HeldByThisThread());
}

TEST_F(MenuCarViewerThreadTest, ExitViewerDuringALoadWaitsWithTheLockReleasedAndEmptiesThePool) {
    ViewerTestImage& a = Viewer();
    LoadNow(a);
    ChooseCar(6, 8);
    DataSetLock::Guard script(PlayerDataLock());
    ViewerCommand(&a, "LoadCar");
    ASSERT_TRUE(FramesUntil([&] { return Busy(a); }));
    ViewerCommand(&a, "ExitViewer");
    EXPECT_EQ(a.GetCarViewer(), nullptr);
    EXPECT_EQ(Loading.load(), 0);
    EXPECT_TRUE(PlayerDataLock().HeldByThisThread());
    const auto pool = LockObjectPool();
    for (int32_t slot = 0; slot < kObjectPoolSize; ++slot)
        EXPECT_EQ(ObjectPool[slot], nullptr) << slot;
}

TEST_F(MenuCarViewerThreadTest, CubeMapsAreBuiltOnceUntilAScenarioClearsTheFlag) {
    auto texel = [] {
        D3DLOCKED_RECT r{};
        EXPECT_TRUE(SUCCEEDED(g_CubeObject->LockRect(D3DCUBEMAP_FACE_POSITIVE_Y, 0, &r, nullptr, 0)));
        const uint32_t value = *static_cast<uint32_t*>(r.pBits);
        g_CubeObject->UnlockRect(D3DCUBEMAP_FACE_POSITIVE_Y, 0);
        return value;
    };
    auto mark = [] {
        D3DLOCKED_RECT r{};
        ASSERT_TRUE(SUCCEEDED(g_CubeObject->LockRect(D3DCUBEMAP_FACE_POSITIVE_Y, 0, &r, nullptr, 0)));
        *static_cast<uint32_t*>(r.pBits) = 0x12345678;
        g_CubeObject->UnlockRect(D3DCUBEMAP_FACE_POSITIVE_Y, 0);
    };
    CubeMapsBuilt = 0;
    mark();
    ViewerTestImage& a = Viewer();
    LoadNow(a);
    EXPECT_EQ(CubeMapsBuilt.load(), 1);
    const uint32_t built = texel();
    EXPECT_NE(built, 0x12345678u);

    mark();
    ChooseCar(6, 8);
    LoadNow(a);
    EXPECT_EQ(texel(), 0x12345678u);

    CubeMapsBuilt = 0; // a scenario built them for its own sun
    ChooseCar(5, 7);
    LoadNow(a);
    EXPECT_EQ(texel(), built);
}

TEST_F(MenuCarViewerThreadTest, RequestForTheShownCarGivesUpItsWaitAndTicket) {
    ViewerTestImage& a = Viewer();
    ViewerTestImage& b = Viewer();
    LoadNow(a);
    // Another car is asked for and waits for its turn; then the shown car is asked for again.
    Loading = 1;
    ChooseCar(6, 8);
    ViewerCommand(&a, "LoadCar");
    ViewerCommand(&b, "LoadCar");
    Frames(6);
    ASSERT_EQ(V(a).m_TicketHeld, 1);
    ChooseCar(5, 7);
    ViewerCommand(&a, "LoadCar");
    Frame();
    EXPECT_EQ(V(a).m_TicketHeld, 0);
    EXPECT_EQ(V(a).m_WaitCounter, 0);
    EXPECT_STREQ(V(a).m_Pending.Name, "");
    // The shown car is drawn again, and the other viewer still loads.
    headless->Present(nullptr, nullptr, nullptr, nullptr);
    Frame();
    bool cleared = false;
    for (const D3D8ClearRecord& clear : headless->FrameClears())
        cleared = cleared || clear.renderTarget == V(a).m_RenderSurface;
    EXPECT_TRUE(cleared);
    Loading = 0;
    ASSERT_TRUE(FramesUntil([&] { return Loaded(b); }));
    EXPECT_STREQ(V(b).m_Current.Name, "Coupe");
}

} // namespace
