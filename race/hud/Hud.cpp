// The in-race display over the current view, for CameraCar.
#include "race/hud/Hud.h"

#include "engine/Overlay.h"
#include "race/state/Options.h"
#include "race/hud/HudParts.h"
#include "race/state/RaceState.h"

void DrawHud() {
    if (Paused) return;
    const RenderView* current = g_CurrentView;
    const int32_t index = CameraCar;
    // Both CarCount and kMaxCars bound the index, so Cars[index] stays inside the array even when
    // CarCount is larger; a missing view also draws nothing.
    if (!current || index < 0 || index >= CarCount || index >= kMaxCars) return;
    CarRecord& car = Cars[index];

    HudView view;
    view.L = current->ClipRect.Left;
    view.T = current->ClipRect.Top;
    view.R = current->ClipRect.Right;
    view.B = current->ClipRect.Bottom;
    view.split = RaceSetup.SplitScreen != 0;
    view.compact = view.split && (SideBySideOption != 0 || ViewCount > 2);
    // quiet reads the message timer before DrawHudMessage runs it down this frame.
    view.quiet = view.compact && car.HudMessageTimer > 0.0f;

    // Consecutive elements of one state go to the device as one draw.
    BeginOverlayRuns();
    // The message is drawn before the other parts.
    DrawHudMessage(car, view);
    UpdateTurnSign(car, view);
    // In sightseeing mode there is no lap panel and no left column.
    if (CurrentRaceMode() != RaceModeKind::Sightseeing) {
        DrawLapPanel(car, view);
        DrawLeftColumn(car, view);
    }
    DrawDamageBar(car, view);
    DrawHudSpeed(car, view);
    // The countdown gets the RenderView itself, not the HudView.
    DrawCountdown(car, *current);
    // Both early returns come before BeginOverlayRuns, so every begin is matched by this end.
    EndOverlayRuns();
}
