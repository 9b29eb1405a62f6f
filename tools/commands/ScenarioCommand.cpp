// dravo-tool scenario make | info | query ...
#include "tools/commands/ScenarioCommand.h"

#include "engine/GamePath.h"
#include "engine/ObjectPool.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/TrackSegment.h"
#include "engine/scenery/Weather.h"
#include "platform/PrintableText.h"
#include "platform/Time.h"
#include "race/state/RaceState.h"
#include "tools/formats/ScenarioWriter.h"
#include "tools/harness/ToolDevice.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <map>
#include <optional>

namespace scenario_command {
namespace {

// The map is a function-local static so that registration objects in any file can insert into it
// during static initialisation, whatever order files initialise in.
std::map<std::string, ScenarioQueryParser>& Queries() {
    static std::map<std::string, ScenarioQueryParser> table;
    return table;
}

const ToolCommandRegistration kScenario("scenario",
                                        "writes scenarios and inspects them on the game's loader");

} // namespace
} // namespace scenario_command

// Registering a word a second time replaces the earlier parser for it.
ScenarioQueryRegistration::ScenarioQueryRegistration(const char* word, ScenarioQueryParser parser) {
    scenario_command::Queries()[word] = parser;
}

// All n words must be present and parse; pos moves forward only on success. For example, pos 2 and
// n 3 with four args fails. out may be partly written on failure.
bool ParseToolFloats(const std::vector<std::string>& args, size_t* pos, size_t n, float* out) {
    if (*pos + n > args.size()) return false;
    for (size_t k = 0; k < n; ++k)
        if (!ParseToolFloat(args[*pos + k], &out[k])) return false;
    *pos += n;
    return true;
}

