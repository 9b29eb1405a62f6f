// The replay camera: the recorded pose without a track line, else trackside cameras on the ideal line that
// cut to the next camera when the car has passed, with the scheduler choosing each cut's mode.
#include "engine/EngineMath.h"
#include "engine/Random.h"
#include "engine/RenderView.h"
#include "engine/Vec3.h"
#include "engine/scenery/TrackSegment.h"
#include "race/audio/Mixer.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"
#include "race/replay/ReplayPlayback.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

void ResetReplayCameraScheduler() {
    ReplayPlaybackState& p = ReplayPlayback;
    const int32_t waits[4] = {1, 2, 3, 4};
    constexpr ReplayCameraKind modes[4] = {ReplayCameraKind::HighWide, ReplayCameraKind::HighTele,
                                           ReplayCameraKind::Roadside, ReplayCameraKind::HighClose};
    for (int i = 0; i < 4; ++i) {
        p.SchedulerWait[i] = waits[i];
        p.SchedulerMode[i] = int32_t(modes[i]);
    }
}

int32_t NextReplayCameraMode() {
    int32_t* wait = ReplayPlayback.SchedulerWait;
    int32_t* mode = ReplayPlayback.SchedulerMode;
    // Ascending by wait; equal waits keep their order.
    for (int i = 1; i < 4; ++i)
        for (int j = i; j > 0 && wait[j - 1] > wait[j]; --j) {
            std::swap(wait[j - 1], wait[j]);
            std::swap(mode[j - 1], mode[j]);
        }
    for (int i = 1; i < 4; ++i)
        wait[i] -= wait[0];
    wait[0] += 2 + GetRandom() % 5;
    return mode[0];
}

namespace {

// The camera stands until the car is this far before or past it (road distance).
constexpr float kCutBefore = -1400.0f;
constexpr float kCutAfter = 1000.0f;
// Where a new camera is placed: about this far behind a car moving backwards, ahead of one moving on.
constexpr float kPlaceBehind = 900.0f;
constexpr float kPlaceAhead = -1300.0f;
constexpr float kShortest = 0.0001f;

int32_t SegmentCount() {
    return std::clamp(TrackSegmentCount, 0, int32_t(TrackSegments.size()));
}

// The car's road distance minus the segment's, on a closed track within half the road length; a value
// that is not finite counts as 0.
float DistanceFrom(const CarRecord& car, int32_t segment) {
    float d = car.TrackPos.distance - TrackSegments[size_t(segment)].distance;
    if (TrackClosed && RoadLength > 0.0f) d = std::remainder(d, RoadLength);
    return std::isfinite(d) ? d : 0.0f;
}

bool SectionChanges(int32_t segment, int32_t count) {
    const int32_t previous = segment > 0 ? segment - 1 : count - 1;
    return TrackSegments[size_t(segment)].section != TrackSegments[size_t(previous)].section;
}

// Moves the camera segment behind (d <= 0) or ahead of the car until d reaches the placing limit. Each
// segment is visited at most once, so a track shorter than the limits cannot hold the frame.
void PlaceCameraSegment(ReplayPlaybackState& p, const CarRecord& car, float d, int32_t count) {
    int32_t segment = p.CameraSegment;
    if (d <= 0.0f) {
        float limit = kPlaceBehind;
        for (int32_t steps = 0; d < limit && steps < count; ++steps) {
            if (segment > 0)
                --segment;
            else if (TrackClosed)
                segment = count - 1;
            else
                break;
            d = DistanceFrom(car, segment);
            if (d > 0.0f && SectionChanges(segment, count)) limit = d + 100.0f;
        }
    } else {
        float limit = kPlaceAhead;
        for (int32_t steps = 0; d > limit && steps < count; ++steps) {
            if (segment < count - 1)
                ++segment;
            else if (TrackClosed)
                segment = 0;
            else
                break;
            d = DistanceFrom(car, segment);
            if (d < 0.0f && SectionChanges(segment, count)) limit = d - 100.0f;
        }
    }
    p.CameraSegment = segment;
}

// The camera's height and side offset from its segment for the mode.
void CameraOffsets(ReplayCameraKind mode, int32_t segmentIndex, const TrackSegment& segment, float* h,
                   float* s) {
    if (mode == ReplayCameraKind::Roadside) {
        *h = 2.0f;
        *s = 0.0f;
        if (TestCentre) {
            *h = 5.0f;
            *s = -80.0f;
        } else if (segmentIndex % 3 == 1) {
            *s = float(segment.widths[1]) * 0.1f + 10.0f;
        } else if (segmentIndex % 3 == 2) {
            *s = float(segment.widths[0]) * 0.1f - 10.0f;
        }
        return;
    }
    *h = 30.0f;
    *s = TestCentre ? -80.0f : (segment.sideValue >= 0.0f ? -50.0f : 50.0f);
}

void RecordedCamera(RenderView& view) {
    const ReplaySample& sample = ReplayPlayback.Applied;
    std::memcpy(view.Camera.Position, sample.CameraPosition, sizeof view.Camera.Position);
    std::memcpy(view.Camera.Frame, sample.CameraFrame, sizeof view.Camera.Frame);
    view.FocalFactor = 0.9f;
    view.BaseWidthFactor = 2.0f;
}

} // namespace

