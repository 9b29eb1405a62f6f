/*
 * Tests SetupViews on a 640x480 screen whose view clamp lies 4 pixels inside each edge. It covers
 * a single view with a rear-mirror strip, and split-screen layouts that are stacked, side by side
 * or in quarters picked from each car's port. SetUp resets every global SetupViews reads, and
 * gives the main view the factors the device set-up leaves. ExpectRect compares the integer
 * viewport with the float ViewX and ViewW, so the two copies must agree.
 */
#include "race/frame/RaceViews.h"

#include "engine/shell/EngineConfig.h"
#include "race/state/Options.h"

#include <gtest/gtest.h>

namespace {

struct Rect {
    int32_t x, y, w, h;
};

class RaceViews : public ::testing::Test {
protected:
    void SetUp() override {
        g_Config.Xres = 640;
        g_Config.Yres = 480;
        // The 4-pixel margin on every side is what the mirror's clip rectangle is clamped against
        // in the single-view test.
        g_ViewClamp = {4, 4, 636, 476};
        RaceSetup = RaceSetupRecord{};
        SideBySideOption = 0;
        PlayerCar = 0;
        for (RenderView& view : g_RenderViews)
            view = RenderView{};
        // The main view as the device set-up leaves it.
        g_RenderViews[0].FocalFactor = 1.0f;
        g_RenderViews[0].BaseWidthFactor = 2.0f;
        // Pointing the current view at view 1 lets the single-view test see SetupViews move it
        // back to view 0.
        g_CurrentView = &g_RenderViews[1];
    }
    void TearDown() override {
        g_Config = EngineConfig{};
        RaceSetup = RaceSetupRecord{};
        SideBySideOption = 0;
    }

    static Rect RectOf(int32_t v) {
        const D3DVIEWPORT8& p = g_RenderViews[v].Viewport;
        return {int32_t(p.X), int32_t(p.Y), int32_t(p.Width), int32_t(p.Height)};
    }

