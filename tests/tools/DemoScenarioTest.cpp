// The demo circuit as the game reads it: the variants and their tracks, the ideal line's radii and grades,
// collision queries across the road, the track lookup and a rendered view.
#include "engine/ObjectPool.h"
#include "engine/scenery/RotorTexture.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/TrackCollision.h"
#include "engine/scenery/TrackSegment.h"
#include "engine/scenery/SceneryFrame.h"
#include "engine/scenery/Weather.h"
#include "platform/Time.h"
#include "race/state/RaceState.h"
#include "tests/support/BmpPixels.h"
#include "tests/support/TempDir.h"
#include "tools/harness/ScenarioLoad.h"
#include "demo/generators/DemoTrack.h"
#include "demo/generators/DemoTrackBuild.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <strings.h>
#include <string>
#include <utility>

namespace fs = std::filesystem;
using test_support::BmpPixel;

namespace {

class DemoScenario : public ::testing::Test {
protected:
    // One build for the suite: the standard textures and clouds the scenario draws with, and the scenario.
    static void SetUpTestSuite() {
        folder_ = std::make_unique<TempDir>(true);
        ASSERT_EQ(RunTool("demo build game --only stdstuff,clouds,scenario > /dev/null"), 0);
        fs::current_path("game");
        std::string error;
        ASSERT_TRUE(ParseDemoTrack(kDemoTrackText, &track_, &error)) << error;
    }
    static void TearDownTestSuite() { folder_.reset(); }
    void TearDown() override {
        UnloadScenarioForTool();
        UseRealClock();
    }

    static bool Load(int32_t variant, int32_t track = 1, int32_t mode = 0) {
        RaceSetup = RaceSetupRecord{};
        ScenarioLoadOptions o;
        o.name = "DemoLand";
        o.variant = variant;
        o.track = track;
        o.mode = mode;
        return LoadScenarioForTool(o);
    }

    // World point (units) at s metres into the pieces, lateral units to the right.
    static void PointAt(double s, double lateral, float* x, float* z) {
        const DemoCentrePoint p = DemoCentreAt(track_, s);
        *x = float(p.x * 10.0 + lateral * std::cos(p.heading));
        *z = float(p.z * 10.0 - lateral * std::sin(p.heading));
    }

