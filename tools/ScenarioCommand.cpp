// dravo-tool scenario make | info | query ...
#include "tools/ScenarioCommand.h"

#include "engine/GamePath.h"
#include "engine/ObjectPool.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/TrackSegment.h"
#include "engine/scenery/Weather.h"
#include "platform/Time.h"
#include "race/RaceServices.h"
#include "tools/ScenarioWriter.h"
#include "tools/ToolDevice.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <map>
#include <optional>

namespace {

struct Subcommand {
    const char* usage;
    ToolCommandFn fn;
};

// The map keeps its words sorted, so usage lists the subcommands alphabetically. As a
// function-local static it can take entries from static registrations in any file.
std::map<std::string, Subcommand>& Subcommands() {
    static std::map<std::string, Subcommand> table;
    return table;
}

// Maps each query word to the parser that reads that query's arguments.
std::map<std::string, ScenarioQueryParser>& Queries() {
    static std::map<std::string, ScenarioQueryParser> table;
    return table;
}

int Usage() {
    std::fprintf(stderr, "usage: dravo-tool scenario <subcommand> ...\n");
    for (const auto& [word, sub] : Subcommands())
        std::fprintf(stderr, "  scenario %s\n", sub.usage);
    return 2;
}

int Scenario(const std::vector<std::string>& args) {
    if (args.empty()) return Usage();
    const auto it = Subcommands().find(args[0]);
    if (it == Subcommands().end()) return Usage();
    // The subcommand receives only the arguments after its word.
    return it->second.fn(std::vector<std::string>(args.begin() + 1, args.end()));
}

const ToolCommandRegistration kScenario("scenario", "scenario make|info|query ...", Scenario);

} // namespace

ScenarioSubcommandRegistration::ScenarioSubcommandRegistration(const char* word, const char* usage,
                                                               ToolCommandFn fn) {
    // Registering a word that already exists replaces the earlier entry.
    Subcommands()[word] = {usage, fn};
}

ScenarioQueryRegistration::ScenarioQueryRegistration(const char* word, ScenarioQueryParser parser) {
    Queries()[word] = parser;
}

// Needs n arguments starting at *pos and advances *pos only when all n parse; out may be partly
// written on failure.
bool ParseToolFloats(const std::vector<std::string>& args, size_t* pos, size_t n, float* out) {
    if (*pos + n > args.size()) return false;
    for (size_t k = 0; k < n; ++k)
        if (!ParseToolFloat(args[*pos + k], &out[k])) return false;
    *pos += n;
    return true;
}

// Returns true whenever args[*i] is a load option word, with *ok telling whether its value parsed;
// on success *i is moved onto the value, and the caller's loop step then moves past it. Returns
// false for any other word, leaving it to the caller.
bool TakeScenarioLoadOption(const std::vector<std::string>& args, size_t* i, ScenarioLoadOptions* o,
                            bool* ok) {
    const std::string& a = args[*i];
    struct Option {
        const char* word;
        int64_t min, max;
    };
    // The bounds are inclusive; they are held as int64 so that --clock can span the whole uint32
    // range up to 0xFFFFFFFF.
    static const Option options[] = {{"--track", 1, 99},
                                     {"--mode", 0, 4},
                                     {"--weather", 0, 3},
                                     {"--quality", 0, 2},
                                     {"--clock", 0, 0xFFFFFFFFll}};
    for (const Option& option : options) {
        if (a != option.word) continue;
        int64_t v = 0;
        *ok = *i + 1 < args.size() && ParseToolInt(args[*i + 1], option.min, option.max, &v);
        if (!*ok) return true;
        ++*i;
        if (a == "--track") o->track = int32_t(v);
        if (a == "--mode") o->mode = int32_t(v);
        if (a == "--weather") o->weather = int32_t(v);
        if (a == "--quality") o->quality = int32_t(v);
        if (a == "--clock") o->clock = uint32_t(v);
        return true;
    }
    return false;
}

bool LoadScenarioForTool(const ScenarioLoadOptions& o) {
    // The scenario is loaded only when the device opens.
    return OpenToolDevice() && LoadScenarioOnDevice(o);
}

bool LoadScenarioOnDevice(const ScenarioLoadOptions& o) {
    UseManualClock(o.clock);
    RaceSetup.SceneryOption = o.variant;
    // Tracks are numbered from 1 on the command line, so --track 1 gives Variant 0, which is then
    // passed to LoadScenario.
    RaceSetup.Variant = o.track - 1;
    GameMode = o.mode;
    WeatherMode = o.weather;
    ViewRangeQuality = o.quality;
    ApplyWeatherPreset();
    return LoadScenario(o.name.c_str(), RaceSetup.Variant);
}

// Unloads the scenario, frees every object pool slot and closes the device. Callers run it after a
// failed load too.
void UnloadScenarioForTool() {
    UnloadScenario();
    for (int32_t slot = 0; slot < kObjectPoolSize; ++slot)
        FreeObject(slot);
    CloseToolDevice();
}