    // Checking the viewport and the float ViewX/ViewW together catches a layout that updates one
    // copy but not the other.
    static void ExpectRect(int32_t v, Rect r) {
        SCOPED_TRACE(v);
        const Rect got = RectOf(v);
        EXPECT_EQ(got.x, r.x);
        EXPECT_EQ(got.y, r.y);
        EXPECT_EQ(got.w, r.w);
        EXPECT_EQ(got.h, r.h);
        EXPECT_FLOAT_EQ(g_RenderViews[v].ViewX, float(r.x));
        EXPECT_FLOAT_EQ(g_RenderViews[v].ViewW, float(r.w));
    }
};

TEST_F(RaceViews, SingleViewHasTheRearMirrorOnTheTopEdge) {
    PlayerCar = 2;
    RaceSetup.NumCars = 4;
    SetupViews(RaceSetup);
    EXPECT_EQ(ViewCount, 1);
    EXPECT_EQ(PreviousCameraMode, -1);
    EXPECT_EQ(g_CurrentView, &g_RenderViews[0]);
    ExpectRect(0, {0, 0, 640, 480});
    EXPECT_FLOAT_EQ(g_RenderViews[0].FocalFactor, 1.25f);
    EXPECT_EQ(g_RenderViews[0].CameraCar, 2);
    EXPECT_EQ(CameraCar, 2);
    EXPECT_EQ(g_RenderViews[0].Mirror, 0);

    const RenderView& mirror = g_RenderViews[1];
    // The mirror strip is a quarter of the screen width and centred: 240 + 160 = 400, leaving 240
    // pixels on each side.
    ExpectRect(1, {240, 0, 160, 60});
    EXPECT_EQ(mirror.Mirror, 1);
    EXPECT_FLOAT_EQ(mirror.FocalFactor, 2.5f);
    EXPECT_EQ(mirror.CameraCar, 2);
    // Clamped 4 pixels inside itself and the screen.
    EXPECT_EQ(mirror.ClipRect.Left, 244);
    EXPECT_EQ(mirror.ClipRect.Top, 4);
    EXPECT_EQ(mirror.ClipRect.Right, 396);
    EXPECT_EQ(mirror.ClipRect.Bottom, 56);
    EXPECT_FLOAT_EQ(mirror.BaseWidthFactor, 2.0f);
    EXPECT_FLOAT_EQ(mirror.WidthFactor, 4.0f); // projected: twice as wide for its shape as the screen
}

TEST_F(RaceViews, SplitLayouts) {
    struct Case {
        const char* name;
        int32_t cars;
        uint8_t sideBySide;
        int32_t ports[4];
        int32_t views;
        float planeWidth;
        Rect rects[4];
    };
    // rects[k] is the expected viewport of view k + 1. planeWidth is the BaseWidthFactor each
    // layout gives: 1.5 stacked, 3.0 side by side, 2.0 in quarters.
    const Case cases[] = {
        {"one car", 1, 0, {1}, 1, 0.0f, {{240, 0, 160, 60}}},
        {"two stacked", 2, 0, {1, 2}, 2, 1.5f, {{0, 0, 640, 240}, {0, 240, 640, 240}}},
        {"two side by side", 2, 1, {1, 2}, 2, 3.0f, {{0, 0, 320, 480}, {320, 0, 320, 480}}},
        {"three on ports 1, 2, 4",
         3,
         0,
         {1, 2, 4},
         3,
         2.0f,
         {{0, 0, 320, 240}, {320, 0, 320, 240}, {320, 240, 320, 240}, {0, 240, 320, 240}}},
        {"three on ports 3, 1, 2",
         3,
         0,
         {3, 1, 2},
         3,
         2.0f,
         {{0, 240, 320, 240}, {0, 0, 320, 240}, {320, 0, 320, 240}, {320, 240, 320, 240}}},
        // A port word outside 1..4, and a quarter taken twice: the first free quarters.
        {"three, bad and shared ports",
         3,
         0,
         {7, 1, 1},
         3,
         2.0f,
         {{320, 0, 320, 240}, {0, 0, 320, 240}, {0, 240, 320, 240}, {320, 240, 320, 240}}},
        {"three, no ports",
         3,
         0,
         {0, -1, 0},
         3,
         2.0f,
         {{0, 0, 320, 240}, {320, 0, 320, 240}, {0, 240, 320, 240}, {320, 240, 320, 240}}},
        {"four",
         6,
         0,
         {1, 2, 3, 4},
         4,
         2.0f,
         {{0, 0, 320, 240}, {320, 0, 320, 240}, {0, 240, 320, 240}, {320, 240, 320, 240}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs again for each case so that globals written by the previous case's SetupViews
        // do not leak into the next one.
        SetUp();
        RaceSetup.SplitScreen = 1;
        RaceSetup.NumCars = c.cars;
        SideBySideOption = c.sideBySide;
        for (int32_t i = 0; i < 4; ++i)
            RaceSetup.CarPort[i] = c.ports[i];
        SetupViews(RaceSetup);
        EXPECT_EQ(ViewCount, c.views);
        // A split race with one car falls back to the single view with its mirror, so only the
        // mirror strip is checked.
        if (c.views == 1) {
            EXPECT_EQ(g_RenderViews[1].Mirror, 1);
            ExpectRect(1, c.rects[0]);
            continue;
        }
        // Three views still lay out all four quarters; the spare quarter is expected to show car
        // 0.
        const int32_t laidOut = c.views == 2 ? 2 : 4;
        for (int32_t v = 1; v <= laidOut; ++v) {
            const RenderView& view = g_RenderViews[v];
            ExpectRect(v, c.rects[v - 1]);
            EXPECT_FLOAT_EQ(view.BaseWidthFactor, c.planeWidth);
            EXPECT_FLOAT_EQ(view.FocalFactor, 1.25f);
            EXPECT_EQ(view.Mirror, 0);
            EXPECT_FLOAT_EQ(view.Camera.Frame[8], 1.0f); // facing +z
            EXPECT_EQ(view.CameraCar, v <= c.views ? v - 1 : 0);
            EXPECT_GT(view.ClipRect.Right, view.ClipRect.Left);
        }
        // The main view keeps the full screen in every layout.
        ExpectRect(0, {0, 0, 640, 480});
    }
}

} // namespace