    static std::unique_ptr<TempDir> folder_;
    static DemoTrackDescription track_;
};

std::unique_ptr<TempDir> DemoScenario::folder_;
DemoTrackDescription DemoScenario::track_;

TEST_F(DemoScenario, VariantsLoadBothTracks) {
    // V2 and V3 are V1's files under other names.
    for (const char* file : {"DemoLand.qad", "Tracks/DemoLand_01.trk", "Textures/asphalt.PTX"})
        for (const char* variant : {"V2", "V3"})
            EXPECT_TRUE(fs::equivalent(std::string("Scenarios/DemoLand/V1/") + file,
                                       std::string("Scenarios/DemoLand/") + variant + "/" + file))
                << variant << " " << file;
    for (int32_t variant = 1; variant <= 3; ++variant)
        for (int32_t track = 1; track <= 2; ++track) {
            SCOPED_TRACE("variant " + std::to_string(variant) + " track " + std::to_string(track));
            ASSERT_TRUE(Load(variant, track));
            EXPECT_EQ(GridColumns * 100 + GridRows, 808);
            EXPECT_EQ(TextureNameCount, 11);
            EXPECT_EQ(LoadedTextureCount, 11);
            for (const ObjectType& type : ObjectTypes)
                EXPECT_TRUE(type.slot >= 0 || type.kind == 3) << type.name;
            EXPECT_EQ(ObjectTypes.size(), 15u);
            EXPECT_EQ(BillboardCount, 80);
            EXPECT_GE(StartMarkerObject, 0);
            // Both tracks have the marshal posts' crates and barrels, every variant the shadow map.
            EXPECT_EQ(TrackObjects.size(), 10u);
            EXPECT_GT(ShadowDepths.size(), 0u);
            if (track == 1) {
                EXPECT_EQ(TrackSegmentCount, 240);
                EXPECT_EQ(TrackClosed, 1);
                EXPECT_NEAR(RoadLength, 9588.8f, 0.5f);
            } else {
                // The stage: 900 m from 100 m before the start line; the start 48 m in, the finish 100 m
                // before the end.
                EXPECT_EQ(TrackSegmentCount, 225);
                EXPECT_EQ(TrackClosed, 0);
                EXPECT_NEAR(RoadLength, 9000.0f, 0.01f);
                ASSERT_GT(FirstUsableSegment, 0);
                EXPECT_NEAR(TrackSegments[size_t(FirstUsableSegment)].distance, 480.0f, 0.01f);
                EXPECT_NEAR(TrackSegments[size_t(LastUsableSegment)].distance, 8000.0f, 0.01f);
            }
            // The variant-3 flag picks the day pictures 25..31.
            EXPECT_EQ(uint8_t(ScenarioVariant3) != 0, variant == 3);
            if (variant == 3)
                EXPECT_GE(CloudPicture, 25);
            else
                EXPECT_LT(CloudPicture, 25);
            UnloadScenarioForTool();
        }
    // Way-point races: 13 gates along track 1, the last on the start line. The cars start at the first,
    // whose posts carry no banner over the road, about 12 m before the line: from there the
    // finish's banner is seen ahead, not overhead.
    ASSERT_TRUE(Load(1, 1, 4));
    ASSERT_EQ(WayPointList.size(), 13u);
    const WaterRecord &first = WayPointList.front(), &last = WayPointList.back();
    float ahead[3];
    for (int k = 0; k < 3; ++k)
        ahead[k] = last.position[k] - first.position[k];
    EXPECT_NEAR(ahead[0] * first.frame[2] + ahead[1] * first.frame[5] + ahead[2] * first.frame[8], 120.0f,
                25.0f);
    EXPECT_NEAR(ahead[0] * first.frame[0] + ahead[1] * first.frame[3] + ahead[2] * first.frame[6], 0.0f,
                1.0f);
    for (const WaterRecord& w : WayPointList) {
        ASSERT_GE(w.objectType, 0);
        EXPECT_STREQ(ObjectTypes[size_t(w.objectType)].name, &w == &first ? "WPStart" : "WPGate");
        EXPECT_NEAR(std::hypot(w.frame[2], w.frame[8]), 1.0f, 1e-5f); // the plane normal along the track
    }
}

// Copied variants hold the same bytes apart, also over an earlier build's links; packed ones load as the
// loose ones do, V2's and V3's archives linked to V1's.
TEST_F(DemoScenario, CopiedAndPackedVariants) {
    // Copies over an earlier build's links replace the links.
    ASSERT_EQ(RunTool("demo build ../copied --only scenario > /dev/null"), 0);
    ASSERT_EQ(RunTool("demo build ../copied --only scenario --variants copy > /dev/null"), 0);
    ASSERT_EQ(RunTool("demo build ../packed --only scenario --pack > /dev/null"), 0);
    const std::string qad = "Scenarios/DemoLand/V1/DemoLand.qad",
                      copy = "../copied/Scenarios/DemoLand/V3/DemoLand.qad";
    EXPECT_FALSE(fs::equivalent("../copied/" + qad, copy));
    EXPECT_EQ(folder_->read("game/" + qad), folder_->read("copied/Scenarios/DemoLand/V3/DemoLand.qad"));
    EXPECT_FALSE(fs::exists("../packed/" + qad));
    const std::pair<const char*, const char*> archives[] = {
        {"V2/V2.VDR", "V1/V1.VDR"},
        {"V3/Textures/Textures.VDR", "V1/Textures/Textures.VDR"},
        {"V2/Tracks/Tracks.VDR", "V1/Tracks/Tracks.VDR"}};
    for (const auto& [archive, original] : archives)
        EXPECT_TRUE(fs::equivalent(std::string("../packed/Scenarios/DemoLand/") + archive,
                                   std::string("../packed/Scenarios/DemoLand/") + original))
            << archive;
    // The summary up to the weather line (the packed folder has no clouds).
    auto summary = [](const char* where, int variant) {
        const fs::path back = fs::current_path();
        fs::current_path(where);
        std::string out;
        EXPECT_EQ(
            RunTool("scenario info DemoLand " + std::to_string(variant) + " --track 2 2>/dev/null", &out), 0);
        fs::current_path(back);
        return out.substr(0, out.find("weather"));
    };
    for (int variant = 1; variant <= 3; ++variant)
        EXPECT_EQ(summary("../packed", variant), summary(".", variant)) << variant;
}

// The scenery beyond the road as the game reads it: every terrain class the chunks draw, swaying firs,
// lamps the cars find, the shadow the bridge casts, the path objects with their sounds and the rotor.
TEST_F(DemoScenario, SceneryFeaturesLoad) {
    ASSERT_TRUE(Load(1));
    std::set<int32_t> classes;
    for (const QuadChunk& chunk : QuadChunks)
        classes.insert(TexChunks[size_t(chunk.texChunk)].MaterialClass());
    // Grass and rock, grass and sand, the road, the glass and the water.
    EXPECT_EQ(classes, (std::set<int32_t>{0, 1, 2, 4, 13}));
    int32_t firs = 0;
    for (const ObjPos& placed : ObjPositions)
        firs += ObjectTypes[size_t(placed.type)].kind == 4 ? 1 : 0;
    EXPECT_EQ(firs, 40);

    // Each lamp is the one found from a point 5 m under it.
    ASSERT_EQ(LampPoints.size(), 19u);
    for (const LampPoint& lamp : LampPoints) {
        float found[3];
        ASSERT_TRUE(FindNearestLamp(lamp.position[0], lamp.position[1] - 50.0f, lamp.position[2], found));
        EXPECT_FLOAT_EQ(found[0], lamp.position[0]);
        EXPECT_FLOAT_EQ(found[2], lamp.position[2]);
    }

    // The bridge's shadow lies across the road a few metres from it, on the side away from the sun; the
    // open road is in the sun. Track objects in it are marked at load.
    float x, z;
    PointAt(track_.bridge - 7.0, 0.0, &x, &z);
    EXPECT_EQ(IsInShadow(x, 5.0f, z), 1);
    for (double s : {track_.bridge + 20.0, track_.bridge - 30.0, 100.0}) {
        PointAt(s, 0.0, &x, &z);
        EXPECT_EQ(IsInShadow(x, 5.0f, z), 0) << s;
    }
    int32_t shaded = 0;
    for (const TrackObject& object : TrackObjects)
        shaded += object.shadow != 0 ? 1 : 0;
    EXPECT_GT(shaded, 0);
    EXPECT_LT(shaded, int32_t(TrackObjects.size()));

    // The helicopter, the boat and the turning sign; the first two with their sounds.
    ASSERT_EQ(PathObjects.size(), 3u);
    const char* names[3][2] = {{"Heli1", "heli"}, {"Boat1", "boat"}, {"Sign1", ""}};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_STREQ(ObjectTypes[PathObjects[k].objectType].name, names[k][0]);
        EXPECT_STREQ(PathObjects[k].soundName, names[k][1]);
        EXPECT_GE(ObjectTypes[PathObjects[k].objectType].slot, 0);
    }
    // The helicopter's rotor material takes the turning texture.
    CreateRotorTexture();
    ASSERT_NE(RotorTexture, nullptr);
    bool rotor = false;
    for (const MoxMaterial& m : PoolObject(ObjectTypes[PathObjects[0].objectType].slot)->materials)
        rotor = rotor || (strcasecmp(m.textureName, "rotor.tga") == 0 && m.texture == RotorTexture);
    EXPECT_TRUE(rotor);
    RestoreRotorTextures();
    FreeRotorTexture();
}