namespace {

// "<name> <variant>" then load options and the command's own arguments (rest).
bool ParseLoadArguments(const std::vector<std::string>& args, ScenarioLoadOptions* o,
                        std::vector<std::string>* rest) {
    // The first two words without a load option are the name and the variant; load options may
    // appear anywhere, and every later word goes to rest for the command.
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        bool ok = true;
        if (TakeScenarioLoadOption(args, &i, o, &ok)) {
            if (!ok) return false;
        } else if (positional.size() < 2) {
            positional.push_back(args[i]);
        } else {
            rest->push_back(args[i]);
        }
    }
    int64_t variant = 0;
    // The variant must lie between -1000 and 1000.
    if (positional.size() != 2 || !ParseToolInt(positional[1], -1000, 1000, &variant)) return false;
    o->name = positional[0];
    o->variant = int32_t(variant);
    return true;
}

// An option whose value fails its check is not consumed here: it falls to the "--" branch and
// gives usage, so "--cells 0", for instance, is refused.
int Make(const std::vector<std::string>& args) {
    ScenarioOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        int64_t v = 0;
        if (a == "--variant" && hasValue && ParseToolInt(args[i + 1], 1, 4, &v)) {
            o.variant = int32_t(v);
            ++i;
        } else if (a == "--cells" && hasValue && ParseToolInt(args[i + 1], 1, 64, &v)) {
            o.cells = int32_t(v);
            ++i;
        } else if (a == "--tracks" && hasValue && ParseToolInt(args[i + 1], 1, 99, &v)) {
            o.tracks = int32_t(v);
            ++i;
        } else if (a == "--track" && hasValue && (args[i + 1] == "oval" || args[i + 1] == "line")) {
            o.oval = args[++i] == "oval";
        } else if (a == "--clouds") {
            o.clouds = true;
        } else if (a == "--slope" && hasValue && ParseToolFloat(args[i + 1], &o.slope) &&
                   std::fabs(o.slope) <= 1000.0f) {
            o.plane = true;
            ++i;
        } else if (a == "--surface" && i + 5 < args.size()) {
            std::array<uint16_t, 5> values{};
            for (size_t k = 0; k < 5; ++k) {
                if (!ParseToolInt(args[i + 1 + k], 0, 32767, &v)) return Usage();
                values[k] = uint16_t(v);
            }
            o.surface = values;
            i += 5;
        } else if (a == "--wall" && hasValue) {
            float x = 0.0f;
            if (!ParseToolFloat(args[i + 1], &x)) return Usage();
            o.walls.push_back(x);
            ++i;
        } else if (a == "--place" && i + 3 < args.size()) {
            ScenarioPlacement p;
            p.name = args[i + 1];
            // The name becomes the object's file name: a plain name only.
            if (p.name.empty() || p.name.size() > 31 || !IsPlainFileName(p.name.c_str()) ||
                p.name.find("..") != std::string::npos || !ParseToolFloat(args[i + 2], &p.x) ||
                !ParseToolFloat(args[i + 3], &p.z))
                return Usage();
            i += 3;
            if (i + 1 < args.size() && (args[i + 1] == "simple" || args[i + 1] == "full")) {
                p.simple = args[++i] == "simple";
                if (i + 1 < args.size() && ParseToolFloat(args[i + 1], &p.angle)) ++i;
            }
            o.placements.push_back(p);
        } else if (a.rfind("--", 0) == 0 || !o.name.empty()) {
            return Usage();
        } else {
            o.name = a;
        }
    }
    // The scenario name must be 1 to 63 characters, a plain file name, and free of "..".
    if (o.name.empty() || o.name.size() > 63 || !IsPlainFileName(o.name.c_str()) ||
        o.name.find("..") != std::string::npos)
        return Usage();
    // Walls and objects must lie on the grid.
    const float low = -float(o.cells / 2 * kGridCellSize),
                high = float((o.cells - o.cells / 2) * kGridCellSize);
    // The grid spans the half-open interval [low, high) in each axis. For example, 5 cells of size
    // S give low = -2S and high = 3S, since the odd cell falls on the positive side.
    auto onGrid = [&](float v) { return v >= low && v < high; };
    for (float x : o.walls)
        if (!onGrid(x)) return Usage();
    for (const ScenarioPlacement& p : o.placements)
        if (!onGrid(p.x) || !onGrid(p.z)) return Usage();
    // The scenario's files are written into the current directory.
    if (!WriteScenario(".", MakeScenarioContent(o))) {
        std::fprintf(stderr, "scenario make: cannot write the files of %s\n", o.name.c_str());
        return 1;
    }
    return 0;
}

