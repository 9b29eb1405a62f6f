#pragma once
// The track's ideal line: segments from the ".trk", the lookup of a world point on it and the curve grades.
#include <cstdint>
#include <vector>

struct TrackSegment {
    float position[3] = {};
    float distance = 0.0f; // along the road from the start
    float radius = 0.0f;   // stored curve radius, smoothed at load; 0 straight
    float frame[9] = {};   // row-major; columns lateral, up, forward
    float idealOffset = 0.0f;
    float aiDistance = 0.0f; // along the computer drivers' line
    int16_t leftEdge = 0;    // tenths, negative to the left
    int16_t rightEdge = 0;
    int16_t apexLink = 0; // apex of the next curve, set by GradeTrackCurves
    int16_t grade = 0;    // curve grade of the next curve
    uint16_t zone = 0;
    float geoRadius = 0.0f; // signed radius from the geometry, 0 straight
    // Race fields, zero at load.
    float loadFactor = 0.0f;
    float slope = 0.0f;
    float sideValue = 0.0f;
    int16_t turnSignTarget = 0;
    int16_t turnSignKind = 0;
    int16_t widths[2] = {};
    int16_t section = 0;
    int16_t raise = 0;
    float passingTimes[6] = {};
};

// The record of the ".trk" file, without the fields the file does not hold.
TrackSegment ConvertTrackRecord(const uint8_t* record);

// A point placed on the track, kept by its owner between calls.
struct TrackPosition {
    int32_t segment = 0;
    float distance = 0.0f;
    float fraction = 0.0f;
    float lateral = 0.0f;    // from the centre line
    float lineOffset = 0.0f; // from the ideal line
    float aiDistance = 0.0f;
    float idealOffset = 0.0f;
    float leftEdge = 0.0f; // world units
    float rightEdge = 0.0f;
    float centre[3] = {};
    float frame[9] = {};
    float lineFrame[9] = {};
    uint8_t inZone = 0;
};

// The loaded track.
extern std::vector<TrackSegment> TrackSegments; // the segments and their trailing records
extern int32_t TrackSegmentCount;               // without the trailing records
extern uint8_t TrackClosed;
extern float RoadLength;
extern float IdealLineLength;
extern int32_t FirstUsableSegment; // open track: -1 none
extern int32_t LastUsableSegment;
extern int32_t TrackIndex; // 0-based

// Places (x, y, z) on the track; nothing without segments.
void FindTrackSegment(TrackPosition& position, float x, float y, float z);
// Marks the apexes and gives every segment the grade of the curve ahead.
void GradeTrackCurves();
// Signed radius (0.1 scale) of the circle through the outer points a, b and the middle m in the frame's
// plane; 0 for a straight, a zero-length side or input that is not finite.
float CurveRadiusFromPoints(const float* a, const float* m, const float* b, const float* frame);
// The loader's radius passes: geometric radii, the smoothing of both.
void ComputeCurveRadii();
