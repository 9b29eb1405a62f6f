// The demo cars as the game reads them: every model of both loads, the wheels fit the tyre sizes, the
// collision hull is convex, faces out and clears the ground when the car pitches and rolls; the
// description's errors.
#include "engine/EngineMath.h"
#include "race/car/CollisionHull.h"
#include "tests/race/DataSetCells.h"
#include "tests/support/BmpPixels.h"
#include "tests/support/TempDir.h"
#include "demo/generators/DemoCar.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class DemoCar : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<TempDir>(true);
        ASSERT_EQ(RunTool("demo build game --only car > /dev/null"), 0);
        fs::current_path("game");
        const std::string tables = (fs::path(DRAVO_SOURCE_DIR) / "demo" / "data" / "cars.tbl").string();
        ASSERT_EQ(RunTool("demo tables cars.nds '" + tables + "'"), 0);
    }
    static void TearDownTestSuite() { folder_.reset(); }

    // The game path of every model in a car folder.
    static std::vector<std::string> Models(const std::string& car) {
        std::vector<std::string> paths;
        for (const auto& e : fs::recursive_directory_iterator("Autos/" + car)) {
            const std::string ending = e.path().extension().string();
            if (ending != ".mox" && ending != ".MOX") continue;
            std::string path = e.path().generic_string();
            for (char& c : path)
                if (c == '/') c = '\\';
            paths.push_back(path);
        }
        return paths;
    }

    static std::unique_ptr<TempDir> folder_;
};

std::unique_ptr<TempDir> DemoCar::folder_;

TEST_F(DemoCar, EveryModelLoadsWithItsTextures) {
    // Each car: body and low detail, 8 wheels, shadow, 1 + 11 x 4 driver files, 12 arms, the cockpit.
    std::vector<std::string> models = Models("DemoCar");
    EXPECT_EQ(models.size(), 2u + 8u + 1u + 45u + 12u + 1u);
    const std::vector<std::string> hatch = Models("DemoHatch");
    EXPECT_EQ(hatch.size(), models.size());
    models.insert(models.end(), hatch.begin(), hatch.end());
    std::string args = "mox info";
    for (const std::string& m : models)
        args.append(" '").append(m).append("'");
    std::string out;
    ASSERT_EQ(RunTool(args + " 2>/dev/null", &out), 0);
    std::istringstream lines(out);
    size_t loaded = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("slot ", 0) == 0) {
            loaded += line != "slot -1";
        } else if (line.rfind("material ", 0) == 0 && line.find("texture \"\"") == std::string::npos) {
            EXPECT_NE(line.find("loaded 1"), std::string::npos) << line;
        }
    }
    EXPECT_EQ(loaded, models.size());
}

TEST_F(DemoCar, WheelsFitTheTyreTable) {
    struct Size {
        float radius, width, rim;
    };
    for (const Size& size : {Size{3.15f, 2.05f, 2.0f}, Size{3.00f, 1.85f, 1.90f}})
        for (const char* wheel : {"_r_vl", "_r_hr", "_r_vr_ldt", "_r_hl_ldt"}) {
            char args[160];
            std::snprintf(args, sizeof args,
                          "mox info --wheel %.2f %.2f %.2f 'Autos\\DemoCar\\DemoCar%s.mox'",
                          double(size.width), double(size.rim), double(size.radius), wheel);
            std::string out;
            ASSERT_EQ(RunTool(std::string(args) + " 2>/dev/null", &out), 0) << args;
            float box[6] = {};
            const size_t at = out.find("\nbox ");
            ASSERT_NE(at, std::string::npos);
            ASSERT_EQ(std::sscanf(out.c_str() + at, "\nbox %f %f %f %f %f %f", &box[0], &box[1], &box[2],
                                  &box[3], &box[4], &box[5]),
                      6);
            EXPECT_NEAR(box[3] - box[0], size.width, 1e-3) << args;
            EXPECT_NEAR(box[4], size.radius, 1e-3) << args;
            EXPECT_NEAR(box[5], size.radius, 2e-2) << args; // the 8-segment ring reaches the radius at 90 deg
        }
}

