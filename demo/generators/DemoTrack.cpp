/*
 * Reads the circuit's line-by-line description into a DemoTrackDescription and computes its centre
 * line from the pieces. Advance is the single step that moves a position and heading along a
 * straight or an arc. DemoCentreAt replays it piece by piece from the origin, and DemoSampleRadius
 * and DemoCentreDistance build on that walk. CheckDemoTrack checks the loop's shape and sample
 * spacing, then CheckSceneryPlaces tests the scenery against the lap length, the wall and road
 * laterals and the grid. Laterals in the description are units of 0.1 m and are divided by 10
 * wherever they meet metres.
 */
#include "demo/generators/DemoTrack.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <sstream>

namespace {

// Reads exactly n numbers and fails if any further token follows, so "straight 10 20" is rejected.
// Non-finite values and magnitudes above 1e6 also fail.
bool ReadNumbers(std::istringstream& in, size_t n, std::vector<double>* out) {
    out->clear();
    for (size_t k = 0; k < n; ++k) {
        double v = 0.0;
        // Every length, radius and count of a description lies far inside this.
        if (!(in >> v) || !std::isfinite(v) || std::fabs(v) > 1e6) return false;
        out->push_back(v);
    }
    std::string extra;
    return !(in >> extra);
}

// Position and heading after the whole of piece p from (x, z, heading).
void Advance(const DemoTrackPiece& p, double t, double* x, double* z, double* heading) {
    // Heading 0 points along +z with x growing as sin h, so a straight moves (t·sin h, t·cos h).
    // For an arc starting at (0,0) with heading 0, radius 10 and t = 5π, the centre is (10,0) and
    // the end is (10,10) facing +x; radius -10 ends at (-10,10) facing -x. t may be shorter than
    // the piece.
    if (p.radius == 0.0) {
        *x += t * std::sin(*heading);
        *z += t * std::cos(*heading);
        return;
    }
    // The turn's centre lies radius along the right axis (cos h, -sin h); left turns have negative radii.
    const double cx = *x + p.radius * std::cos(*heading), cz = *z - p.radius * std::sin(*heading);
    *heading += t / p.radius;
    *x = cx - p.radius * std::cos(*heading);
    *z = cz + p.radius * std::sin(*heading);
}

// The scenery beyond the road keeps clear of the road, its walls and the grid's edge (8 cells of 102.4 m).
bool CheckSceneryPlaces(const DemoTrackDescription& track, std::string* error);

} // namespace

