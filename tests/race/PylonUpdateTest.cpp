// The per-frame pylon pass on the flat generated scenario: kicks, car hits and their sounds, falling,
// bouncing, coming to rest, and the draw requests.
#include "engine/EngineMath.h"
#include "engine/Random.h"
#include "engine/scenery/SceneryObjectPass.h"
#include "engine/shell/EngineConfig.h"
#include "race/state/Options.h"
#include "tests/race/PylonTestSupport.h"

#include <cmath>
#include <vector>

namespace {

using test_support::PylonWorld;

// Records the arguments of one PylonHit hook call.
struct HitEvent {
    int32_t pylon, car;
    float change;
    bool sound;
};
// These vectors sit at file scope so that captureless hook lambdas can fill them. SetUp clears
// them before each test.
std::vector<HitEvent> g_Hits;
std::vector<int32_t> g_Rests;

// Follows the engine's random sequence: synchronised from three draws, it tells the next value.
class RandomProbe {
public:
    // Draws three values, then walks successive states from 7 until three states in a row give
    // those values. This assumes the engine's state lies within two million steps of 7.
    RandomProbe() {
        const int32_t a = GetRandom(), b = GetRandom(), c = GetRandom();
        uint32_t s = 7;
        for (int32_t n = 0; n < 2000000; ++n) {
            s *= kMultiplier;
            const uint32_t s1 = s * kMultiplier, s2 = s1 * kMultiplier;
            if (Value(s) == a && Value(s1) == b && Value(s2) == c) {
                // The state of the third matched draw is kept, so Next(1) yields the draw that
                // follows it.
                state_ = s2;
                return;
            }
        }
        ADD_FAILURE() << "random sequence not found";
    }
    // The value `ahead` draws from now (1 = the next).
    int32_t Next(int ahead = 1) const {
        // Advances a copy of the state, so asking never changes the probe.
        uint32_t s = state_;
        for (int i = 0; i < ahead; ++i)
            s *= kMultiplier;
        return Value(s);
    }

private:
    static constexpr uint32_t kMultiplier = 52137;
    // Takes 15 bits starting at bit 8, giving values 0..32767.
    static int32_t Value(uint32_t s) { return int32_t((s >> 8) & 0x7FFF); }
    uint32_t state_ = 0;
};

class PylonUpdate : public PylonWorld {
protected:
    void SetUp() override {
        PylonWorld::SetUp();
        g_Hits.clear();
        g_Rests.clear();
        // The hooks only record what they are given, so tests can count hits and rests.
        g_CollisionEvents.PylonHit = [](int32_t k, const CarRecord& car, float change, bool sound) {
            g_Hits.push_back({k, car.Index, change, sound});
        };
        g_CollisionEvents.PylonRest = [](int32_t k) { g_Rests.push_back(k); };
        // All volumes are set to 1, so a voice's volume reflects only the hit strength and the
        // volume under test.
        for (float& v : g_SampleVolumes)
            v = 1.0f;
        EffectVolumeFactor = 1.0f;
        SoundVolumes[2] = 1.0f;
    }

    // Sound on without a device: voices start, nothing is mixed. The samples are one slot.
    void SoundWithSamples() {
        SoundOn = 1;
        // The output rate equals the sample's base rate. Every pylon sound index points at slot 0,
        // which holds 100 silent samples with length 99.
        SoundOutputRate = kSampleBaseRate;
        SampleSlot& s = Samples[0];
        s.data = std::make_shared<std::vector<int16_t>>(100, int16_t(0));
        s.length = 99;
        s.baseRate = kSampleBaseRate;
        SampleCount = 1;
        PylonSample = 0;
        for (int32_t& sample : ImpactSamples)
            sample = 0;
    }