TEST_F(DemoScenario, IdealLineRadiiAndGrades) {
    ASSERT_TRUE(Load(1));
    const double spacing = DemoLapLength(track_) / track_.samples;
    // The piece radius when segment i and its neighbours out to `margin` lie in one piece, else NaN.
    auto piece = [&](int32_t i, int32_t margin) {
        const double s = track_.start + i * spacing;
        const double r = DemoCentreAt(track_, s).radius;
        for (int32_t k = -margin; k <= margin; ++k)
            if (DemoCentreAt(track_, s + k * spacing).radius != r) return std::nan("");
        return r;
    };
    int32_t chicaneFives = 0, checked = 0;
    for (int32_t i = 0; i < TrackSegmentCount; ++i) {
        const TrackSegment& segment = TrackSegments[size_t(i)];
        const double stored = piece(i, 1), geometric = piece(i, 4);
        SCOPED_TRACE("segment " + std::to_string(i));
        if (!std::isnan(stored)) {
            ++checked;
            if (stored == 0.0)
                EXPECT_EQ(segment.radius, 0.0f);
            else
                EXPECT_NEAR(segment.radius / stored, 1.0, 0.05);
        }
        if (!std::isnan(geometric)) {
            if (geometric == 0.0)
                EXPECT_EQ(segment.geoRadius, 0.0f);
            else
                EXPECT_NEAR(segment.geoRadius / geometric, 1.0, 0.05);
        }
        // 90-degree corners grade 2 or 3 whatever comes next; the chicane's opposite curves grade 5.
        if (!std::isnan(stored) && (std::fabs(stored) == 40.0 || std::fabs(stored) == 60.0)) {
            EXPECT_TRUE(std::abs(segment.grade) == 2 || std::abs(segment.grade) == 3) << segment.grade;
        }
        if (std::abs(segment.grade) == 5) {
            ++chicaneFives;
            EXPECT_EQ(std::fabs(DemoCentreAt(track_, track_.start + segment.apexLink * spacing).radius),
                      50.0);
        }
    }
    EXPECT_GT(checked, 200);
    EXPECT_GT(chicaneFives, 0);
}