TEST_F(DemoCar, HullFacesOutAndClearsTheGroundWhenTilted) {
    const std::pair<const char*, const char*> cars[] = {
        {"DemoCar", "vertices 16 triangles 28 bounds -8.5000 8.5000 3.0000 12.0000 -21.5000 21.5000\n"},
        {"DemoHatch", "vertices 16 triangles 28 bounds -8.2000 8.2000 3.0000 14.5000 -18.5000 18.5000\n"}};
    for (const auto& [car, info] : cars) {
        SCOPED_TRACE(car);
        const std::string path = std::string("Autos\\") + car + "\\" + car + "_colli.cob";
        std::string out;
        ASSERT_EQ(RunTool("cob info '" + path + "'", &out), 0);
        EXPECT_EQ(out, info);

        CollisionHullData* hull = LoadCollisionHull(path.c_str());
        ASSERT_NE(hull, nullptr);
        float centre[3] = {};
        for (size_t v = 0; v < hull->VertexCount; ++v)
            for (size_t k = 0; k < 3; ++k)
                centre[k] += hull->Vertices[3 * v + k] / float(hull->VertexCount);
        for (size_t t = 0; t < hull->TriangleCount; ++t) {
            const float* n = &hull->FaceNormals[3 * t];
            const float* a = &hull->Vertices[3 * hull->Triangles[3 * t]];
            EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-4f) << t;
            // Every vertex lies on or behind each face: convex, every face outward.
            for (size_t v = 0; v < hull->VertexCount; ++v) {
                const float* p = &hull->Vertices[3 * v];
                EXPECT_LE(n[0] * (p[0] - a[0]) + n[1] * (p[1] - a[1]) + n[2] * (p[2] - a[2]), 1e-3f)
                    << t << " " << v;
            }
            EXPECT_GT(n[0] * (a[0] - centre[0]) + n[1] * (a[1] - centre[1]) + n[2] * (a[2] - centre[2]), 0.0f)
                << t;
        }
        // The lowest point above the ground plane through the origin at +-0.12 rad of pitch and roll.
        float lowest = 1e9f;
        for (const float pitch : {-0.12f, 0.12f})
            for (const float roll : {-0.12f, 0.0f, 0.12f})
                for (size_t v = 0; v < hull->VertexCount; ++v) {
                    const float* p = &hull->Vertices[3 * v];
                    lowest = std::min(lowest, p[1] - p[2] * std::tan(pitch) - p[0] * std::tan(roll));
                }
        EXPECT_GT(lowest, 0.0f);
        FreeCollisionHull(hull);
    }
}

TEST_F(DemoCar, PackedFolderLoads) {
    ASSERT_EQ(RunTool("demo build packed --only car --pack > /dev/null"), 0);
    EXPECT_TRUE(fs::exists("packed/Autos/DemoCar/DemoCar.VDR"));
    EXPECT_FALSE(fs::exists("packed/Autos/DemoCar/DemoCar.mox"));
    std::string loose, packed;
    ASSERT_EQ(RunTool("mox info 'Autos\\DemoCar\\DemoCar.mox' 2>/dev/null", &loose), 0);
    fs::current_path("packed");
    const int rc = RunTool("mox info 'Autos\\DemoCar\\DemoCar.mox' 2>/dev/null", &packed);
    fs::current_path("..");
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(packed, loose);
}

// The value of "<name> ..." in the tool's output, or "".
std::string Value(const std::string& out, const std::string& name) {
    const size_t at = out.find("\n" + name + " ");
    if (at == std::string::npos) return "";
    const size_t start = at + name.size() + 2;
    return out.substr(start, out.find('\n', start) - start);
}

