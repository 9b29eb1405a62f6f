// The mini-map: the camera car's stretch of the ideal line, turned so that the car's heading points up.
#include "engine/Direct3DDevice.h"
#include "engine/DynamicBuffers.h"
#include "engine/Overlay.h"
#include "engine/scenery/TrackSegment.h"
#include "race/RaceServices.h"

#include <algorithm>
#include <cmath>

namespace {

// Segments drawn on each side of the camera car's segment, so a full window spans 2 * 50 + 1 = 101
// segments.
constexpr int32_t kWindowBehind = 50;
constexpr int32_t kWindowLength = 2 * kWindowBehind + 1;

// The segments around the camera car: on a closed track every index is taken modulo the count.
struct SegmentWindow {
    int32_t first = 0;
    int32_t length = 0;
    bool closed = false;
    int32_t count = 0;

    // Maps the i-th place of the window to a segment index; on a closed track with count 200 and
    // first 190, place 15 is segment 5.
    int32_t At(int32_t i) const { return closed ? (first + i) % count : first + i; }
    bool Contains(int32_t segment) const {
        if (!closed) return segment >= first && segment < first + length;
        if (length >= count) return true;
        // The double modulo keeps the offset non-negative: count 200, first 190, segment 5 gives
        // ((5 - 190) % 200 + 200) % 200 = 15, inside a window of 101.
        const int32_t offset = ((segment - first) % count + count) % count;
        return offset < length;
    }
};

// On a closed track the window always has 101 places, starting 50 segments back with wrap-round: s
// 10, count 200 gives first 160. On an open track it is cut at both ends: s 10, count 30 gives
// first 0, last 29, length 30.
SegmentWindow WindowAround(int32_t s, int32_t count, bool closed) {
    SegmentWindow w;
    w.count = count;
    w.closed = closed;
    if (closed) {
        w.first = ((s - kWindowBehind) % count + count) % count;
        w.length = kWindowLength;
    } else {
        w.first = std::max(s - kWindowBehind, 0);
        const int32_t last = std::min(s + kWindowBehind, count - 1);
        // The max with 0 keeps the length non-negative when s lies beyond the last segment.
        w.length = std::max(last - w.first + 1, 0);
    }
    return w;
}

} // namespace