    // A cone (full object) at the origin and the car 1.5 units into it from -z at speed v.
    int32_t ConeAhead(float v) {
        // With the hull at z ±20, the car's front ends at z = -1 and overlaps the cone's base.
        const int32_t object = AddFull(AddType(0), 0.0f, 0.0f, 0.0f);
        PlaceCarAt(Cars[0], 0.0f, 0.0f, -21.0f);
        Cars[0].Velocity[2] = v;
        return object;
    }
};

TEST_F(PylonUpdate, ConeHitSoundsAboveAChangeSumOfFourAndFullFromEleven) {
    SoundWithSamples();
    const struct {
        float sum;
        bool sound;
        float level;
    } cases[] = {{3.9f, false, 0.0f}, {4.5f, true, 0.0666667f}, {11.0f, true, 0.5f}, {20.0f, true, 0.5f}};
    for (const auto& c : cases) {
        // A fresh cone and car each time.
        ResetPylons();
        ResetMixerState();
        SoundWithSamples();
        TrackObjects.clear();
        // Only the counts are cleared, because AddFull resets a cell's first index when its count
        // is 0.
        for (GridCell& cell : GridCells)
            cell.trackObjectCount = 0;
        g_Hits.clear();
        for (int k = 0; k < 3; ++k)
            Cars[0].Velocity[k] = Cars[0].AngularVelocity[k] = 0.0f;
        // The speed c.sum / 1.4 makes the reported change equal to c.sum.
        const int32_t object = ConeAhead(c.sum / 1.4f);
        UpdateCollisions(1.0f / 60.0f);
        ASSERT_EQ(PylonCount, 1) << c.sum;
        EXPECT_EQ(TrackObjects[size_t(object)].hidden, 1);
        ASSERT_EQ(g_Hits.size(), 1u) << c.sum;
        EXPECT_NEAR(g_Hits[0].change, c.sum, 0.01f);
        EXPECT_EQ(g_Hits[0].sound, c.sound) << c.sum;
        const MixerVoice& v = Voices[0];
        EXPECT_EQ(v.active != 0, c.sound) << c.sum;
        if (!c.sound) continue;
        EXPECT_NEAR(v.volume, c.level, 1e-4f) << c.sum;
        // 7.4 is the cone's radius from the kind table: (7.4 / 2 + 6) x 2.5 = 24.25.
        EXPECT_FLOAT_EQ(v.range, (7.4f * 0.5f + 6.0f) * 2.5f); // the mixer keeps range x 2.5
        EXPECT_EQ(v.kind, 2u);
        EXPECT_GE(v.pitch, 0.9f - 1e-5f);
        // The pitch is 0.9 plus a random step of 0.002, up to 99 steps.
        EXPECT_LE(v.pitch, 0.9f + 99 * 0.002f + 1e-5f);
        // The cone flies off ahead; the car loses a little.
        EXPECT_GT(PylonState[0].velocity[2], 0.5f * c.sum / 1.4f);
        EXPECT_LT(Cars[0].Velocity[2], c.sum / 1.4f);
        EXPECT_GT(Cars[0].Velocity[2], c.sum / 1.4f - 0.1f);
    }
}

TEST_F(PylonUpdate, HitSoundDrawsItsFrequencyEvenWithoutAFreeVoice) {
    SoundOn = 0; // PlayVoice never finds a voice
    PylonSample = 0;
    ConeAhead(11.0f / 1.4f);
    // The probe's own three draws come before the frame, so it is synchronised to the point where
    // the hit starts drawing.
    RandomProbe probe;
    UpdateCollisions(1.0f / 60.0f);
    ASSERT_EQ(g_Hits.size(), 1u);
    // A hit with sound uses exactly one draw for its frequency even though no voice starts, so the
    // next draw is the second one ahead.
    EXPECT_EQ(GetRandom(), probe.Next(2));
    // Below the sound's threshold nothing is drawn.
    ResetPylonsAndSounds();
    // A speed of 2 gives a change of 2.8, which is below the threshold of 4.
    Cars[0].Velocity[2] = 2.0f;
    PlaceCarAt(Cars[0], 0.0f, 0.0f, -21.0f);
    RandomProbe quiet;
    UpdateCollisions(1.0f / 60.0f);
    ASSERT_EQ(g_Hits.size(), 2u);
    EXPECT_FALSE(g_Hits[1].sound);
    // No sound means no draw, so the next value is the first one ahead.
    EXPECT_EQ(GetRandom(), quiet.Next(1));
}

TEST_F(PylonUpdate, SplitScreenVoiceJoinsTheKickingCarsGroup) {
    SoundWithSamples();
    RaceSetup.SplitScreen = 1;
    Cars[0].Index = 2;
    ConeAhead(10.0f);
    UpdateCollisions(1.0f / 60.0f);
    ASSERT_EQ(PylonCount, 1);
    EXPECT_EQ(PylonState[0].lastCar, 2);
    ASSERT_TRUE(Voices[0].active);
    // In split screen the voice's group is the kicking car's index plus one, so index 2 gives
    // group 3.
    EXPECT_EQ(Voices[0].group, 3u);
}

TEST_F(PylonUpdate, KickTakesTheObjectsPoseAndShadow) {
    const int16_t cone = AddType(0), crate = AddType(9);
    AddFull(cone, 200.0f, 0.0f, 0.0f, /*shadow*/ 1);
    const int32_t simple = AddSimple(crate, 0.0f, 0.0f, 200.0f, 0.6f, /*light*/ 0);
    // The pylon as the kick made it, before it moved.
    struct Kick {
        int32_t car, source, object, pylon, kind;
        Pylon made;
    };
    // Static, so the captureless Kick lambda can reach it.
    static std::vector<Kick> kicks;
    kicks.clear();
    g_CollisionEvents.Kick = [](const CarRecord& car, int32_t source, int32_t object, int32_t pylon,
                                int32_t kind) {
        kicks.push_back({car.Index, source, object, pylon, kind, PylonState[pylon]});
    };
    // Far away (and outside the grid) nothing is kicked.
    PlaceCarAt(Cars[0], 0.0f, 0.0f, 100000.0f);
    UpdateCollisions(1.0f / 60.0f);
    EXPECT_EQ(PylonCount, 0);
    Cars[0].Index = 1;
    PlaceCarAt(Cars[0], 0.0f, 0.0f, 200.0f);
    UpdateCollisions(1.0f / 60.0f);
    ASSERT_EQ(kicks.size(), 1u);
    EXPECT_EQ(kicks[0].car, 1);
    // Source 1 is the simple-object list and source 0 the full-object list. The kind is the crate
    // type's kick class.
    EXPECT_EQ(kicks[0].source, 1);
    EXPECT_EQ(kicks[0].object, simple);
    EXPECT_EQ(kicks[0].kind, 9);
    const Pylon& box = kicks[0].made;
    EXPECT_EQ(box.objectIndex, simple);
    EXPECT_EQ(box.source, 1);
    EXPECT_EQ(box.lastCar, 1);
    // The simple crate was placed with light 0 and gets shadowFlag 0. The full cone, placed with
    // shadow 1, gets flag 1 and shade 1.0.
    EXPECT_EQ(box.shadowFlag, 0);
    float frame[9];
    // The simple object's heading 0.6 becomes the yaw of the pylon's rotation.
    MatrixFromAngles(frame, 0.0f, 0.6f, 0.0f);
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(box.rotation[k], frame[k], 1e-5f);
    EXPECT_EQ(ObjPositions[size_t(simple)].hidden, 1);
    PlaceCarAt(Cars[0], 200.0f, 0.0f, 0.0f);
    UpdateCollisions(1.0f / 60.0f);
    ASSERT_EQ(kicks.size(), 2u);
    const Pylon& c = kicks[1].made;
    EXPECT_EQ(c.source, 0);
    EXPECT_EQ(c.shadowFlag, 1);
    EXPECT_FLOAT_EQ(c.shadow, 1.0f);
}

TEST_F(PylonUpdate, CarWithoutHullNeitherKicksNorHits) {
    const int16_t cone = AddType(0);
    const int32_t object = AddFull(cone, 0.0f, 0.0f, 0.0f);
    Pylon& p = StandingPylon(cone, 0.0f, 0.0f, 30.0f);
    p.resting = 1;
    const int32_t sequence = p.sequence;
    Cars[0].CollisionHull = nullptr;
    PlaceCarAt(Cars[0], 0.0f, 0.0f, 15.0f);
    Cars[0].Velocity[2] = 10.0f;
    RunFrames(3);
    EXPECT_EQ(PylonCount, 1);
    EXPECT_EQ(TrackObjects[size_t(object)].hidden, 0);
    EXPECT_TRUE(g_Hits.empty());
    // Neither the kick nor the hit happened, so the sequence and the resting state are untouched.
    EXPECT_EQ(p.sequence, sequence);
    EXPECT_EQ(p.resting, 1);
    float point[3];
    EXPECT_FALSE(PylonTouchesCar(p, Cars[0], point));
}

TEST_F(PylonUpdate, PylonLyingStillRestsAfterFourSecondsUntilHit) {
    const int16_t cone = AddType(0);
    Pylon& p = StandingPylon(cone, 500.0f, 0.0f, 500.0f);
    int frames = 0;
    while (!p.resting && frames < 600) {
        UpdateCollisions(1.0f / 60.0f);
        ++frames;
    }
    // Rest comes after 240 frames, that is 4 s at 60 frames per second, of lying still. The extra
    // five frames allow for the first settle on the ground.
    EXPECT_GE(frames, 240);
    EXPECT_LE(frames, 245);
    ASSERT_EQ(g_Rests.size(), 1u);
    EXPECT_EQ(g_Rests[0], 0);
    EXPECT_NEAR(p.position[1], 0.0f, 0.2f);
    EXPECT_NEAR(p.position[0], 500.0f, 0.2f);
    // The pylon still counts as moving in the frame it comes to rest.
    EXPECT_EQ(PylonsMoving, 1);
    // At rest it keeps its place whatever its motion says, and is not counted as moving.
    const float place[3] = {p.position[0], p.position[1], p.position[2]};
    // Velocity set while the pylon is resting is ignored: it neither moves the pylon nor counts it
    // as moving.
    p.velocity[0] = 20.0f;
    RunFrames(10);
    EXPECT_EQ(PylonsMoving, 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(p.position[k], place[k]);
    EXPECT_EQ(g_Rests.size(), 1u);
    // A car hit wakes it up.
    p.velocity[0] = 0.0f;
    // The car's front at z = 499 overlaps the cone at 500 and moves at 8.
    PlaceCarAt(Cars[0], 500.0f, 0.0f, 500.0f - 21.0f);
    Cars[0].Velocity[2] = 8.0f;
    UpdateCollisions(1.0f / 60.0f);
    EXPECT_EQ(p.resting, 0);
    EXPECT_EQ(PylonsMoving, 1);
    EXPECT_GT(p.position[2], place[2]);
}

TEST_F(PylonUpdate, PylonFallenOutOfTheWorldRestsAfterFourSeconds) {
    // Starting far below the flat ground, the pylon finds nothing to land on. Only the four-second
    // timer puts it to rest.
    Pylon& p = StandingPylon(AddType(0), 0.0f, -2100.0f, 0.0f);
    int frames = 0;
    while (!p.resting && frames < 600) {
        UpdateCollisions(1.0f / 60.0f);
        ++frames;
    }
    EXPECT_GE(frames, 240);
    EXPECT_LE(frames, 242);
    EXPECT_LT(p.position[1], -2100.0f); // it kept falling meanwhile
    EXPECT_TRUE(std::isfinite(p.position[1]));
}

TEST_F(PylonUpdate, BoxKindsLandOnTheirCorners) {
    for (int16_t kind : {4, 5, 6}) {
        ResetPylons();
        Pylon& p = StandingPylon(AddType(kind, 3.0f, 6.0f), 300.0f, 20.0f, -300.0f);
        MatrixFromAngles(p.rotation, 0.3f, 0.2f, 0.4f); // tilted: it lands on a corner and tips over
        float lowest = 1e9f;
        for (int frame = 0; frame < 300; ++frame) {
            UpdateCollisions(1.0f / 60.0f);
            // PylonBodyPoints gives the 8 corners in body axes. The world height is the position's
            // y plus rotation row 1 dotted with each point.
            float points[kMaxPylonPoints][3];
            const uint16_t(*triangles)[3] = nullptr;
            int32_t count = 0;
            ASSERT_EQ(PylonBodyPoints(p, points, &triangles, &count), 8);
            lowest = 1e9f;
            for (int i = 0; i < 8; ++i) {
                float y = p.position[1];
                for (int k = 0; k < 3; ++k)
                    y += p.rotation[3 + k] * points[i][k];
                lowest = std::min(lowest, y);
            }
            // In no frame does a corner sink more than 1 unit below the ground at y = 0.
            ASSERT_GT(lowest, -1.0f) << "kind " << kind << " frame " << frame;
        }
        EXPECT_NEAR(lowest, 0.0f, 0.3f) << "kind " << kind;
        EXPECT_LT(p.position[1], 20.0f);
    }
}

TEST_F(PylonUpdate, RidgeBounceSoundsWithTheThirdVolume) {
    SoundWithSamples();
    SoundVolumes[2] = 0.5f;
    Pylon& p = StandingPylon(AddType(1), -300.0f, 40.0f, 300.0f);
    RunFrames(90);
    const MixerVoice& v = Voices[0];
    ASSERT_TRUE(v.active);
    EXPECT_GT(v.volume, 0.0f);
    // With the third volume at 0.5, the bounce voice stays within 0.25.
    EXPECT_LE(v.volume, 0.25f + 1e-6f);
    EXPECT_NEAR(v.y, 0.0f, 0.1f); // at the ground contacts, in metres
    // The voice position is in metres, a tenth of world units, so x = -300 gives -30.
    EXPECT_NEAR(v.x, -30.0f, 2.0f);
    // A bounce on the ground is not a car hit.
    EXPECT_TRUE(g_Hits.empty());
    EXPECT_LT(p.position[1], 40.0f);
}

TEST_F(PylonUpdate, PylonOnTheCarsPreviousPlaceIsPushedOutForward) {
    const int16_t cone = AddType(0);
    Pylon& p = StandingPylon(cone, 0.0f, 0.0f, 0.0f);
    // The car covers the cone at both its current and previous positions, so the cone is pushed
    // out forward past the car's front at z = 20.
    PlaceCarAt(Cars[0], 0.0f, 0.0f, 0.0f);
    UpdateCollisions(1.0f / 60.0f);
    ASSERT_EQ(g_Hits.size(), 1u);
    EXPECT_NEAR(p.position[0], 0.0f, 1e-3f);
    EXPECT_GT(p.position[2], 20.0f);
    EXPECT_LT(p.position[2], 24.0f);
    float point[3];
    EXPECT_FALSE(PylonTouchesCar(p, Cars[0], point));
}

TEST_F(PylonUpdate, TouchTestFindsThePointInsideTheHull) {
    // With the car's front at z = 20, the touching point lies between the cone's base and the
    // front.
    Pylon& p = StandingPylon(AddType(0), 0.0f, 0.0f, 21.0f); // base reaches 1.5 into the car's front
    PlaceCarAt(Cars[0], 0.0f, 0.0f, 0.0f);
    float point[3];
    ASSERT_TRUE(PylonTouchesCar(p, Cars[0], point));
    EXPECT_NEAR(point[0], 0.0f, 0.01f);
    EXPECT_GT(point[2], 18.5f);
    EXPECT_LT(point[2], 20.0f);
    // At z = 23 the base no longer reaches the hull.
    p.position[2] = 23.0f;
    EXPECT_FALSE(PylonTouchesCar(p, Cars[0], point));
}

TEST_F(PylonUpdate, DrawPylonsQueuesEveryPylonInUse) {
    EmptyRenderQueue();
    const int16_t cone = AddType(0), crate = AddType(10);
    Pylon& a = StandingPylon(cone, 10.0f, 0.0f, 20.0f);
    StandingPylon(crate, 30.0f, 0.0f, 40.0f);
    // A pylon with state 0 is skipped by DrawPylons.
    PylonState[1].state = 0; // freed
    MatrixFromAngles(a.rotation, 0.1f, 0.2f, 0.3f);
    a.shadow = 0.25f;
    DrawPylons();
    ASSERT_EQ(QueuedDrawCount, 1);
    const QueuedDraw& q = RenderQueue[0];
    // The draw uses the type's pool slot, scale 1, the pylon's shadow as shade, and its position
    // and rotation as given.
    EXPECT_EQ(q.object, ObjectTypes[size_t(cone)].slot);
    EXPECT_FLOAT_EQ(q.scale, 1.0f);
    EXPECT_FLOAT_EQ(q.shade, 0.25f);
    EXPECT_FLOAT_EQ(q.position[2], 20.0f);
    for (int k = 0; k < 9; ++k)
        EXPECT_FLOAT_EQ(q.orientation[k], a.rotation[k]);
    // Empties the render queue so later tests start with it empty.
    EmptyRenderQueue();
}

} // namespace