// Starts from a default description, so keywords not given keep their defaults. Repeated
// single-value keywords such as start overwrite, while straight, arc, strip, stands and marshal
// append. Line numbers in messages are 1-based and also count blank and comment lines.
bool ParseDemoTrack(const std::string& text, DemoTrackDescription* out, std::string* error) {
    *out = DemoTrackDescription{};
    std::istringstream lines(text);
    std::string line;
    int32_t number = 0;
    auto fail = [&](const std::string& message) {
        *error = "line " + std::to_string(number) + ": " + message;
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        // Everything from # onwards is a comment, and a line left without words is skipped.
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream in(line);
        std::string word;
        if (!(in >> word)) continue;
        std::vector<double> v;
        if (word == "straight") {
            if (!ReadNumbers(in, 1, &v) || v[0] <= 0.0) return fail("straight needs a length");
            out->pieces.push_back({v[0], 0.0});
        } else if (word == "arc") {
            std::string side;
            in >> side;
            if ((side != "left" && side != "right") || !ReadNumbers(in, 2, &v) || v[0] <= 0.0 ||
                v[1] <= 0.0 || v[1] > 360.0)
                return fail("arc needs left|right, a radius and an angle");
            // Right arcs keep a positive radius and left arcs get a negative one. The piece length
            // is the arc length: "arc right 50 90" gives 50·90·π/180 ≈ 78.54 m with radius 50.
            const double radius = side == "right" ? v[0] : -v[0];
            out->pieces.push_back({v[0] * v[1] * std::numbers::pi / 180.0, radius});
        } else if (word == "shift") {
            if (!ReadNumbers(in, 2, &v)) return fail("shift needs x and z");
            out->shift[0] = v[0];
            out->shift[1] = v[1];
        } else if (word == "start") {
            if (!ReadNumbers(in, 1, &v) || v[0] < 0.0) return fail("start needs a distance");
            out->start = v[0];
        } else if (word == "samples") {
            // samples is read as a double and truncated, so 500.7 becomes 500.
            if (!ReadNumbers(in, 1, &v) || v[0] < 8 || v[0] > 4000) return fail("samples needs 8..4000");
            out->samples = int32_t(v[0]);
        } else if (word == "stage") {
            if (!ReadNumbers(in, 2, &v) || v[0] < 0.0 || v[1] <= 0.0)
                return fail("stage needs two distances");
            out->stageBefore = v[0];
            out->stageLength = v[1];
        } else if (word == "waypoints") {
            if (!ReadNumbers(in, 2, &v) || v[0] < 2 || v[0] > 100 || v[1] < 1 || v[1] > 4000)
                return fail("waypoints needs a count and a step");
            out->wayPoints = int32_t(v[0]);
            out->wayPointStep = int32_t(v[1]);
        } else if (word == "strip" || word == "wall") {
            double a = 0.0, b = 0.0;
            std::string texture;
            int32_t surface = 0;
            std::string extra;
            // strip and wall share the form "a b texture surface", with a and b in units. A
            // strip's a and b are its lateral range and need b > a; a wall's a is its lateral and
            // b its height.
            if (!(in >> a >> b >> texture >> surface) || (in >> extra) || a < 0.0 || b <= 0.0 || a > 2000.0 ||
                b > 2000.0 || (word == "strip" && b <= a) || texture.size() > 31 || surface < 0 ||
                surface > 11)
                return fail(word + " needs two laterals, a texture and a surface");
            if (word == "strip") {
                out->strips.push_back({int32_t(a), int32_t(b), texture, surface});
            } else {
                out->wallLateral = int32_t(a);
                out->wallHeight = int32_t(b);
                out->wallTexture = texture;
                out->wallSurface = surface;
            }
        } else if (word == "trees") {
            if (!ReadNumbers(in, 3, &v) || v[0] < 0 || v[0] > 1000 || v[1] < 0 || v[1] > 2000 || v[2] < 0 ||
                v[2] > 1e9)
                return fail("trees needs a count, a margin and a seed");
            out->trees = int32_t(v[0]);
            out->treeMargin = int32_t(v[1]);
            out->treeSeed = int32_t(v[2]);
        } else if (word == "stands") {
            double s = 0.0;
            // Reading stops at the first value that is not a number in range, and the line is
            // accepted only if the stream reached its end. So a word among the distances fails the
            // line, and a bare "stands" adds nothing.
            while (in >> s && std::isfinite(s) && std::fabs(s) <= 1e6)
                out->stands.push_back(s);
            if (!in.eof()) return fail("stands needs distances");
        } else if (word == "pylons") {
            if (!ReadNumbers(in, 2, &v) || v[0] < 0 || v[0] > 64 || v[1] < 0 || v[1] > 2000)
                return fail("pylons needs a count and a margin");
            out->pylons = int32_t(v[0]);
            out->pylonMargin = int32_t(v[1]);
        } else if (word == "lake") {
            if (!ReadNumbers(in, 4, &v) || v[2] <= 0.0 || v[2] > 100.0 || v[3] < 0.0 || v[3] > 100.0)
                return fail("lake needs a centre, a radius and the boat's speed");
            // The lake's radius cannot be 0 here, so a lake that is given always has a positive
            // radius.
            std::copy(v.begin(), v.begin() + 3, out->lake);
            out->boatSpeed = v[3];
        } else if (word == "pits") {
            if (!ReadNumbers(in, 5, &v) || v[0] < 0.0 || v[1] <= v[0] || v[2] < 0.0 || v[2] > 2000.0 ||
                v[3] <= 0.0 || v[3] > 500.0 || v[4] <= 0.0 || v[4] > 300.0)
                return fail("pits needs two distances, a lateral, a depth and a height");
            out->pits[0] = v[0];
            out->pits[1] = v[1];
            out->pitsLateral = int32_t(v[2]);
            out->pitsDepth = int32_t(v[3]);
            out->pitsHeight = int32_t(v[4]);
        } else if (word == "bridge") {
            if (!ReadNumbers(in, 1, &v) || v[0] < 0.0) return fail("bridge needs a distance");
            out->bridge = v[0];
        } else if (word == "lamps") {
            if (!ReadNumbers(in, 2, &v) || v[0] < 10.0 || v[0] > 1000.0 || v[1] < 0.0 || v[1] > 2000.0)
                return fail("lamps needs a spacing of 10..1000 and a lateral");
            out->lampSpacing = v[0];
            out->lampLateral = int32_t(v[1]);
        } else if (word == "firs") {
            if (!ReadNumbers(in, 2, &v) || v[0] < 0 || v[0] > 1000 || v[1] < 0 || v[1] > 1e9)
                return fail("firs needs a count and a seed");
            out->firs = int32_t(v[0]);
            out->firSeed = int32_t(v[1]);
        } else if (word == "marshal") {
            if (!ReadNumbers(in, 2, &v) || v[0] < 0.0 || std::fabs(v[1]) > 2000.0)
                return fail("marshal needs a distance and a lateral");
            out->marshals.push_back({v[0], v[1]});
        } else if (word == "helicopter") {
            if (!ReadNumbers(in, 4, &v) || v[0] <= 0.0 || v[1] <= 0.0 || v[0] > 400.0 || v[1] > 400.0 ||
                v[2] <= 0.0 || v[2] > 2000.0 || v[3] <= 0.0 || v[3] > 400.0)
                return fail("helicopter needs two radii, a height and a speed");
            std::copy(v.begin(), v.end(), out->helicopter);
        } else {
            return fail("unknown keyword " + word);
        }
    }
    // A complete description needs pieces, a samples line, a strip and a wall. A wall line always
    // sets a non-empty texture, which is what this test relies on.
    if (out->pieces.empty() || out->samples == 0 || out->strips.empty() || out->wallTexture.empty())
        return fail("pieces, samples, strips and a wall are needed");
    return true;
}