TEST_F(DemoScenario, CollisionAcrossTheRoad) {
    ASSERT_TRUE(Load(1));
    const double lap = DemoLapLength(track_);
    struct Case {
        double lateral;
        int32_t surface; // 0 asphalt, 1 kerb, 2 grass
    };
    const Case cases[] = {{0.5, 0}, {-30, 0}, {30, 0}, {-65, 1}, {65, 1}, {-130, 2}, {130, 2}};
    for (double s = 0.5; s < lap; s += 1.0) {
        for (const Case& c : cases) {
            float x, z;
            PointAt(s, c.lateral, &x, &z);
            CollectSphereContacts(x, 5.0f, z, 10.0f);
            ASSERT_GT(CandidateTriangleCount, 0) << s << " m, lateral " << c.lateral;
            float hit[3];
            const int32_t number = SegmentHitsTrack(x, 15.0f, z, x, -2.0f, z, hit);
            TrackHit decoded;
            ASSERT_TRUE(DecodeTrackHit(number, &decoded)) << s << " m, lateral " << c.lateral;
            EXPECT_NEAR(hit[1], 0.0f, 1e-3f);
            EXPECT_GT(HitNormal[1], 0.999f);
            EXPECT_EQ(SurfaceMap[TexChunks[size_t(decoded.texChunk)].texture[0]], c.surface)
                << s << " m, lateral " << c.lateral;
        }
        for (int side : {-1, 1}) {
            // At 195 units the walls are among the candidates, and a level push outward meets one.
            float x, z, outX, outZ;
            PointAt(s, side * 195.0, &x, &z);
            CollectSphereContacts(x, 5.0f, z, 10.0f);
            bool wall = false;
            for (int32_t k = 0; k < CandidateTriangleCount; ++k) {
                float v[9];
                bool solid = false;
                ASSERT_TRUE(CandidateTriangleAt(k, v, &solid));
                wall = wall || (solid && v[1] != v[4]);
            }
            EXPECT_TRUE(wall) << s << " m, side " << side;
            PointAt(s, side * 150.0, &x, &z);
            PointAt(s, side * 250.0, &outX, &outZ);
            float hit[3];
            const int32_t number = SegmentHitsTrack(x, 5.0f, z, outX, 5.0f, outZ, hit);
            TrackHit decoded;
            ASSERT_TRUE(DecodeTrackHit(number, &decoded)) << s << " m, side " << side;
            EXPECT_EQ(SurfaceMap[TexChunks[size_t(decoded.texChunk)].texture[0]], 3);
            EXPECT_LT(std::fabs(HitNormal[1]), 1e-3f);
            // Beyond the walls nothing collides.
            PointAt(s, side * 215.0, &x, &z);
            CollectSphereContacts(x, 5.0f, z, 10.0f);
            EXPECT_EQ(CandidateTriangleCount, 0) << s << " m, side " << side;
        }
    }
}

