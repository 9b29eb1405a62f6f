// The ideal lines of the demo scenario: the circuit, the stage over the same road, and the circuit's way
// points, with the start pose on the first grid slot.
#include "demo/generators/DemoTrackBuild.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace {

// The record of the centre line at s metres into the pieces, distance metres along its line.
ScenarioFileTrackRecord Record(const DemoTrackDescription& track, double s, double distance, double spacing,
                               int16_t edge) {
    const DemoCentrePoint p = DemoCentreAt(track, s);
    ScenarioFileTrackRecord r;
    r.position[0] = float(p.x * 10.0);
    r.position[2] = float(p.z * 10.0);
    r.distance = float(distance * 10.0);
    r.radius = float(DemoSampleRadius(track, s, spacing));
    // Columns: side (right), up, forward (the tangent); row-major.
    const float sx = float(std::cos(p.heading)), sz = float(-std::sin(p.heading));
    const float fx = float(std::sin(p.heading)), fz = float(std::cos(p.heading));
    const float frame[9] = {sx, 0.0f, fx, 0.0f, 1.0f, 0.0f, sz, 0.0f, fz};
    std::memcpy(r.frame, frame, sizeof frame);
    r.aiDistance = r.distance;
    r.leftEdge = int16_t(-edge);
    r.rightEdge = edge;
    return r;
}

} // namespace

void BuildDemoTrackLines(const DemoTrackDescription& track, ScenarioContent* c) {
    // The road's edges (tenths of units): every strip but the outermost (the run-off).
    const DemoStrip& road = track.strips[track.strips.size() >= 2 ? track.strips.size() - 2 : 0];
    const int16_t edge = int16_t(road.to * 10);
    const double lap = DemoLapLength(track);
    const int32_t n = track.samples;
    const double spacing = lap / n;

    ScenarioTrackFiles circuit;
    circuit.closed = 1;
    circuit.writeTob = false;
    for (int32_t i = 0; i < n; ++i)
        circuit.records.push_back(Record(track, track.start + i * spacing, i * spacing, spacing, edge));
    ScenarioFileTrackRecord last = circuit.records[0];
    last.distance = last.aiDistance = float(lap * 10.0);
    circuit.records.push_back(last);

    // Every way point has a gate across the road but the first, where the cars start: its posts carry no
    // banner, and it stands 12 m before the start line (as far as the circuit's grid), where the last gate,
    // the finish, is seen ahead instead of overhead.
    int16_t gate = 0, firstGate = 0;
    for (size_t i = 0; i < c->objects.size(); ++i) {
        if (strcasecmp(c->objects[i].name.c_str(), "WPGate") == 0) gate = int16_t(i);
        if (strcasecmp(c->objects[i].name.c_str(), "WPStart") == 0) firstGate = int16_t(i);
    }
    const int32_t startBack = std::clamp(int32_t(std::lround(12.0 / spacing)), 0, n - 1);
    for (int32_t k = 0; k < track.wayPoints && k * track.wayPointStep <= n; ++k) {
        const int32_t record = k == 0 ? (n - startBack) % n : k * track.wayPointStep;
        const ScenarioFileTrackRecord& r = circuit.records[size_t(record)];
        WaterRecord w{};
        w.objectType = k == 0 ? firstGate : gate;
        std::memcpy(w.position, r.position, sizeof w.position);
        std::memcpy(w.frame, r.frame, sizeof w.frame);
        circuit.wayPoints.push_back(w);
    }

    // The stage: whole 4 m steps (as near as the length allows), one record past the end for the lookup.
    ScenarioTrackFiles stage;
    stage.closed = 0;
    stage.writeTob = stage.writeWtr = false;
    const int32_t steps = int32_t(std::lround(track.stageLength / 4.0));
    const double step = track.stageLength / steps;
    const double from = track.start - track.stageBefore;
    for (int32_t i = 0; i <= steps + 1; ++i)
        stage.records.push_back(Record(track, from + i * step, i * step, step, edge));

    // The first grid slot: 120 units behind the start line, 25 to the right.
    const ScenarioFileTrackRecord& start = circuit.records[0];
    for (int k = 0; k < 3; ++k) {
        const float side = start.frame[k * 3], forward = start.frame[k * 3 + 2];
        c->start[k] = start.position[k] - 120.0f * forward + 25.0f * side;
    }
    std::memcpy(c->orientation, start.frame, sizeof c->orientation);
    // The sun in the north-west, 34 degrees high. Objects are lit from the sun with its height and its
    // northing exchanged, so the two are equal: sunlit faces of objects and of the ground agree.
    const float sun[3] = {-0.6208f, 0.5547f, 0.5547f};
    std::memcpy(c->sun, sun, sizeof sun);
    c->tracks = {circuit, stage};
}
