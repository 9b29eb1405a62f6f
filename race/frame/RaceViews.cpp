// The screen layout of a race's views.
#include "race/frame/RaceViews.h"

#include "engine/EngineMath.h"
#include "engine/ViewProjection.h"
#include "engine/scenery/SceneMatrices.h"
#include "engine/shell/EngineConfig.h"
#include "race/state/Options.h"

#include <algorithm>

namespace {

constexpr int32_t kQuarters = 4;

// The view's viewport in pixels and as floats, on a screen of w x h.
void SetRect(RenderView& view, int32_t x, int32_t y, int32_t width, int32_t height, int32_t w, int32_t h) {
    view.Viewport = {DWORD(x), DWORD(y), DWORD(width), DWORD(height), 0.0f, 1.0f};
    view.ViewX = float(x);
    view.ViewY = float(y);
    view.ViewW = float(width);
    view.ViewH = float(height);
    view.ScreenW = float(w);
    view.ScreenH = float(h);
}

// A split view: its own camera at the origin facing +z, no flags.
void ResetSplitView(RenderView& view, int32_t cameraCar, float planeWidth) {
    view.FocalFactor = 1.25f;
    view.BaseWidthFactor = planeWidth;
    view.Mirror = 0;
    view.SecondFlag = 0;
    view.CameraCar = cameraCar;
    for (float& p : view.Camera.Position)
        p = 0.0f;
    MatrixFromDirection(view.Camera.Frame, 0.0f, 0.0f, 1.0f);
}

// The quarter of each of the three cars (its port's, port word - 1), and the free quarter in entry 3. A car
// without a usable port, or whose quarter another car took first, gets the first free quarter.
void AssignQuarters(const RaceSetupRecord& setup, int32_t quarter[kQuarters]) {
    bool taken[kQuarters] = {};
    for (int32_t car = 0; car < 3; ++car) {
        const int32_t q = setup.CarPort[car] - 1;
        quarter[car] = -1;
        if (q >= 0 && q < kQuarters && !taken[q]) {
            quarter[car] = q;
            taken[q] = true;
        }
    }
    for (int32_t car = 0; car < kQuarters; ++car) {
        if (car < 3 && quarter[car] >= 0) continue;
        const int32_t q = int32_t(std::find(taken, taken + kQuarters, false) - taken);
        quarter[car] = q;
        taken[q] = true;
    }
}

} // namespace

void SetupViews(const RaceSetupRecord& setup) {
    const int32_t w = g_Config.Xres, h = g_Config.Yres;
    PreviousCameraMode = -1;
    g_CurrentView = &g_RenderViews[0];
    RenderView& main = g_RenderViews[0];
    main.FocalFactor = 1.25f;
    SetRect(main, 0, 0, w, h, w, h);

    int32_t set = 1; // views 0..set-1 get a projection
    if (!setup.SplitScreen || setup.NumCars <= 1) {
        ViewCount = 1;
        main.CameraCar = PlayerCar;
        RenderView& mirror = g_RenderViews[1];
        mirror = main;
        mirror.Mirror = 1;
        mirror.FocalFactor = 2.5f;
        SetRect(mirror, w / 2 - w / 8, 0, w / 4, h / 8, w, h);
        set = 2;
    } else {
        ViewCount = std::min(setup.NumCars, 4);
        if (ViewCount == 2) {
            const float width = SideBySideOption ? 3.0f : 1.5f;
            for (int32_t v = 1; v <= 2; ++v) {
                RenderView& view = g_RenderViews[v];
                ResetSplitView(view, v - 1, width);
                if (SideBySideOption)
                    SetRect(view, (v - 1) * (w / 2), 0, w / 2, h, w, h);
                else
                    SetRect(view, 0, (v - 1) * (h / 2), w, h / 2, w, h);
            }
            set = 3;
        } else {
            int32_t quarter[kQuarters] = {0, 1, 2, 3};
            if (ViewCount == 3) AssignQuarters(setup, quarter);
            for (int32_t v = 1; v <= kQuarters; ++v) {
                RenderView& view = g_RenderViews[v];
                // The free quarter of three views has no car of its own.
                ResetSplitView(view, v <= ViewCount ? v - 1 : 0, 2.0f);
                const int32_t q = quarter[v - 1];
                SetRect(view, (q % 2) * (w / 2), (q / 2) * (h / 2), w / 2, h / 2, w, h);
            }
            set = kQuarters + 1;
        }
        main.CameraCar = g_RenderViews[1].CameraCar;
    }
    CameraCar = main.CameraCar; // the current view's
    for (int32_t v = 0; v < set; ++v) {
        SetupProjection(ProjectionMatrix, g_RenderViews[v], 0);
        ClampViewRect(g_RenderViews[v], g_ViewClamp);
    }
}