TEST_F(DemoScenario, LookupAlongTheCentre) {
    ASSERT_TRUE(Load(1));
    const double lap = DemoLapLength(track_);
    TrackPosition position;
    float previous = -1.0f;
    int32_t wraps = 0;
    for (double m = 0.5; m < lap; m += 1.0) {
        float x, z;
        PointAt(track_.start + m, 0.0, &x, &z);
        FindTrackSegment(position, x, 0.0f, z);
        EXPECT_NEAR(position.distance, float(m * 10.0), 2.0f) << m;
        if (position.distance < previous) ++wraps;
        previous = position.distance;
        EXPECT_LT(std::fabs(position.lateral), 1.0f) << m;
        EXPECT_FLOAT_EQ(position.leftEdge, -70.0f);
        EXPECT_FLOAT_EQ(position.rightEdge, 70.0f);
    }
    EXPECT_EQ(wraps, 0);
}

TEST_F(DemoScenario, PictureShowsSkyAsphaltAndObjects) {
    // From the start along the straight: sky above the horizon, asphalt below the middle.
    std::string out;
    ASSERT_EQ(RunTool("render scenario DemoLand 1 --size 160x120 --out start.bmp 2>/dev/null", &out), 0)
        << out;
    const std::string start = folder_->read("game/start.bmp");
    ASSERT_GT(start.size(), 54u);
    auto channel = [](uint32_t colour, int c) { return int((colour >> (16 - 8 * c)) & 0xFF); };
    for (int x : {10, 80, 150}) {
        const uint32_t sky = BmpPixel(start, x, 5);
        EXPECT_GE(channel(sky, 2), channel(sky, 0)) << std::hex << sky; // blue-grey, not ground
        EXPECT_GT(channel(sky, 2), 60) << std::hex << sky;
    }
    const uint32_t road = BmpPixel(start, 80, 112);
    EXPECT_LT(std::abs(channel(road, 0) - channel(road, 1)), 12) << std::hex << road; // grey asphalt
    EXPECT_LT(std::abs(channel(road, 1) - channel(road, 2)), 12) << std::hex << road;
    // From the run-off towards a grandstand: its blue seats, in their shade, fill part of the picture.
    float x, z, sx, sz;
    PointAt(track_.stands[1], -290.0, &sx, &sz);
    PointAt(track_.stands[1] - 20.0, -100.0, &x, &z);
    char camera[128];
    std::snprintf(camera, sizeof camera, "--camera %.0f,40,%.0f --look %.0f,40,%.0f", x, z, sx, sz);
    ASSERT_EQ(RunTool(std::string("render scenario DemoLand 1 --size 160x120 --out stand.bmp ") + camera +
                      " 2>/dev/null"),
              0);
    const std::string stand = folder_->read("game/stand.bmp");
    int blue = 0;
    for (int py = 0; py < 120; ++py)
        for (int px = 0; px < 160; ++px) {
            const uint32_t c = BmpPixel(stand, px, py);
            blue += channel(c, 2) > channel(c, 0) + 20 && channel(c, 2) > channel(c, 1) + 10 ? 1 : 0;
        }
    EXPECT_GT(blue, 400);
    // From the back straight over the wall: the lake's water, bluer than the sky's grey and the grass,
    // below the horizon.
    std::snprintf(camera, sizeof camera, "--camera %.0f,40,%.0f --look %.0f,-20,%.0f", track_.lake[0] * 10,
                  1620.0, track_.lake[0] * 10, track_.lake[1] * 10);
    ASSERT_EQ(RunTool(std::string("render scenario DemoLand 1 --size 160x120 --out lake.bmp ") + camera +
                      " 2>/dev/null"),
              0);
    const std::string lake = folder_->read("game/lake.bmp");
    int water = 0;
    for (int py = 60; py < 120; ++py)
        for (int px = 0; px < 160; ++px) {
            const uint32_t c = BmpPixel(lake, px, py);
            water += channel(c, 2) > channel(c, 0) + 30 && channel(c, 2) > channel(c, 1) ? 1 : 0;
        }
    EXPECT_GT(water, 250);
}