void UpdateReplayCamera() {
    ReplayPlaybackState& p = ReplayPlayback;
    RenderView& view = g_RenderViews[0];
    const int32_t count = SegmentCount();
    if (count < 1) {
        p.CameraMode = int32_t(ReplayCameraKind::Recorded);
        RecordedCamera(view);
        return;
    }
    const int32_t carIndex = CameraCar >= 0 && CameraCar < kMaxCars ? CameraCar : 0;
    const CarRecord& car = Cars[carIndex];
    if (p.CameraMode < int32_t(ReplayCameraKind::HighWide) ||
        p.CameraMode > int32_t(ReplayCameraKind::Roadside))
        p.CameraMode = int32_t(ReplayCameraKind::HighWide);
    p.CameraSegment = std::clamp(p.CameraSegment, 0, count - 1);

    float d = 0.0f;
    bool cut = false;
    if (p.FirstPlacement) {
        p.FirstPlacement = false;
        p.CameraSegment = std::clamp(car.TrackPos.segment, 0, count - 1);
        d = 1200.0f;
        cut = true;
    } else {
        d = DistanceFrom(car, p.CameraSegment);
        cut = d < kCutBefore || d > kCutAfter;
    }
    if (cut) {
        if (!p.ManualCamera) p.CameraMode = NextReplayCameraMode();
        MixerCutFlag = 1;
        PlaceCameraSegment(p, car, d, count);
    }

    const ReplayCameraKind mode = ReplayCameraKind(p.CameraMode);
    const TrackSegment& segment = TrackSegments[size_t(p.CameraSegment)];
    float h = 0.0f, s = 0.0f;
    CameraOffsets(mode, p.CameraSegment, segment, &h, &s);
    // The height goes along the segment's up axis (second column) and the side offset along its side axis
    // (first column), and so does the rise below. Taken along the forward and up columns instead, the
    // offsets would put the camera on the road ahead of the segment, 50 units above or below it.
    const Vec3 up = FrameColumn(segment.frame, 1);
    const Vec3 target = LoadVec3(car.Position);
    Vec3 eye = LoadVec3(segment.position) + h * up + s * FrameColumn(segment.frame, 0);
    Vec3 look = target - eye;
    const float distance = Length(look);
    const bool roadside = mode == ReplayCameraKind::Roadside;
    if (!roadside && segment.raise == 0 && std::isfinite(distance)) {
        eye = eye + (0.025f * distance) * up;
        look = target - eye;
    }
    if (roadside) look.y = 0.0f;

    // A camera on the car or broken car values keep the last frame.
    const float length = Length(look);
    if (!std::isfinite(eye.x + eye.y + eye.z)) return;
    StoreVec3(view.Camera.Position, eye);
    if (std::isfinite(length) && length >= kShortest)
        MatrixFromDirection(view.Camera.Frame, look.x, look.y, look.z);
    const float far = std::isfinite(distance) ? distance : 0.0f;
    switch (mode) {
    case ReplayCameraKind::HighWide:
        view.FocalFactor = far / 70.0f + 0.2f;
        view.BaseWidthFactor = 2.0f;
        break;
    case ReplayCameraKind::HighClose:
        view.FocalFactor = far / 30.0f + 0.2f;
        view.BaseWidthFactor = 2.0f;
        break;
    case ReplayCameraKind::HighTele:
        view.FocalFactor = 5.0f;
        view.BaseWidthFactor = 2.0f;
        break;
    default: // the roadside camera
        view.FocalFactor = 1.5f;
        view.BaseWidthFactor = 1.0f;
        break;
    }
}
