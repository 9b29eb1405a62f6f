#pragma once
// The demo circuit: its description (demo/track/ring.txt) and the centre line its pieces make. Metres and
// radians here; the level files take world units (0.1 m).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The description text compiled into the tool.
extern const char kDemoTrackText[];

struct DemoTrackPiece {
    double length = 0.0; // metres of centre line
    double radius = 0.0; // metres, positive turning right, 0 straight
};

struct DemoStrip {
    int32_t from = 0, to = 0; // lateral units right of the centre, mirrored to the left
    std::string texture;
    int32_t surface = 0;
};

struct DemoTrackDescription {
    std::vector<DemoTrackPiece> pieces;
    double shift[2] = {};
    double start = 0.0;
    int32_t samples = 0;
    double stageBefore = 0.0, stageLength = 0.0;
    int32_t wayPoints = 0, wayPointStep = 0;
    std::vector<DemoStrip> strips;
    int32_t wallLateral = 0, wallHeight = 0, wallSurface = 0;
    std::string wallTexture;
    int32_t trees = 0, treeMargin = 0, treeSeed = 0;
    std::vector<double> stands;
    int32_t pylons = 0, pylonMargin = 0;
    // Scenery beyond the road (absent when its radius, length or count is 0).
    double lake[3] = {};    // centre x, z and radius in metres
    double boatSpeed = 0.0; // km/h of the boat that circles on the lake
    double pits[2] = {};    // the pit building right of the road from, to (metres into the pieces)
    int32_t pitsLateral = 0, pitsDepth = 0, pitsHeight = 0; // units
    double bridge = -1.0;     // a footbridge across the road this far into the pieces
    double lampSpacing = 0.0; // metres between lamp posts, on alternating sides
    int32_t lampLateral = 0;  // units from the centre to a post
    int32_t firs = 0, firSeed = 0;
    std::vector<std::array<double, 2>> marshals; // marshal posts with crates and barrels: s metres, lateral
    double helicopter[4] = {}; // radii x and z (metres), height (units), speed (km/h) of its loop
};

// False with "line <n>: <message>" for a line it does not understand or values out of range.
bool ParseDemoTrack(const std::string& text, DemoTrackDescription* out, std::string* error);

// A point of the centre line (shift applied).
struct DemoCentrePoint {
    double x = 0.0, z = 0.0; // metres
    double heading = 0.0;    // radians, 0 = +z, growing to the right
    double radius = 0.0;     // the piece's signed radius in metres, 0 on straights
};

double DemoLapLength(const DemoTrackDescription& track);
// At s metres from the start of the first piece, wrapped into the lap.
DemoCentrePoint DemoCentreAt(const DemoTrackDescription& track, double s);
// The piece radius of the record at s for records spacing metres apart: the piece there, or a weighted one
// when a piece shorter than a record lies inside its interval.
double DemoSampleRadius(const DemoTrackDescription& track, double s, double spacing);

// Checks that the loop closes in place and heading, every curve is wider than the walls' half width, the
// samples lie about 4 m apart and the scenery beyond the road (lake, pit building, bridge, marshal posts)
// keeps clear of the road and its walls. False with a message.
bool CheckDemoTrack(const DemoTrackDescription& track, std::string* error);
// Distance in metres from a point to the centre line (sampled every metre).
double DemoCentreDistance(const DemoTrackDescription& track, double x, double z);