TEST_F(DemoScenario, NightDarkensTheGroundAndRainFogsItGrey) {
    // One camera at the start by day, by night and in the rain. The horizon lies near row 62.
    std::string pictures[3], figures[3];
    for (int weather = 0; weather < 3; ++weather) {
        const std::string name = "weather" + std::to_string(weather) + ".bmp";
        ASSERT_EQ(RunTool("render scenario DemoLand 1 --size 160x120 --weather " + std::to_string(weather) +
                              " --out " + name + " 2>/dev/null",
                          &figures[weather]),
                  0)
            << figures[weather];
        pictures[weather] = folder_->read("game/" + name);
        ASSERT_GT(pictures[weather].size(), 54u);
    }
    const auto brightness = [](const std::string& bmp, int top, int bottom) {
        double sum = 0.0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 160; ++x) {
                const uint32_t c = BmpPixel(bmp, x, y);
                sum += double((c >> 16) & 0xFF) + double((c >> 8) & 0xFF) + double(c & 0xFF);
            }
        return sum / (3.0 * 160.0 * double(bottom - top));
    };
    // The ground below the horizon: at night the vertex colours baked from the sun become 0.35 x + 0.15
    // (about 0.72 of the day's on the road) and the sky's fog is dark; a night that changed only the sky
    // would leave this near 1.
    const double day = brightness(pictures[0], 70, 120), night = brightness(pictures[1], 70, 120);
    EXPECT_LT(night, 0.8 * day) << "day " << day << ", night " << night;
    EXPECT_GT(night, 0.5 * day) << "day " << day << ", night " << night;
    // Rain draws no drops and no clouds: the sky is the grey fog colour 0x606060 throughout, and the view
    // reaches 5 cells.
    int grey = 0;
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 160; ++x)
            grey += BmpPixel(pictures[2], x, y) == 0x606060u ? 1 : 0;
    EXPECT_EQ(grey, 36 * 160);
    EXPECT_EQ(figures[2].rfind("radius 5 ", 0), 0u) << figures[2];
    EXPECT_EQ(figures[0].rfind("radius 15 ", 0), 0u) << figures[0];
}

