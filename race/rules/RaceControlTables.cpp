// The passing-time table: eight cars per segment, so every car of a full field keeps its gaps.
#include "race/state/CarRecord.h"
#include "race/rules/RaceControl.h"
#include "race/rules/RaceControlTables.h"

#include <cstddef>
#include <vector>

namespace {
std::vector<float> g_passingTimes; // segment-major, kMaxCars per segment
int32_t g_passingSegments = 0;
} // namespace

void MakePassingTimes(int32_t segments) {
    g_passingSegments = segments > 0 ? segments : 0;
    std::vector<float>(size_t(g_passingSegments) * kMaxCars, 0.0f).swap(g_passingTimes);
}

void SetPassingTime(int32_t segment, int32_t car, float time) {
    if (segment < 0 || segment >= g_passingSegments || car < 0 || car >= kMaxCars) return;
    g_passingTimes[size_t(segment) * kMaxCars + size_t(car)] = time;
}

float PassingTime(int32_t segment, int32_t car) {
    if (segment < 0 || segment >= g_passingSegments || car < 0 || car >= kMaxCars) return 0.0f;
    return g_passingTimes[size_t(segment) * kMaxCars + size_t(car)];
}
