#include "engine/scenery/PathObjects.h"

#include "engine/EngineMath.h"
#include "engine/RenderView.h"
#include "engine/Vec3.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/SceneryObjectPass.h"
#include "race/RaceServices.h"
#include "tests/race/SoundTestSupport.h"
#include "tests/support/TempDir.h"
#include "tools/formats/SoundFileWriter.h"
#include "tests/support/Angles.h"

#include <cmath>
#include <cstring>

namespace {

class PathObjectsTest : public SoundTest {
protected:
    void SetUp() override {
        PathObjects.reserve(16); // the tests hold references to the objects they add
        RenderView& v = g_RenderViews[0];
        v = RenderView{};
        g_CurrentView = &v;
        FrameTime = 0.0f;
        EffectVolumeFactor = 1.0f;
    }
    void TearDown() override {
        PathObjects.clear();
        PathPoints.clear();
        ObjectTypes.clear();
        EmptyRenderQueue();
        g_CurrentView = nullptr;
        FrameTime = 0.0f;
        SoundTest::TearDown();
    }
    // A path object over the given points (speed km/h, spin in hundredths of a turn per second).
    static ScenePathObject& AddPath(const std::vector<ScenePathPoint>& points, uint16_t mode = 1,
                                    float t = 0) {
        ScenePathObject o;
        o.firstPoint = uint16_t(PathPoints.size());
        o.pointCount = uint16_t(points.size());
        o.orientationMode = mode;
        o.t = t;
        PathPoints.insert(PathPoints.end(), points.begin(), points.end());
        PathObjects.push_back(o);
        return PathObjects.back();
    }
    static void Camera(float x, float y, float z) {
        g_CurrentView->Camera.Position[0] = x;
        g_CurrentView->Camera.Position[1] = y;
        g_CurrentView->Camera.Position[2] = z;
    }
    static bool Finite(const float* v, int n) {
        for (int k = 0; k < n; ++k)
            if (!std::isfinite(v[k])) return false;
        return true;
    }
};

std::vector<ScenePathPoint> Square() {
    return {
        {{-300, 5, -300}, 30, 0}, {{300, 5, -300}, 40, 10}, {{300, 5, 300}, 30, 0}, {{-300, 5, 300}, 20, 0}};
}

TEST_F(PathObjectsTest, SpeedAndPointFollowThePathAndWrap) {
    const ScenePathObject& o = AddPath(Square());
    float speed = 0, spin = 0, p[3];
    PathSpeedAt(o, 1.25f, &speed, &spin);
    EXPECT_FLOAT_EQ(speed, 37.5f);
    EXPECT_NEAR(spin, 7.5f * 0.06283186f, 1e-6f);
    PathSpeedAt(o, 3.5f, &speed, &spin); // blends the last point with the first
    EXPECT_FLOAT_EQ(speed, 25.0f);
    struct Case {
        float t;
        int point;
    };
    for (const Case c : {Case{0.0f, 0}, Case{2.0f, 2}, Case{4.0f, 0}, Case{-1.0f, 3}, Case{7.0f, 3}}) {
        PathPointAt(o, c.t, p);
        EXPECT_LT(Distance3(p, PathPoints[size_t(c.point)].position), 1e-3f) << c.t;
    }
    // Halfway along the first side, the tangents of the square pull the curve outwards (to negative z).
    PathPointAt(o, 0.5f, p);
    EXPECT_NEAR(p[0], 0.0f, 1e-3f);
    EXPECT_LT(p[2], -300.0f);
}

TEST_F(PathObjectsTest, RepeatedPointsAndTwoPointPathsNeverGiveNaN) {
    FrameTime = 0.1f;
    // Two equal consecutive points: the object stops on them in that frame.
    ScenePathObject& stop = AddPath(
        {{{0, 0, 0}, 50, 0}, {{100, 0, 0}, 50, 0}, {{100, 0, 0}, 50, 0}, {{200, 0, 100}, 50, 0}}, 1, 1.0f);
    // Two points: each point's neighbours on both sides are the other point.
    AddPath({{{0, 0, 0}, 50, 0}, {{100, 0, 0}, 50, 0}}, 2, 0.5f);
    // Two equal points.
    AddPath({{{7, 8, 9}, 50, 0}, {{7, 8, 9}, 50, 0}}, 4, 0.0f);
    float p[3];
    PathPointAt(PathObjects[1], 0.5f, p);
    EXPECT_NEAR(p[0], 50.0f, 1e-4f);
    UpdatePathObjects();
    EXPECT_FLOAT_EQ(stop.t, 1.0f);
    EXPECT_EQ(stop.position[0], 100.0f);
    for (const ScenePathObject& o : PathObjects) {
        EXPECT_TRUE(std::isfinite(o.t));
        EXPECT_TRUE(Finite(o.position, 3));
        EXPECT_TRUE(Finite(o.orientation, 9));
    }
    EXPECT_GT(PathObjects[1].t, 0.5f); // the two-point path still moves
    EXPECT_FLOAT_EQ(PathObjects[2].t, 0.0f);
    // Queued for the pass with finite distance keys.
    ObjectTypes.resize(1);
    ObjectTypes[0].slot = 3;
    QueuePathObjects();
    ASSERT_EQ(QueuedDrawCount, 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(RenderQueue[i].object, 3);
        EXPECT_EQ(RenderQueue[i].scale, 1.0f);
        EXPECT_LT(RenderQueue[i].distanceKey, 1000);
    }
}

TEST_F(PathObjectsTest, AFrameMovesBySpeedTimesFrameTime) {
    std::vector<ScenePathPoint> line;
    for (int i = 0; i < 8; ++i)
        line.push_back({{float(i) * 100.0f, 0, 0}, 36, 0});
    ScenePathObject& o = AddPath(line, 1, 2.0f);
    FrameTime = 0.1f; // 36 km/h for 0.1 s: 1 m, 10 units
    UpdatePathObjects();
    EXPECT_NEAR(o.position[0] - 200.0f, 9.9997f, 0.05f);
    EXPECT_NEAR(o.orientation[2], 1.0f, 1e-4f); // forward axis along +x
}

TEST_F(PathObjectsTest, EachOrientationMode) {
    // A climbing circle, counter-clockwise seen from above, at rest; the points spin one turn a second.
    std::vector<ScenePathPoint> circle;
    for (int i = 0; i < 16; ++i) {
        const float a = 2.0f * test_support::kPi * float(i) / 16.0f;
        circle.push_back({{1000.0f * std::cos(a), 200.0f * std::sin(a), 1000.0f * std::sin(a)}, 0, 100});
    }
    for (uint16_t mode = 0; mode <= 4; ++mode)
        AddPath(circle, mode, 1.0f);
    FrameTime = 0.125f;
    UpdatePathObjects();
    const ScenePathObject& o0 = PathObjects[0];
    float ahead[3];
    PathPointAt(o0, 1.1f, ahead);
    float d[3] = {ahead[0] - o0.position[0], ahead[1] - o0.position[1], ahead[2] - o0.position[2]};
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const float flat = std::sqrt(d[0] * d[0] + d[2] * d[2]);
    // Mode 0 looks along the horizontal direction, mode 1 along the direction itself.
    EXPECT_NEAR(o0.orientation[2], d[0] / flat, 1e-4f);
    EXPECT_NEAR(o0.orientation[5], 0.0f, 1e-6f);
    const float* m1 = PathObjects[1].orientation;
    EXPECT_NEAR(m1[5], d[1] / length, 1e-4f);
    // Modes 2 and 4 bank that frame about its forward axis, by atan(10 x ...) and atan(5 x ...).
    auto bank = [&](const float* banked) {
        float r00 = 0, r01 = 0;
        for (int k = 0; k < 3; ++k) {
            r00 += m1[k * 3 + 0] * banked[k * 3 + 0];
            r01 += m1[k * 3 + 0] * banked[k * 3 + 1];
        }
        return std::atan2(r01, r00);
    };
    const float b2 = bank(PathObjects[2].orientation), b4 = bank(PathObjects[4].orientation);
    EXPECT_GT(std::fabs(b2), 0.05f);
    EXPECT_NEAR(std::tan(b2), 2.0f * std::tan(b4), 1e-3f);
    for (int k : {2, 5, 8})
        EXPECT_NEAR(PathObjects[2].orientation[k], m1[k], 1e-5f); // the forward axis stays
    // Mode 3 turns on the spot by the spin angle: an eighth of a turn in 0.125 s at one turn a second.
    float spun[9];
    MatrixFromAngles(spun, 0.0f, test_support::kPi / 4.0f, 0.0f);
    EXPECT_NEAR(PathObjects[3].spinAngle, test_support::kPi / 4.0f, 1e-4f);
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(PathObjects[3].orientation[k], spun[k], 1e-4f);
    EXPECT_FLOAT_EQ(PathObjects[3].t, 1.0f); // speed 0: no movement
}

TEST_F(PathObjectsTest, SoundStartsAbove0006AndStopsBelow0005) {
    ASSERT_TRUE(StartSound(22050));
    ScenePathObject& o = AddPath({{{0, 0, 0}, 0, 0}, {{10, 0, 0}, 0, 0}});
    o.sample = AddSample(SineSamples(2000, 440.0, 8000));
    o.volume = 100;
    o.pitch = 150;
    o.range = 100;
    // gain = (250 / (d / 10 + 250))^2: 0.006 at about 29775 units, 0.005 at about 32855.
    struct Step {
        float distance;
        bool voice;
    };
    const Step steps[] = {{31000, false}, {29000, true},  {31000, true},
                          {34000, false}, {31000, false}, {1000, true}};
    for (const Step& s : steps) {
        Camera(s.distance, 0, 0);
        UpdatePathObjects();
        EXPECT_EQ(o.voice >= 0, s.voice) << s.distance;
    }
    EXPECT_EQ(Voices[o.voice].kind, uint32_t(VOICE_3D));
    EXPECT_NE(Voices[o.voice].loop, 0u);
    EXPECT_FLOAT_EQ(Voices[o.voice].range, 250.0f); // the sound range; the mixer scales it by 2.5
    // The effect volume scales what is heard against the thresholds.
    EffectVolumeFactor = 0.5f;
    Camera(24000, 0, 0); // gain 0.0087 x 0.5 < 0.005
    UpdatePathObjects();
    EXPECT_LT(o.voice, 0);
}

TEST_F(PathObjectsTest, ObjectsWithTheSameSoundNameShareOneSample) {
    TempDir dir(true);
    ASSERT_TRUE(StartSound(22050));
    const std::string wav = WavBytes(SineSamples(500, 300.0, 4000));
    dir.write("Sounds/motor.wav", wav);
    dir.write("Sounds/horn.wav", wav);
    const char* names[] = {"motor", "MOTOR", "horn", "", "missing", "Motor"};
    for (const char* name : names) {
        ScenePathObject& o = AddPath(Square());
        std::snprintf(o.soundName, sizeof o.soundName, "%s", name);
    }
    LoadPathObjectSounds();
    EXPECT_EQ(SampleCount, 2);
    EXPECT_GE(PathObjects[0].sample, 0);
    EXPECT_EQ(PathObjects[1].sample, PathObjects[0].sample);
    EXPECT_EQ(PathObjects[5].sample, PathObjects[0].sample);
    EXPECT_GE(PathObjects[2].sample, 0);
    EXPECT_NE(PathObjects[2].sample, PathObjects[0].sample);
    EXPECT_EQ(PathObjects[3].sample, -1);
    EXPECT_EQ(PathObjects[4].sample, -1);
    LoadPathObjectSounds(); // objects with a sample keep it
    EXPECT_EQ(SampleCount, 2);
}

} // namespace