namespace scenario_command {
namespace {

// "<name> <variant>" from the positional words; the rest (the queries) stay in rest.
bool TakeNameAndVariant(const std::vector<std::string>& positional, ScenarioLoadOptions* o,
                        std::vector<std::string>* rest) {
    // Needs at least the name and a variant from -1000 to 1000. Every word after those two goes to
    // rest unchanged.
    int64_t variant = 0;
    if (positional.size() < 2 || !ParseToolInt(positional[1], -1000, 1000, &variant)) return false;
    o->name = positional[0];
    o->variant = int32_t(variant);
    rest->assign(positional.begin() + 2, positional.end());
    return true;
}

// "--place <name> <x> <z> [simple|full] [<angle>]"; the name becomes the object's file name: a plain name
// only.
bool TakePlacement(ToolArgValues& values, std::vector<ScenarioPlacement>* placements) {
    // The name must be 1 to 31 characters, a plain file name, and contain no "..". x and z must be
    // floats.
    ScenarioPlacement p;
    std::string x, z;
    if (!values.Next(&p.name) || !values.Next(&x) || !values.Next(&z)) return false;
    if (p.name.empty() || p.name.size() > 31 || !IsPlainFileName(p.name.c_str()) ||
        p.name.find("..") != std::string::npos || !ParseToolFloat(x, &p.x) || !ParseToolFloat(z, &p.z))
        return false;
    std::string word;
    // Words are consumed only after Peek shows a match. An angle is read only after "simple" or
    // "full", so a number straight after z is left for the main parser.
    if (const std::string* kind = values.Peek(); kind && (*kind == "simple" || *kind == "full")) {
        p.simple = *kind == "simple";
        // word only receives the consumed words and is not used afterwards.
        values.Next(&word);
        float angle = 0.0f;
        if (const std::string* a = values.Peek(); a && ParseToolFloat(*a, &angle)) {
            p.angle = angle;
            values.Next(&word);
        }
    }
    placements->push_back(p);
    return true;
}

int Make(const std::vector<std::string>& args) {
    ScenarioOptions o;
    std::string track;
    ToolArgs parser;
    parser.Int("--variant", 1, 4, &o.variant)
        .Int("--cells", 1, 64, &o.cells)
        .Int("--tracks", 1, 99, &o.tracks)
        .Choice("--track", {"oval", "line"}, &track)
        .Flag("--clouds", &o.clouds)
        .Value("--slope",
               [&o](const std::string& v) {
                   float slope = 0.0f;
                   // The slope must be within ±1000, and setting one also turns on the plane.
                   if (!ParseToolFloat(v, &slope) || std::fabs(slope) > 1000.0f) return false;
                   o.slope = slope;
                   o.plane = true;
                   return true;
               })
        .Values("--surface", 5,
                [&o](const std::vector<std::string>& words) {
                    // All five surface values must lie in 0..32767, or the option fails without
                    // changing o.surface.
                    std::array<uint16_t, 5> values{};
                    for (size_t k = 0; k < 5; ++k) {
                        int64_t v = 0;
                        if (!ParseToolInt(words[k], 0, 32767, &v)) return false;
                        values[k] = uint16_t(v);
                    }
                    o.surface = values;
                    return true;
                })
        .Value("--wall",
               [&o](const std::string& v) {
                   float x = 0.0f;
                   if (!ParseToolFloat(v, &x)) return false;
                   o.walls.push_back(x);
                   return true;
               })
        .Custom("--place", [&o](ToolArgValues& values) { return TakePlacement(values, &o.placements); });
    if (!parser.Parse(args)) return ToolUsageError(parser.Error());
    if (parser.Positional().size() != 1) return ToolUsage();
    // o.oval changes only if --track was given; otherwise its default is kept.
    if (!track.empty()) o.oval = track == "oval";
    o.name = parser.Positional()[0];
    // The scenario name must be 1 to 63 characters, a plain file name, and contain no "..".
    if (o.name.empty() || o.name.size() > 63 || !IsPlainFileName(o.name.c_str()) ||
        o.name.find("..") != std::string::npos)
        return ToolUsage();
    // Walls and objects must lie on the grid.
    const float low = -float(o.cells / 2 * kGridCellSize),
                high = float((o.cells - o.cells / 2) * kGridCellSize);
    auto onGrid = [&](float v) { return v >= low && v < high; };
    for (float x : o.walls)
        if (!onGrid(x)) return ToolUsage();
    for (const ScenarioPlacement& p : o.placements)
        if (!onGrid(p.x) || !onGrid(p.z)) return ToolUsage();
    // The content is built from the options and written under the current directory.
    if (!WriteScenario(".", MakeScenarioContent(o))) {
        WriteMessage(stderr, "scenario make: cannot write the files of %s\n", o.name.c_str());
        return 1;
    }
    return 0;
}

// Reads the globals that LoadScenarioForTool filled in. The name and variant come from those
// globals; only the track number comes from the options.
void PrintSummary(const ScenarioLoadOptions& o) {
    std::printf("scenario \"%s\" variant %d track %d\n", ScenarioName, ScenarioVariant, o.track);
    std::printf("grid %d %d cells %zu quadchunks %zu texchunks %zu indices %zu\n", GridColumns, GridRows,
                GridCells.size(), QuadChunks.size(), TexChunks.size(), SceneryIndices.size());
    uint64_t vertices = 0;
    int32_t slots = 0;
    // slots counts only vertex slots that have at least one vertex.
    for (uint32_t count : SceneryVertexCount) {
        vertices += count;
        slots += count > 0 ? 1 : 0;
    }
    std::printf("vertices %llu slots %d\n", static_cast<unsigned long long>(vertices), slots);
    std::printf("textures names %d loaded %d\n", TextureNameCount, LoadedTextureCount);
    int32_t loaded = 0;
    for (const ObjectType& type : ObjectTypes)
        loaded += type.slot >= 0 ? 1 : 0;
    std::printf("objects names %zu loaded %d billboards %d startmarker %d\n", ObjectTypes.size(), loaded,
                BillboardCount, StartMarkerObject);
    std::printf("objpos %zu lamps %zu surfaces %d\n", ObjPositions.size(), LampPoints.size(), SurfaceCount);
    std::printf("pathobjects %zu points %zu trackobjects %zu waypoints %zu\n", PathObjects.size(),
                PathPoints.size(), TrackObjects.size(), WayPointList.size());
    std::printf("track segments %d closed %d road %.1f line %.1f usable %d %d\n", TrackSegmentCount,
                TrackClosed, double(RoadLength), double(IdealLineLength), FirstUsableSegment,
                LastUsableSegment);
    std::printf("start %.4f %.4f %.4f\n", double(StartPosition[0]), double(StartPosition[1]),
                double(StartPosition[2]));
    float sun[3];
    SunDirection.Get(sun);
    std::printf("sun %.4f %.4f %.4f\n", double(sun[0]), double(sun[1]), double(sun[2]));
    // Prints "none" unless a cloud texture is loaded, and otherwise the picture number as two
    // digits.
    char clouds[8] = "none";
    if (CloudTexture) std::snprintf(clouds, sizeof clouds, "%02d", CloudPicture);
    std::printf("weather density %.6f fog 0x%06X override %d night %d rain %d sun %d clouds %s\n",
                double(float(FogDensity)), unsigned(FogColour), int(FogColourOverride), int(NightFlag),
                int(RainActive), int(SunVisible), clouds);
    if (ShadowMap.columns > 0)
        std::printf("shadowmap %u %u\n", ShadowMap.columns, ShadowMap.rows);
    else
        std::printf("shadowmap none\n");
}

// The slot is bounds-checked before SceneryVertexCount[slot] is read. Any out-of-range slot or
// index, or a slot with no vertex copy, prints "none".
void PrintVertex(int32_t slot, int64_t index) {
    if (slot < 0 || slot >= kSceneryVertexSlots || index < 0 || index >= int64_t(SceneryVertexCount[slot]) ||
        !SceneryVertexCopy[slot]) {
        std::printf("vertex %d:%lld none\n", slot, static_cast<long long>(index));
        return;
    }
    const MyVtxStructE& v = SceneryVertexCopy[slot][index];
    std::printf("vertex %d:%lld pos %.4f %.4f %.4f normal %.4f %.4f %.4f diffuse 0x%08X specular 0x%08X\n",
                slot, static_cast<long long>(index), double(v.x), double(v.y), double(v.z), double(v.nx),
                double(v.ny), double(v.nz), unsigned(v.diffuse), unsigned(v.specular));
}

int Info(const std::vector<std::string>& args) {
    ScenarioLoadOptions o;
    bool objects = false, cells = false, segments = false;
    std::vector<std::pair<int32_t, int64_t>> vertices;
    ToolArgs parser;
    AddScenarioLoadOptions(parser, &o);
    parser.Flag("--objects", &objects)
        .Flag("--cells", &cells)
        .Flag("--segments", &segments)
        .Value("--vertex", [&vertices](const std::string& v) {
            const size_t colon = v.find(':');
            int64_t slot = 0, index = 0;
            // The slot is limited to 0..63 and the index to 0..0xFFFFFFFF here; PrintVertex checks
            // both again against the loaded data.
            if (colon == std::string::npos || !ParseToolInt(v.substr(0, colon), 0, 63, &slot) ||
                !ParseToolInt(v.substr(colon + 1), 0, 0xFFFFFFFFll, &index))
                return false;
            vertices.emplace_back(int32_t(slot), index);
            return true;
        });
    if (!parser.Parse(args)) return ToolUsageError(parser.Error());
    std::vector<std::string> rest;
    // info takes exactly the name and variant; any further positional word gives the usage text.
    if (!TakeNameAndVariant(parser.Positional(), &o, &rest) || !rest.empty()) return ToolUsage();
    // Unloading also runs after a failed load, before the command returns 1.
    if (!LoadScenarioForTool(o)) {
        UnloadScenarioForTool();
        return 1;
    }
    PrintSummary(o);
    if (objects)
        for (size_t i = 0; i < ObjectTypes.size(); ++i)
            std::printf("object %zu \"%s\" slot %d kind %d kick %d\n", i, ObjectTypes[i].name,
                        ObjectTypes[i].slot, ObjectTypes[i].kind, ObjectTypes[i].kickClass);
    if (cells)
        for (size_t i = 0; i < GridCells.size(); ++i) {
            const GridCell& c = GridCells[i];
            std::printf("cell %zu chunks %d %d objpos %d %d tob %d %d lamps %d %d slot %d\n", i,
                        c.firstQuadChunk, c.quadChunkCount, c.firstObjPos, c.objPosCount, c.firstTrackObject,
                        c.trackObjectCount, c.firstLamp, c.lampCount, c.vertexSlot);
        }
    if (segments)
        for (int32_t i = 0; i <= TrackSegmentCount && size_t(i) < TrackSegments.size(); ++i) {
            const TrackSegment& s = TrackSegments[size_t(i)];
            std::printf("segment %d dist %.4f radius %.4f geo %.4f apex %d grade %d zone %u\n", i,
                        double(s.distance), double(s.radius), double(s.geoRadius), s.apexLink, s.grade,
                        unsigned(s.zone));
        }
    for (const auto& [slot, index] : vertices)
        PrintVertex(slot, index);
    UnloadScenarioForTool();
    return 0;
}

// Every query is parsed before the scenario is loaded, so a bad query exits without loading. The
// queries then run in the order given.
int Query(const std::vector<std::string>& args) {
    ScenarioLoadOptions o;
    ToolArgs parser;
    AddScenarioLoadOptions(parser, &o);
    if (!parser.Parse(args)) return ToolUsageError(parser.Error());
    std::vector<std::string> rest;
    if (!TakeNameAndVariant(parser.Positional(), &o, &rest)) return ToolUsage();
    std::vector<std::function<void()>> runs;
    // Each query parser advances i past its own arguments; the next word must name another query.
    for (size_t i = 0; i < rest.size();) {
        const auto it = Queries().find(rest[i]);
        if (it == Queries().end()) return ToolUsageError("unknown query " + rest[i]);
        ++i;
        std::function<void()> run;
        if (!it->second(rest, &i, &run)) return ToolUsageError("bad arguments of the query " + it->first);
        runs.push_back(std::move(run));
    }
    if (!LoadScenarioForTool(o)) {
        UnloadScenarioForTool();
        return 1;
    }
    for (const auto& run : runs)
        run();
    UnloadScenarioForTool();
    return 0;
}

// One track position shared by the segment queries of a call.
TrackPosition g_QueryPosition;

// An integer after the coordinates is always taken as the segment index. The next word is then
// taken as the lateral unless it names a query, and if it does not parse as a float the query
// fails. So "segment 1 2 3 5 0.5 shadow 0 0 0" sets index 5 and lateral 0.5.
bool SegmentQuery(const std::vector<std::string>& args, size_t* pos, std::function<void()>* run) {
    float p[3];
    if (!ParseToolFloats(args, pos, 3, p)) return false;
    std::optional<int32_t> index;
    std::optional<float> lateral;
    int64_t i = 0;
    if (*pos < args.size() && ParseToolInt(args[*pos], INT32_MIN, INT32_MAX, &i)) {
        index = int32_t(i);
        ++*pos;
        float l = 0.0f;
        if (*pos < args.size() && Queries().count(args[*pos]) == 0) {
            if (!ParseToolFloat(args[*pos], &l)) return false;
            lateral = l;
            ++*pos;
        }
    }
    *run = [=] {
        TrackPosition& t = g_QueryPosition;
        if (index) t.segment = *index;
        if (lateral) t.lateral = *lateral;
        FindTrackSegment(t, p[0], p[1], p[2]);
        std::printf(
            "segment %d dist %.4f frac %.4f lateral %.4f offset %.4f aidist %.4f line %.4f edges %.4f %.4f "
            "centre %.4f %.4f %.4f zone %d\n",
            t.segment, double(t.distance), double(t.fraction), double(t.lateral), double(t.lineOffset),
            double(t.aiDistance), double(t.idealOffset), double(t.leftEdge), double(t.rightEdge),
            double(t.centre[0]), double(t.centre[1]), double(t.centre[2]), int(t.inZone));
    };
    return true;
}

bool ShadowQuery(const std::vector<std::string>& args, size_t* pos, std::function<void()>* run) {
    float p[3];
    if (!ParseToolFloats(args, pos, 3, p)) return false;
    *run = [=] { std::printf("shadow %d\n", IsInShadow(p[0], p[1], p[2])); };
    return true;
}

bool LampQuery(const std::vector<std::string>& args, size_t* pos, std::function<void()>* run) {
    float p[3];
    if (!ParseToolFloats(args, pos, 3, p)) return false;
    *run = [=] {
        float lamp[3];
        // The found flag is printed as 1 or 0 before the lamp coordinates.
        const bool found = FindNearestLamp(p[0], p[1], p[2], lamp);
        std::printf("lamp %d %.4f %.4f %.4f\n", found ? 1 : 0, double(lamp[0]), double(lamp[1]),
                    double(lamp[2]));
    };
    return true;
}

bool LightQuery(const std::vector<std::string>& args, size_t* pos, std::function<void()>* run) {
    float v[4];
    if (!ParseToolFloats(args, pos, 4, v) || *pos >= args.size()) return false;
    // The colour word is consumed here, so pos has moved past it even if it is then rejected.
    const std::string& colourText = args[(*pos)++];
    char* end = nullptr;
    // errno is cleared so that an ERANGE comes from this strtoul call only.
    errno = 0;
    const unsigned long colour = std::strtoul(colourText.c_str(), &end, 16);
    // The "0x" prefix is required, and the whole word must be hex no larger than 0xFFFFFF.
    // "0xFF8000" passes; "FF8000" and "0x1000000" fail.
    if (colourText.rfind("0x", 0) != 0 || *end != '\0' || errno == ERANGE || colour > 0xFFFFFFul)
        return false;
    *run = [=] {
        std::printf("light 0x%06X\n", unsigned(LightVertexBySun(v[0], v[1], v[2], v[3], uint32_t(colour))));
    };
    return true;
}

// The usage texts here document the options and the query words that Query's table accepts.
const ToolSubcommandRegistration kMake(
    "scenario", "make",
    "<name> [--variant <1..4>] [--cells <n>] [--track oval|line] [--tracks <k>] [--clouds] "
    "[--slope <percent>] [--surface <particles> <front grip> <rear grip> <rolling> <marks>] [--wall <x>]... "
    "[--place <object name> <x> <z> [simple|full] [<angle>]]...",
    Make);
const ToolSubcommandRegistration kInfo("scenario", "info",
                                       "<name> <variant> [--track <n>] [--mode <0..4>] [--weather <0..3>] "
                                       "[--quality <0..2>] [--clock <ms>] [--objects] [--cells] [--segments] "
                                       "[--vertex <slot>:<index>]...",
                                       Info);
const ToolSubcommandRegistration
    kQuery("scenario", "query",
           "<name> <variant> [--track <n>] [--mode <0..4>] [--weather <0..3>] [--quality <0..2>] "
           "[--clock <ms>] <query>...\n"
           "queries: segment <x> <y> <z> [<segment> [<lateral>]] | shadow <x> <y> <z> | lamp <x> <y> <z>\n"
           "         light <nx> <ny> <nz> <shade> 0x<RRGGBB> | sphere <x> <y> <z> <r>\n"
           "         hit <x0> <y0> <z0> <x1> <y1> <z1> | paths <frames> <frame time> <x> <y> <z>",
           Query);
// These four words join "sphere", "hit" and "paths" in the same query table.
const ScenarioQueryRegistration kSegment("segment", SegmentQuery);
const ScenarioQueryRegistration kShadow("shadow", ShadowQuery);
const ScenarioQueryRegistration kLamp("lamp", LampQuery);
const ScenarioQueryRegistration kLight("light", LightQuery);

} // namespace
} // namespace scenario_command
