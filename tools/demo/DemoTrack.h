#pragma once
// The demo circuit: its description (demo/track/ring.txt) and the centre line its pieces make. Metres and
// radians here; the level files take world units (0.1 m).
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

// Checks that the loop closes in place and heading, every curve is wider than the walls' half width and the
// samples lie about 4 m apart. False with a message.
bool CheckDemoTrack(const DemoTrackDescription& track, std::string* error);