// (x, y) is the top-right corner of the map square: the box spans x - 2 * half .. x and y .. y + 2
// * half, and the camera car sits at its centre (x - half, y + half).
void DrawTrackRadar(int32_t x, int32_t y) {
    const int32_t count = TrackSegmentCount;
    if (!g_Device || count <= 0 || TrackSegments.size() < static_cast<size_t>(count) ||
        CurrentRaceMode() == RaceModeKind::Sightseeing || !RadarDisplay || CameraCar < 0 ||
        CameraCar >= kMaxCars)
        return;
    const bool split = RaceSetup.SplitScreen != 0;
    // Split screen halves the box (64 instead of 128 pixels) and doubles the world units per
    // pixel, so both show the same 64 * 36 = 128 * 18 = 2304 world units across.
    const float scale = split ? 36.0f : 18.0f;
    const int32_t half = split ? 32 : 64;
    const float originX = static_cast<float>(x - half), originY = static_cast<float>(y + half);

    const CarRecord& car = Cars[CameraCar];
    float hx = car.Orientation[2], hz = car.Orientation[8];
    const float length = std::sqrt(hx * hx + hz * hz);
    // A heading with no horizontal part stays (0, 0), and then every point maps onto the origin.
    if (length > 0) {
        hx /= length;
        hz /= length;
    }
    // World point to the map's screen position.
    auto toScreen = [&](float dx, float dz, float* sx, float* sy) {
        *sx = originX + (hz * dx - hx * dz) / scale;
        *sy = originY - (hx * dx + hz * dz) / scale;
    };
    const SegmentWindow window = WindowAround(car.TrackPos.segment, count, TrackClosed != 0);

    // Queued overlay runs go out before the buffer is locked for the map's vertices.
    FlushOverlayRuns();
    if (LockOverlayVertices()) {
        // Two strips of two vertices per segment, as many segments as the buffer has room for.
        const int32_t segments =
            std::min<int32_t>(window.length, static_cast<int32_t>(OverlayVerticesLeft() / 4));
        OverlayVertex* out = reinterpret_cast<OverlayVertex*>(g_OverlayAppend.Write);
        // The first pass is a dark translucent copy shifted 1 pixel right and 2 down, drawn before
        // the white pass so the white strip lies on top of it.
        static const struct {
            float dx, dy;
            uint32_t colour;
        } kPasses[2] = {{1, 2, 0xC0000000u}, {0, 0, 0xC0FFFFFFu}};
        for (const auto& pass : kPasses)
            for (int32_t i = 0; i < segments; ++i) {
                const TrackSegment& seg = TrackSegments[static_cast<size_t>(window.At(i))];
                const float d[2] = {seg.position[0] - car.Position[0], seg.position[2] - car.Position[2]};
                // Because toScreen divides by scale again, each side sits 1.75 times the length of
                // this pair of frame values from the centre line in pixels, whatever the scale.
                const float l[2] = {seg.frame[0] * 1.75f * scale, seg.frame[6] * 1.75f * scale};
                // The two sides alternate, so consecutive segments form one triangle strip.
                for (float side : {1.0f, -1.0f}) {
                    float sx, sy;
                    toScreen(d[0] + side * l[0], d[1] + side * l[1], &sx, &sy);
                    *out++ = {sx + pass.dx, sy + pass.dy, 0.0f, 1.0f, pass.colour, 0, 0.0f, 0.0f};
                }
            }
        const uint32_t perPass = static_cast<uint32_t>(segments) * 2;
        // Both passes were written, so the append count grows by twice the per-pass vertex count.
        g_OverlayAppend.Appended += perPass * 2;
        g_OverlayVB->Unlock();

        D3DVIEWPORT8 saved{};
        g_Device->GetViewport(&saved);
        // The viewport is cut to the map square so the strips are clipped to it; the max with 0
        // keeps the unsigned left and top from wrapping below zero.
        const D3DVIEWPORT8 box = {static_cast<DWORD>(std::max(x - 2 * half, 0)),
                                  static_cast<DWORD>(std::max(y, 0)),
                                  static_cast<DWORD>(2 * half),
                                  static_cast<DWORD>(2 * half),
                                  saved.MinZ,
                                  saved.MaxZ};
        g_Device->SetViewport(&box);
        // A strip needs at least three vertices, i.e. two segments; 101 segments give 202 vertices
        // and 200 triangles per pass.
        if (perPass >= 3) {
            SetOverlayCommonState();
            // Colour and alpha come from the vertices alone, blended by their alpha.
            g_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
            g_Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
            g_Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
            g_Device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
            g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
            g_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            g_Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            g_Device->DrawPrimitive(D3DPT_TRIANGLESTRIP, g_OverlayAppend.BatchStart, perPass - 2);
            // The second pass's vertices follow the first pass's perPass vertices.
            g_Device->DrawPrimitive(D3DPT_TRIANGLESTRIP, g_OverlayAppend.BatchStart + perPass, perPass - 2);
        }
        // Restored after the dots.
        for (int32_t other = 0; other < std::clamp(CarCount, 0, kMaxCars); ++other) {
            if (other == CameraCar || !window.Contains(Cars[other].TrackPos.segment)) continue;
            float sx, sy;
            toScreen(Cars[other].Position[0] - car.Position[0], Cars[other].Position[2] - car.Position[2],
                     &sx, &sy);
            // The 9 by 9 sprite is offset by 4 so it is centred on the car's position; the camera
            // car gets a green dot at the origin below.
            DrawSprite(sx - 4, sy - 4, 9, 9, 127, 159, 136, 168, 0, 0xFFFF4040u, g_TexFont1Big);
        }
        DrawSprite(originX - 4, originY - 4, 9, 9, 127, 159, 136, 168, 0, 0xFF40FF40u, g_TexFont1Big);
        FlushOverlayRuns(); // the dots belong to the box's viewport
        g_Device->SetViewport(&saved);
    }
}
