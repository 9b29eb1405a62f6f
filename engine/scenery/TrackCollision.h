#pragma once
// Collision queries on the loaded scenario for the car physics: the scenery triangles and static objects
// near a sphere, and where a segment first enters the road among those triangles. Main thread only; the
// results are globals that every call overwrites.
#include <cstdint>

constexpr int32_t kMaxCandidateTriangles = 2048;
constexpr int32_t kMaxCandidateObjects = 128;
constexpr uint32_t kCandidateObjPos = 0x1000000;
constexpr uint32_t kCandidateTrackObject = 0x2000000;

// (GridCell index << 16) | triangle number within the cell.
extern uint32_t CandidateTriangles[kMaxCandidateTriangles];
extern int32_t CandidateTriangleCount;
// ObjPos index | kCandidateObjPos, or TrackObject index | kCandidateTrackObject.
extern uint32_t CandidateObjects[kMaxCandidateObjects];
extern int32_t CandidateObjectCount;
// Triangles examined by the last CollectSphereContacts.
extern int32_t TestedTriangleCount;
// Unit normal of the triangle of the last plane crossing, and the hit's weights of its second and third
// vertex; callers read them after a non-zero SegmentHitsTrack.
extern float HitNormal[3];
extern float HitWeights[2];

// Lists the triangles the sphere touches (at most 2048; with that many, no objects) and the static objects
// whose bounds it reaches (at most 128). A sphere outside the grid or not finite gives empty lists.
void CollectSphereContacts(float x, float y, float z, float r);
// The first candidate triangle of the last CollectSphereContacts that the segment p0..p1 enters from its
// front, skipping surfaces that let cars pass: 0 for none, else ((triangle within its QuadChunk) |
// (QuadChunk index << 16)) + 1, with hit = the entry point.
int32_t SegmentHitsTrack(float x0, float y0, float z0, float x1, float y1, float z1, float hit[3]);

// Candidate triangle c of the last CollectSphereContacts: its three vertices and whether it stops cars
// (held by a chunk whose surface has no pass-through flag, as SegmentHitsTrack decides). False for an index
// outside the list or a triangle whose data is missing.
bool CandidateTriangleAt(int32_t c, float v[9], bool* solid);

// What a SegmentHitsTrack number names.
struct TrackHit {
    int32_t quadChunk;
    int32_t cell;     // the GridCell whose chunk it is
    int32_t triangle; // global triangle number: the ".idx" entries 3 x triangle .. + 2
    int32_t texChunk;
    int32_t vertexSlot;
};
// False for 0 and for numbers that name no triangle of the loaded scenario.
bool DecodeTrackHit(int32_t number, TrackHit* out);