TEST_F(DemoCar, CarTypesLoadEverySlot) {
    struct Row {
        int row;
        const char *name, *model, *drive, *tyre, *limit, *sound;
    };
    for (const Row& r :
         {Row{1, "\"DEMO GT\"", "\"DemoCar\"", "0", "3.1500", "7200.0000", "\"demo_v6\""},
          Row{2, "\"DEMO HATCH\"", "\"DemoHatch\"", "1", "3.0000", "6800.0000", "\"demo_i4\""}}) {
        SCOPED_TRACE(r.name);
        std::string out;
        ASSERT_EQ(
            RunTool("car info cars.nds " + std::to_string(r.row) + " --driver 3 --load 2>/dev/null", &out),
            0);
        out = "\n" + out;
        EXPECT_EQ(Value(out, "TypeName"), r.name);
        EXPECT_EQ(Value(out, "ModelName"), r.model);
        EXPECT_EQ(Value(out, "Antrieb"), r.drive);
        EXPECT_EQ(Value(out, "ReifRadV"), r.tyre);
        EXPECT_EQ(Value(out, "RevLimit"), r.limit);
        EXPECT_EQ(Value(out, "EngineSoundName"), r.sound);
        EXPECT_EQ(Value(out, "GearCount"), "5");
        EXPECT_EQ(Value(out, "SeatPoint"), "-3.3000 10.0000 -2.5000");
        EXPECT_EQ(Value(out, "ModelShortSet"), "3 0 0");
        // Cockpit and arms are loaded for a race only.
        EXPECT_EQ(Value(out, "Objects"),
                  "body 0 wheels 1 2 3 4 bodylow 5 wheelslow 7 8 9 10 shadow 6 driver 11 head 12 "
                  "cockpit -1 arms -1 hull 1");
        // Figure 0 has its helmet on: no head of its own.
        ASSERT_EQ(
            RunTool("car info cars.nds " + std::to_string(r.row) + " --driver 0 --load 2>/dev/null", &out),
            0);
        EXPECT_NE(("\n" + out).find(" head -1 "), std::string::npos) << out;
    }
}

// The cockpit table places the steering wheel at the model's centre and both instruments, as the game draws
// them, small on the instrument cluster, where the driver sees them through the wheel between its hub and
// its rim.
TEST_F(DemoCar, CockpitInstrumentsSitOnTheClusterInsideTheWheel) {
    DemoCarShape shape;
    std::string error;
    ASSERT_TRUE(ParseDemoCar(kDemoCarText, &shape, &error)) << error;
    std::string out;
    ASSERT_EQ(RunTool("car info cars.nds 1 2>/dev/null", &out), 0);
    std::istringstream words(Value("\n" + out, "CockpitSet"));
    float w[24];
    for (float& v : w)
        ASSERT_TRUE(words >> v) << out;
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(w[k], shape.hands[size_t(k)], 1e-4f) << k;
    EXPECT_NEAR(w[3], shape.wheelTilt, 1e-4f);
    const auto word = [&](int dial, int i) { return w[6 + 2 * i + dial]; };
    // The wheel's plane: its centre and the normal of its face, tilted back.
    const DemoVec3 centre = shape.hands;
    const DemoVec3 wheelNormal{0, std::sin(shape.wheelTilt), -std::cos(shape.wheelTilt)};
    for (int dial = 0; dial < 2; ++dial) {
        SCOPED_TRACE(dial);
        const int kind = int(w[4 + dial]);
        ASSERT_GE(kind, 9); // the digital speed and the rev arc
        const float a = word(dial, 3), b = word(dial, 4), c = word(dial, 5), s = word(dial, 8) * 0.01f;
        float frame[9];
        MatrixFromDirection(frame, -a, -b, -c);
        const float origin[3] = {word(dial, 0) + 0.02f * a, word(dial, 1) + 0.02f * b,
                                 word(dial, 2) + 0.02f * c};
        // The instrument's outline in its own plane: the digits' cells, or the arc's two edges.
        std::vector<std::array<float, 2>> outline;
        if (kind == 9) {
            for (const float x : {-34.5f, 34.5f})
                for (const float y : {-16.0f, 16.0f})
                    outline.push_back({x * s, y * s});
        } else {
            for (int k = 0; k <= 8; ++k)
                for (const float r : {36.0f, 60.0f}) {
                    const float t = float(k) / 8.0f * 2.0176f + 0.3386f;
                    outline.push_back({(-std::cos(t) * r + 55.0f) * s, (std::sin(t) * r - 50.0f) * s});
                }
        }
        for (const auto& q : outline) {
            DemoVec3 p;
            for (int k = 0; k < 3; ++k)
                p[size_t(k)] = origin[k] + frame[3 * k] * q[0] + frame[3 * k + 1] * q[1];
            // On the cluster's face (2 hundredths in front of it), near its centre.
            const DemoVec3 fromCluster = MeshSub(p, shape.cluster);
            EXPECT_NEAR(MeshDot(fromCluster, shape.clusterFacing), 0.0206f, 0.005f);
            EXPECT_LT(std::sqrt(MeshDot(fromCluster, fromCluster)), 1.2f);
            // Seen from the seat: the sight line meets the wheel's plane between the hub and the rim.
            const DemoVec3 sight = MeshSub(p, shape.seat);
            const float along =
                MeshDot(MeshSub(centre, shape.seat), wheelNormal) / MeshDot(sight, wheelNormal);
            ASSERT_GT(along, 0.0f);
            ASSERT_LT(along, 1.0f);
            DemoVec3 crossing;
            for (size_t k = 0; k < 3; ++k)
                crossing[k] = shape.seat[k] + along * sight[k] - centre[k];
            const float radius = std::sqrt(MeshDot(crossing, crossing));
            EXPECT_GT(radius, 0.35f);
            EXPECT_LT(radius, 1.45f);
        }
    }
}