// Which cloud pictures each weather picks (many loads of the clouds, as races do) and that each suits every
// weather that picks it. The fog takes its colour from the picture's mean, so a light picture makes a night
// look like a cloudy day. A night's picture has at most a third of the luminance of the darkest picture
// only a day picks (a clear sky reads about 165, a night sky under 60 beside it), and its fog is no lighter
// in any channel than 0x60, the grey the game itself fogs rain in, its darkest weather. A picture both pick
// is a grey overcast (no dusk tint) that serves a gloomy day as well.
TEST_F(DemoScenario, EveryCloudPictureSuitsTheWeathersThatPickIt) {
    std::set<int32_t> day, dayThird, night{7, 8, 9};
    for (int32_t n = 1; n <= 12; ++n)
        day.insert(n);
    for (int32_t n = 25; n <= 31; ++n)
        dayThird.insert(n);
    for (int32_t n = 13; n <= 24; ++n)
        night.insert(n);
    const struct {
        const char* name;
        int32_t variant, weather;
        std::set<int32_t> pictures;
    } weathers[] = {{"day", 1, 0, day},
                    {"day, third variant", 3, 0, dayThird},
                    {"night", 1, 1, night},
                    {"night, third variant", 3, 1, night}};
    std::map<int32_t, uint32_t> mean, nightFog;
    std::set<int32_t> byDay, byNight;
    for (const auto& w : weathers) {
        SCOPED_TRACE(w.name);
        ASSERT_TRUE(Load(w.variant));
        WeatherMode = w.weather;
        ApplyWeatherPreset();
        std::set<int32_t> picked;
        for (int load = 0; load < 600; ++load) {
            LoadClouds();
            ASSERT_NE(CloudTexture, nullptr);
            picked.insert(CloudPicture);
            mean[CloudPicture] = CloudColour & 0xFFFFFFu;
            if (w.weather == 1) nightFog[CloudPicture] = FogColourInForce();
        }
        EXPECT_EQ(picked, w.pictures);
        (w.weather == 1 ? byNight : byDay).insert(picked.begin(), picked.end());
        WeatherMode = 0;
        ApplyWeatherPreset();
        UnloadScenarioForTool();
    }
    const auto channel = [](uint32_t c, int k) { return int((c >> (16 - 8 * k)) & 0xFF); };
    const auto luminance = [&](uint32_t c) {
        return 0.299 * channel(c, 0) + 0.587 * channel(c, 1) + 0.114 * channel(c, 2);
    };
    double darkestDay = 255.0;
    for (int32_t n : byDay)
        if (!byNight.count(n)) darkestDay = std::min(darkestDay, luminance(mean[n]));
    EXPECT_GT(darkestDay, 120.0);
    for (int32_t n : byNight) {
        SCOPED_TRACE("picture " + std::to_string(n));
        EXPECT_LE(luminance(mean[n]), darkestDay / 3.0) << std::hex << mean[n];
        for (int k = 0; k < 3; ++k)
            EXPECT_LE(channel(nightFog[n], k), 0x60) << std::hex << nightFog[n];
        if (byDay.count(n)) {
            const uint32_t c = mean[n];
            const int spread = std::max({channel(c, 0), channel(c, 1), channel(c, 2)}) -
                               std::min({channel(c, 0), channel(c, 1), channel(c, 2)});
            EXPECT_LE(spread, 16) << std::hex << c;
            EXPECT_GE(channel(c, 2), channel(c, 0)) << std::hex << c;
        }
    }
}