double DemoLapLength(const DemoTrackDescription& track) {
    double length = 0.0;
    for (const DemoTrackPiece& p : track.pieces)
        length += p.length;
    return length;
}

// Replays the pieces from the origin with heading 0. s is wrapped into [0, lap), whole pieces are
// advanced until s falls inside one, and the last piece absorbs any remainder. With pieces of 100
// and 50 m, s = 170 wraps to 20, which lies in the first piece.
DemoCentrePoint DemoCentreAt(const DemoTrackDescription& track, double s) {
    const double lap = DemoLapLength(track);
    s = std::fmod(s, lap);
    if (s < 0.0) s += lap;
    double x = 0.0, z = 0.0, heading = 0.0;
    DemoCentrePoint point;
    for (size_t i = 0; i < track.pieces.size(); ++i) {
        const DemoTrackPiece& p = track.pieces[i];
        const bool last = i + 1 == track.pieces.size();
        if (s <= p.length || last) {
            Advance(p, std::fmin(s, p.length), &x, &z, &heading);
            point.radius = p.radius;
            break;
        }
        Advance(p, p.length, &x, &z, &heading);
        s -= p.length;
    }
    point.x = x + track.shift[0];
    point.z = z + track.shift[1];
    point.heading = heading;
    return point;
}

// Sums the signed turning angle overlap/radius of every curve overlapping [s - spacing/2, s +
// spacing/2]. It scans the previous, current and next lap, so an interval crossing the lap's start
// still meets its pieces.
double DemoSampleRadius(const DemoTrackDescription& track, double s, double spacing) {
    const double lap = DemoLapLength(track);
    s = std::fmod(s, lap);
    if (s < 0.0) s += lap;
    // Curvature over the record's interval when a piece shorter than the spacing lies wholly inside it.
    const double from = s - spacing / 2.0, to = s + spacing / 2.0;
    double begin = 0.0, curvature = 0.0;
    bool shortInside = false;
    for (int32_t round = -1; round <= 1; ++round) {
        begin = round * lap;
        for (const DemoTrackPiece& p : track.pieces) {
            const double end = begin + p.length;
            const double overlap = std::fmin(end, to) - std::fmax(begin, from);
            if (overlap > 0.0 && p.radius != 0.0) curvature += overlap / p.radius;
            if (begin >= from && end <= to) shortInside = true;
            begin = end;
        }
    }
    // Suppose spacing 4 contains a 2 m arc of radius 10 and straight road otherwise. The angle is
    // 0.2 and the radius 4/0.2 = 20 m. When the angles cancel, the record counts as straight.
    if (shortInside) return std::fabs(curvature) < 1e-9 ? 0.0 : spacing / curvature;
    return DemoCentreAt(track, s).radius;
}