TEST_F(DemoCar, RenderShowsThePaint) {
    // The menu's choice: car type 1 in paint colour 1, as the car viewer reads it.
    g_Player.GetDataSet().Reset();
    ASSERT_TRUE(g_Player.GetDataSet().ClearAndLoad("cars.nds"));
    SetCell(1, 1, 11, 1);
    SetCell(1, 1, 12, 0);
    SetCell(1, 1, 13, 1);
    SetCell(11, 1, 4, 1);
    SetCellText(11, 2, 4, "dv 30");
    ASSERT_TRUE(g_Player.GetDataSet().SaveFile("view.nds"));
    g_Player.GetDataSet().Reset();
    std::string out;
    ASSERT_EQ(RunTool("render car view.nds --out car.bmp --frames 3", &out), 0);
    EXPECT_EQ(out, "target 512x512 size 400x300 car \"DemoCar\" loaded 1\n");
    std::ifstream in("car.bmp", std::ios::binary);
    const std::string bmp((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Paint colour 0 is red: the middle of the picture is the body lit by the viewer's sun. The turntable
    // turns on the real clock, so glass or trim may lie at any one point: most of the middle is paint.
    int painted = 0, sampled = 0;
    for (int y = 130; y <= 170; y += 4) {
        for (int x = 160; x <= 240; x += 4) {
            const uint32_t pixel = test_support::BmpPixel(bmp, x, y);
            const int red = int(pixel >> 16), green = int(pixel >> 8 & 0xFF), blue = int(pixel & 0xFF);
            painted += red > 60 && red > 2 * green && red > 2 * blue;
            ++sampled;
        }
    }
    EXPECT_GT(painted * 2, sampled) << painted << " of " << sampled;
}

TEST(DemoCarShapeCheck, HullCheckFindsInwardFacesAndGroundContact) {
    DemoCarShape shape;
    std::string error;
    ASSERT_TRUE(ParseDemoCar(kDemoCarText, &shape, &error)) << error;
    CobFileHull hull = DemoCarHull(shape);
    EXPECT_TRUE(CheckDemoCarHull(hull, shape.clearance, &error)) << error;

    CobFileHull inward = hull;
    std::swap(inward.triangles[5][1], inward.triangles[5][2]);
    EXPECT_FALSE(CheckDemoCarHull(inward, shape.clearance, &error));
    // A nose reaching low and far forward touches the ground when the car pitches forward.
    DemoCarShape low = shape;
    low.profile[0] = {15.0f, 1.0f};
    EXPECT_TRUE(CheckDemoCarHull(DemoCarHull(low), 0.0f, &error)) << error;
    EXPECT_FALSE(CheckDemoCarHull(DemoCarHull(low), shape.clearance, &error));
    EXPECT_NE(error.find("ground"), std::string::npos);
}

// The description with the line starting with `key` replaced by `line` (removed when empty).
std::string WithLine(const std::string& key, const std::string& line) {
    std::istringstream in(kDemoCarText);
    std::string out;
    for (std::string l; std::getline(in, l);)
        out += l.rfind(key + " ", 0) == 0 ? (line.empty() ? line : line + "\n") : l + "\n";
    return out;
}

TEST(DemoCarShapeCheck, DescriptionErrors) {
    const std::pair<std::string, std::string> cases[] = {
        {WithLine("axles", "axles 12.5\naxles 3"), "again"},
        {WithLine("axles", "axles 12.5\nbogus 1"), "unknown"},
        {WithLine("axles", ""), "axles"},
        {WithLine("seat", "seat 1 x 3"), "not a number"},
        {WithLine("hull", "hull 1 2 3 4 5"), "hull"},
    };
    for (const auto& [text, message] : cases) {
        DemoCarShape shape;
        std::string error;
        EXPECT_FALSE(ParseDemoCar(text, &shape, &error)) << message;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

} // namespace