// The built-in checks refuse descriptions that would make a broken scenario.
TEST(DemoScenarioTrack, ChecksRefuseBrokenDescriptions) {
    const std::string tail = "samples 240\nstrip 0 60 asphalt 0\nwall 200 10 wall 3\n";
    struct Case {
        std::string text;
        const char* error; // empty: accepted
    };
    const Case cases[] = {
        {std::string(kDemoTrackText), ""},
        {"straight 100\nbend left 5\n" + tail, "line 2: unknown keyword bend"},
        {"straight 100\narc up 50 90\n" + tail, "line 2: arc needs"},
        {"straight 1e300\n" + tail, "line 1: straight needs"},
        {"waypoints 13 1e9\n" + tail, "line 1: waypoints needs"},
        {"strip 0 60 asphalt 0\n", "pieces, samples, strips and a wall are needed"},
        {"straight 500\narc right 50 180\nstraight 500\narc right 50 170\n" + tail, "does not close"},
        {"straight 300\narc right 15 180\nstraight 300\narc right 15 180\n" + tail,
         "narrower than the walls"},
        {"straight 100\narc right 50 180\nstraight 100\narc right 50 180\n" + tail, "apart, not 4"},
        {"lake 0 0 10\n" + tail, "line 1: lake needs"},
        {std::string(kDemoTrackText) + "lake -103 0 10 5\n", "the lake reaches within 5 m of the walls"},
        {std::string(kDemoTrackText) + "lake 380 0 20 5\n", "the lake leaves the grid"},
        {std::string(kDemoTrackText) + "pits 10 100 150 100 80\n", "beyond the right wall"},
        {std::string(kDemoTrackText) + "marshal 100 40\n", "a marshal post must stand on the run-off"},
        {std::string(kDemoTrackText) + "lamps 48 250\n", "lamp posts must stand on the run-off"},
        {std::string(kDemoTrackText) + "bridge 5000\n", "the bridge lies beyond the lap"},
    };
    for (const Case& c : cases) {
        DemoTrackDescription track;
        std::string error;
        const bool ok = ParseDemoTrack(c.text, &track, &error) && CheckDemoTrack(track, &error);
        EXPECT_EQ(ok, *c.error == '\0') << c.text << error;
        if (*c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

// The built-in checks of the level data refuse lamps, path objects, track objects and a shadow map that
// stand where the game would not find them or where they do not belong.
TEST(DemoScenarioTrack, SceneryChecksRefuseMisplacedObjects) {
    ScenarioContent good;
    std::string error;
    ASSERT_TRUE(BuildDemoScenarioContent(&good, &error)) << error;
    DemoTrackDescription track;
    ASSERT_TRUE(ParseDemoTrack(kDemoTrackText, &track, &error)) << error;
    ASSERT_TRUE(CheckDemoScenery(track, good, &error)) << error;
    auto pathOf = [&](ScenarioContent& c, const char* name) -> ScenarioFilePathObject& {
        for (ScenarioFilePathObject& o : c.pathObjects)
            if (c.objects[o.objectType].name == name) return o;
        return c.pathObjects.front();
    };
    struct Case {
        std::function<void(ScenarioContent&)> breakIt;
        const char* error;
    };
    const Case cases[] = {
        {[](ScenarioContent& c) { c.lamps.front().position[0] += 1024.0f; }, "lies outside it"},
        {[](ScenarioContent& c) { c.lamps.front().position[1] = 10.0f; }, "lower than 3 m"},
        {[&](ScenarioContent& c) { c.pathPoints[pathOf(c, "Heli1").firstPoint].position[1] = 100.0f; },
         "the helicopter flies lower than 20 m"},
        {[&](ScenarioContent& c) { c.pathPoints[pathOf(c, "Boat1").firstPoint].position[0] += 250.0f; },
         "the boat leaves the water"},
        {[&](ScenarioContent& c) { pathOf(c, "Boat1").sound = "horn"; }, "sound horn is not written"},
        {[&](ScenarioContent& c) { pathOf(c, "Boat1").pointCount = 100; }, "without its model or its points"},
        {[](ScenarioContent& c) { c.tracks[1].trackObjects.front().position[2] += 150.0f; },
         "a track object off the run-off"},
        {[](ScenarioContent& c) { c.shadowHeader->columns = 10; }, "do not fill it"},
        {[](ScenarioContent& c) { c.shadowHeader->offsetU += 3000.0f; }, "misses the road"},
    };
    for (const Case& c : cases) {
        ScenarioContent broken = good;
        c.breakIt(broken);
        EXPECT_FALSE(CheckDemoScenery(track, broken, &error)) << c.error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// A record's radius is its piece's; a piece shorter than a record counts by its share of the interval.
TEST(DemoScenarioTrack, RecordRadiusWeighsShortPieces) {
    DemoTrackDescription track;
    track.pieces = {{100.0, 0.0}, {2.0, -10.0}, {100.0, 0.0}, {50.0, 40.0}};
    struct Case {
        double s, radius;
    };
    const Case cases[] = {{50.0, 0.0}, {101.0, -20.0}, {227.0, 40.0}, {252.0 + 50.0, 0.0}};
    for (const Case& c : cases)
        EXPECT_NEAR(DemoSampleRadius(track, c.s, 4.0), c.radius, 1e-9) << c.s;
}

} // namespace