// Radii are metres and wallLateral is units, so a curve fails when |radius|·10 ≤ wallLateral. A 15
// m radius with walls at 150 units fails.
bool CheckDemoTrack(const DemoTrackDescription& track, std::string* error) {
    double x = 0.0, z = 0.0, heading = 0.0;
    for (const DemoTrackPiece& p : track.pieces) {
        if (p.radius != 0.0 && std::fabs(p.radius) * 10.0 <= track.wallLateral) {
            *error = "a curve of radius " + std::to_string(p.radius) + " m is narrower than the walls";
            return false;
        }
        Advance(p, p.length, &x, &z, &heading);
    }
    // The walk must return within 1 mm of the origin with a heading of exactly one full right-hand
    // turn, 2π. A loop that turns left overall ends at -2π and fails.
    if (std::hypot(x, z) > 0.001 || std::fabs(heading - 2.0 * std::numbers::pi) > 1e-6) {
        *error = "the loop does not close: it ends at " + std::to_string(x) + " " + std::to_string(z);
        return false;
    }
    // The lap must split into records of about 4 m. A 2000 m lap passes with 494 to 506 samples.
    const double spacing = DemoLapLength(track) / track.samples;
    if (std::fabs(spacing - 4.0) > 0.05) {
        *error = "records lie " + std::to_string(spacing) + " m apart, not 4";
        return false;
    }
    return CheckSceneryPlaces(track, error);
}

// Calls DemoCentreAt at every whole metre, and each call replays the pieces from the start, so the
// cost grows with lap length times piece count. The result is measured in the shifted coordinates.
double DemoCentreDistance(const DemoTrackDescription& track, double x, double z) {
    const double lap = DemoLapLength(track);
    double best = 1e30;
    for (double s = 0.0; s < lap; s += 1.0) {
        const DemoCentrePoint p = DemoCentreAt(track, s);
        best = std::min(best, std::hypot(x - p.x, z - p.z));
    }
    return best;
}

namespace {

bool CheckSceneryPlaces(const DemoTrackDescription& track, std::string* error) {
    // wall and road are converted from units to metres, and half is the grid's half width, 409.6
    // m. road is the outer edge of the second-to-last strip, or 0 with fewer than two strips.
    const double lap = DemoLapLength(track), wall = track.wallLateral / 10.0, half = 4.0 * 102.4;
    const double road = track.strips.size() >= 2 ? track.strips[track.strips.size() - 2].to / 10.0 : 0.0;
    if (track.lake[2] > 0.0) {
        const double x = track.lake[0], z = track.lake[1], r = track.lake[2];
        // The lake's edge must stay 5 m beyond the walls, and 1.5 times its radius must stay 10 m
        // inside the grid's edge on both axes.
        if (DemoCentreDistance(track, x, z) - r < wall + 5.0) {
            *error = "the lake reaches within 5 m of the walls";
            return false;
        }
        if (std::fabs(x) + 1.5 * r > half - 10.0 || std::fabs(z) + 1.5 * r > half - 10.0) {
            *error = "the lake leaves the grid";
            return false;
        }
    }
    // A pits end above 0 marks a pit building, which must end within the lap and stand more than
    // 10 units beyond wallLateral. bridge defaults to -1, which passes its test.
    if (track.pits[1] > 0.0 && (track.pits[1] > lap || track.pitsLateral <= track.wallLateral + 10)) {
        *error = "the pit building must stand beyond the right wall within the lap";
        return false;
    }
    if (track.bridge >= lap) {
        *error = "the bridge lies beyond the lap";
        return false;
    }
    // Laterals are compared by magnitude, so either side of the road works. With walls at 300
    // units and the road edge at 100, a post needs 150 to 280 units.
    for (const auto& [s, lateral] : track.marshals)
        if (s >= lap || std::fabs(lateral) / 10.0 < road + 5.0 || std::fabs(lateral) / 10.0 > wall - 2.0) {
            *error = "a marshal post must stand on the run-off, 5 m beyond the road and 2 m inside the walls";
            return false;
        }
    // Only spaced lamps are checked; they must stand at least 3 m beyond the road edge and 1 m
    // inside the walls.
    if (track.lampSpacing > 0.0 &&
        (track.lampLateral / 10.0 < road + 3.0 || track.lampLateral / 10.0 > wall - 1.0)) {
        *error = "lamp posts must stand on the run-off";
        return false;
    }
    return true;
}

} // namespace
