// Lamps and the shadow map: what lights a car at a point of the scenario.
#include "engine/scenery/Scenario.h"
#include "engine/scenery/Weather.h"

#include <algorithm>
#include <cmath>

namespace {

// Cell column or row of a coordinate in a grid of `cells` centred on the origin, not yet clamped. Far
// values stay far instead of overflowing.
int64_t CellIndexOf(float v, int32_t cells) {
    // Floors the coordinate to a whole cell and shifts it by half the grid. With 64 cells, v =
    // 1500 gives floor(1500 / 1024) + 32 = 33, and v = -1 gives -1 + 32 = 31. The clamp keeps the
    // conversion from double to int64 in range for huge inputs.
    const double c = std::floor(double(v) / kGridCellSize);
    const double limit = 1e12;
    return int64_t(std::clamp(c, -limit, limit)) + cells / 2;
}

} // namespace

// Picks the nearest lamp among those listed by the grid cells touched by a square reaching 800
// units each way around (x, z); lamps in those cells may lie farther than 800. The output is
// zeroed first, so position is all zero whenever false is returned.
bool FindNearestLamp(float x, float y, float z, float* position) {
    position[0] = position[1] = position[2] = 0.0f;
    if (LampPoints.empty() || GridColumns <= 0 || GridRows <= 0) return false;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return false;
    int64_t c0 = CellIndexOf(x - 800.0f, GridColumns), c1 = CellIndexOf(x + 800.0f, GridColumns);
    int64_t r0 = CellIndexOf(z - 800.0f, GridRows), r1 = CellIndexOf(z + 800.0f, GridRows);
    // If the square lies wholly off the grid there is nothing to search; otherwise the range is
    // clipped to the grid.
    if (c1 < 0 || r1 < 0 || c0 >= GridColumns || r0 >= GridRows) return false;
    c0 = std::max<int64_t>(c0, 0);
    r0 = std::max<int64_t>(r0, 0);
    c1 = std::min<int64_t>(c1, GridColumns - 1);
    r1 = std::min<int64_t>(r1, GridRows - 1);
    const LampPoint* best = nullptr;
    float bestDistance = 0.0f;
    for (int64_t row = r0; row <= r1; ++row) {
        for (int64_t column = c0; column <= c1; ++column) {
            const GridCell& cell = GridCells[size_t(row * GridColumns + column)];
            for (int32_t i = 0; i < cell.lampCount; ++i) {
                const LampPoint& lamp = LampPoints[size_t(cell.firstLamp + i)];
                // Lamps more than 10 units below the point are never chosen.
                if (lamp.position[1] - y < -10.0f) continue;
                const float dx = lamp.position[0] - x, dy = lamp.position[1] - y, dz = lamp.position[2] - z;
                const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
                if (!best || d < bestDistance) {
                    best = &lamp;
                    bestDistance = d;
                }
            }
        }
    }
    if (!best) return false;
    std::copy(best->position, best->position + 3, position);
    return true;
}

int IsInShadow(float x, float y, float z) {
    // The bilinear lookup needs at least a 2 by 2 map; without one, no point is in shadow.
    if (ShadowMap.columns < 2 || ShadowMap.rows < 2 || ShadowDepths.empty()) return 0;
    const float* m = ShadowMap.matrix;
    // Projects the world point into the map frame using dot products with the matrix's columns,
    // then offsets and scales it into map cells u, v and height h.
    const float u = (m[0] * x + m[3] * y + m[6] * z - ShadowMap.offsetU) / ShadowMap.scaleU;
    const float v = (m[1] * x + m[4] * y + m[7] * z - ShadowMap.offsetV) / ShadowMap.scaleV;
    const float h = (m[2] * x + m[5] * y + m[8] * z - ShadowMap.offsetH) / ShadowMap.scaleH;
    if (!std::isfinite(u) || !std::isfinite(v) || !std::isfinite(h)) return 0;
    const float fu0 = std::floor(u), fv0 = std::floor(v);
    // Clamping to columns - 2 and rows - 2 keeps i + 1 and j + 1 inside the map. A point off the
    // map samples the edge quad with its own fractions fu and fv.
    const int64_t i = int64_t(std::clamp(double(fu0), 0.0, double(ShadowMap.columns - 2)));
    const int64_t j = int64_t(std::clamp(double(fv0), 0.0, double(ShadowMap.rows - 2)));
    const float fu = u - fu0, fv = v - fv0;
    const auto depth = [](int64_t row, int64_t column) {
        return ShadowDepths[size_t(row) * ShadowMap.columns + size_t(column)];
    };
    const float height = (1 - fu) * (1 - fv) * depth(j, i) + fu * (1 - fv) * depth(j, i + 1) +
                         (1 - fu) * fv * depth(j + 1, i) + fu * fv * depth(j + 1, i + 1);
    // The point is in shadow when h exceeds the interpolated depth plus a margin of scaleU /
    // scaleH.
    return height + ShadowMap.scaleU / ShadowMap.scaleH < h ? 1 : 0;
}