// Prints the engine's globals as left by the load; of the options, only the track number is used.
void PrintSummary(const ScenarioLoadOptions& o) {
    std::printf("scenario \"%s\" variant %d track %d\n", ScenarioName, ScenarioVariant, o.track);
    std::printf("grid %d %d cells %zu quadchunks %zu texchunks %zu indices %zu\n", GridColumns, GridRows,
                GridCells.size(), QuadChunks.size(), TexChunks.size(), SceneryIndices.size());
    uint64_t vertices = 0;
    int32_t slots = 0;
    // vertices totals all slot counts, and slots counts the slots that are not empty.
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
    // Without a cloud texture "none" is printed, otherwise the picture number as two digits.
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

void PrintVertex(int32_t slot, int64_t index) {
    // Prints "none" for a slot or index out of range, or for a slot without a vertex copy.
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
    std::vector<std::string> rest;
    if (!ParseLoadArguments(args, &o, &rest)) return Usage();
    bool objects = false, cells = false, segments = false;
    std::vector<std::pair<int32_t, int64_t>> vertices;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == "--objects") {
            objects = true;
        } else if (rest[i] == "--cells") {
            cells = true;
        } else if (rest[i] == "--segments") {
            segments = true;
        } else if (rest[i] == "--vertex" && i + 1 < rest.size()) {
            const std::string& v = rest[++i];
            const size_t colon = v.find(':');
            int64_t slot = 0, index = 0;
            // The slot is parsed as 0..63 and the index as 0..0xFFFFFFFF; PrintVertex then checks
            // both against what was actually loaded.
            if (colon == std::string::npos || !ParseToolInt(v.substr(0, colon), 0, 63, &slot) ||
                !ParseToolInt(v.substr(colon + 1), 0, 0xFFFFFFFFll, &index))
                return Usage();
            vertices.emplace_back(int32_t(slot), index);
        } else {
            return Usage();
        }
    }
    // Unloading also runs after a failed load, so whatever was loaded and the device are released
    // before the command returns 1.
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

int Query(const std::vector<std::string>& args) {
    ScenarioLoadOptions o;
    std::vector<std::string> rest;
    if (!ParseLoadArguments(args, &o, &rest)) return Usage();
    // Every query is parsed before anything is loaded, so a bad query gives usage without opening
    // the device.
    std::vector<std::function<void()>> runs;
    for (size_t i = 0; i < rest.size();) {
        const auto it = Queries().find(rest[i]);
        if (it == Queries().end()) return Usage();
        ++i;
        std::function<void()> run;
        // The parser advances i past its own arguments, leaving it on the next query word.
        if (!it->second(rest, &i, &run)) return Usage();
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

// Reads x y z, then an optional integer segment index, and only after that index an optional
// lateral. The lateral is read only when the next word is not a query word, as in "segment 1 2 3 5
// 0.5 shadow 0 0 0".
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
        // The found flag is printed as 1 or 0.
        const bool found = FindNearestLamp(p[0], p[1], p[2], lamp);
        std::printf("lamp %d %.4f %.4f %.4f\n", found ? 1 : 0, double(lamp[0]), double(lamp[1]),
                    double(lamp[2]));
    };
    return true;
}

bool LightQuery(const std::vector<std::string>& args, size_t* pos, std::function<void()>* run) {
    float v[4];
    // Takes four floats and then a colour word.
    if (!ParseToolFloats(args, pos, 4, v) || *pos >= args.size()) return false;
    const std::string& colourText = args[(*pos)++];
    char* end = nullptr;
    errno = 0;
    const unsigned long colour = std::strtoul(colourText.c_str(), &end, 16);
    // The colour must begin with lowercase "0x" and be at most 0xFFFFFF, such as "0xFF8000"; "0X"
    // is refused here.
    if (colourText.rfind("0x", 0) != 0 || *end != '\0' || errno == ERANGE || colour > 0xFFFFFFul)
        return false;
    *run = [=] {
        std::printf("light 0x%06X\n", unsigned(LightVertexBySun(v[0], v[1], v[2], v[3], uint32_t(colour))));
    };
    return true;
}

// These static registrations fill the subcommand and query tables before Scenario can dispatch.
const ScenarioSubcommandRegistration kMake(
    "make",
    "make <name> [--variant <1..4>] [--cells <n>] [--track oval|line] [--tracks <k>] [--clouds] "
    "[--slope <percent>] [--surface <particles> <front grip> <rear grip> <rolling> <marks>] [--wall <x>]... "
    "[--place <object name> <x> <z> [simple|full] [<angle>]]...",
    Make);
const ScenarioSubcommandRegistration
    kInfo("info",
          "info <name> <variant> [--track <n>] [--mode <0..4>] [--weather <0..3>] "
          "[--quality <0..2>] [--clock <ms>] [--objects] [--cells] [--segments] "
          "[--vertex <slot>:<index>]...",
          Info);
const ScenarioSubcommandRegistration kQuery("query", "query <name> <variant> [options] <query>...", Query);
const ScenarioQueryRegistration kSegment("segment", SegmentQuery);
const ScenarioQueryRegistration kShadow("shadow", ShadowQuery);
const ScenarioQueryRegistration kLamp("lamp", LampQuery);
const ScenarioQueryRegistration kLight("light", LightQuery);

} // namespace
