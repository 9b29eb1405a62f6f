// In-race scoring: mishaps, overtaking, drifts, short cuts, unfair contact, messages and modes.
#include "race/physics/CarPhysics.h"
#include "tests/race/RaceControlTestTrack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Table that ScoringRace fills with the scoring texts and makes the data set's standard address.
// ModesAndComputerCars points the address at column 9 of it instead, where no text was written.
constexpr uint32_t kScoringTextTable = 200;

// A two-car race on a 10 000-unit circuit with the scoring's text rows 553..568 ("row 553" ...).
void ScoringRace(int32_t mode = 0) {
    // 100 pieces of 100 units give the 10 000-unit circuit the scoring tests drive on.
    StraightLine(100, 100.0f, true);
    ResetRace(2, mode);
    // The text rows are looked up from this standard address, so column 1 of the table must hold
    // them; from any other column the lookups come back empty.
    g_Player.GetDataSet().SetStandardAddress(CellAddress(kScoringTextTable, 1, 0));
    for (int32_t row = 553; row <= 568; ++row)
        SetCellText(kScoringTextTable, 1, row, "row " + std::to_string(row));
    for (int32_t i = 0; i < 2; ++i) {
        Release(Cars[i]);
        SetTrack(Cars[i], 500.0f);
        // Equal current and previous places mean no overtake is pending when a test starts.
        Cars[i].RacePosition = Cars[i].PrevRacePosition = i + 1;
        // At 100 s, both the last contact and the last crash lie far in the past, so only what a
        // test sets can start a scoring event.
        Cars[i].SinceCarContact = Cars[i].CrashTimer = 100.0f;
        // Every blame and ram timer against every car slot starts at 10 s. At that value blame
        // only decays and is not judged, as the last block of UnfairContactByBlameSums shows.
        for (int32_t j = 0; j < kMaxCars; ++j)
            Cars[i].RearBlameTimer[j] = Cars[i].SideBlameTimer[j] = Cars[i].SinceRammedBy[j] = 10.0f;
    }
}

// Frames of the points part for car 0 until the predicate holds (at most limit); the frames run.
template <class F> int32_t FramesUntil(F done, int32_t limit = 200) {
    int32_t k = 0;
    // The predicate is checked before each frame, so the count is 0 when it already holds and
    // equals limit when it never comes true.
    while (k < limit && !done()) {
        // Each call is one frame of 0.05 s. The tests' arithmetic relies on this: 3 s is 60 frames
        // and a decay of 1 per second takes 0.05 per frame.
        UpdateScorePoints(Cars[0]);
        ++k;
    }
    return k;
}

std::string Shown(const CarRecord& car) {
    // A message counts only while its timer runs, so an expired one compares equal to "".
    return car.HudMessageTimer > 0.0f ? car.HudMessage : "";
}

} // namespace

TEST(ScoringTest, MishapPointsBySummedImpacts) {
    // A summed impulse of 20 earns nothing and 28 earns 2 points with row 553. From 60 up the
    // award is 4 points with row 555, so 1000 shows the cap. Texts come back upper-cased.
    const struct {
        float impulse;
        int32_t points;
        const char* message;
    } cases[] = {{20.0f, 0, ""}, {28.0f, 2, "ROW 553"}, {60.0f, 4, "ROW 555"}, {1000.0f, 4, "ROW 555"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.impulse);
        ScoringRace();
        CarRecord& car = Cars[0];
        car.CrashImpulse = c.impulse;
        // Just past 1 s, the impulse is judged and cleared one second later. The expected 2.01 is
        // 1.01 plus 20 frames of 0.05 s.
        car.CrashTimer = 1.01f;
        FramesUntil([&] { return car.CrashImpulse == 0.0f; });
        EXPECT_NEAR(car.CrashTimer, 2.01f, 1e-3f);
        EXPECT_EQ(RaceSetup.Entries[0].MishapPoints, c.points);
        EXPECT_EQ(Shown(car), c.message);
    }
    // No mishap points on a flagged record row.
    ScoringRace();
    // On a flagged record row the impulse is still consumed, but no points are counted.
    RecordRowFlag = 1;
    Cars[0].CrashImpulse = 60.0f;
    Cars[0].CrashTimer = 3.0f;
    UpdateScorePoints(Cars[0]);
    EXPECT_EQ(RaceSetup.Entries[0].MishapPoints, 0);
    EXPECT_EQ(Cars[0].CrashImpulse, 0.0f);
}

TEST(ScoringTest, OvertakingCountsSettledGainsAwayFromContacts) {
    const struct {
        const char* name;
        float contactAtGain; // SinceCarContact when the places change
        float contactLater;  // -1, or SinceCarContact set 1 s after the change
        int32_t points;
    } cases[] = {{"two up one down", 10.0f, -1.0f, 1},
                 {"gain just after a contact", 0.5f, -1.0f, 0},
                 {"contact before the award", 10.0f, 0.0f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScoringRace();
        CarRecord& car = Cars[0];
        car.SinceCarContact = c.contactAtGain;
        // The car gains two places, then loses one in the next frame. The pending gains net to 1,
        // the single point of the first case.
        car.PrevRacePosition = 5;
        car.RacePosition = 3;
        UpdateScorePoints(car);
        car.PrevRacePosition = 3;
        car.RacePosition = 4;
        UpdateScorePoints(car);
        // With the places settled, no further change is seen, and only the overtake timer runs
        // down in the loop.
        car.PrevRacePosition = car.RacePosition;
        int32_t frames = 0;
        while (car.OvertakeTimer > 0.0f && frames < 200) {
            // At frame 20, 1 s into the wait, a fresh contact (SinceCarContact 0) voids the
            // pending award.
            if (frames == 20 && c.contactLater >= 0.0f) car.SinceCarContact = c.contactLater;
            UpdateScorePoints(car);
            ++frames;
            // No points may be given while the timer still runs; the award comes only as it
            // reaches zero.
            if (car.OvertakeTimer > 0.0f) {
                EXPECT_EQ(RaceSetup.Entries[0].OvertakingPoints, 0);
            }
        }
        // The pending overtakes are held for 3 s: about 60 frames, give or take one.
        EXPECT_NEAR(float(frames) * 0.05f, 3.0f, 0.051f);
        EXPECT_EQ(RaceSetup.Entries[0].OvertakingPoints, c.points);
        EXPECT_EQ(car.PendingOvertakes, 0);
        // The shown text is the number of places put before row 562's text, upper-cased.
        EXPECT_EQ(Shown(car), c.points ? "1ROW 562" : "");
    }
}

TEST(ScoringTest, DriftEndsInPointsOrNothing) {
    // A score of 10 earns nothing, 15 earns 2 and 60 earns 11. An impact as the drift ends (crash
    // timer 0.5) voids the points. So does a speed of 9 against the entry speed of 30, which is
    // under a third.
    const struct {
        const char* name;
        float score;
        float crashTimer; // when the drift ends
        float speedAfter; // along the road, entry speed 30
        int32_t points;
    } cases[] = {{"score 10", 10.0f, 100.0f, 30.0f, 0},
                 {"score 15", 15.0f, 100.0f, 30.0f, 2},
                 {"score 15 ending with an impact", 15.0f, 0.5f, 30.0f, 0},
                 {"slowed below a third", 15.0f, 100.0f, 9.0f, 0},
                 {"score 60", 60.0f, 100.0f, 30.0f, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScoringRace();
        CarRecord& car = Cars[0];
        car.Velocity[2] = c.speedAfter;
        car.DriftScore = c.score;
        car.DriftEntrySpeed = 30.0f;
        car.DriftEpisodeTime = 2.0f;
        car.CrashTimer = c.crashTimer;
        // The drift is settled after 1.5 s without drifting, and its score is cleared whatever the
        // outcome.
        FramesUntil([&] { return car.NoDriftTime >= 1.5f; });
        EXPECT_EQ(car.DriftScore, 0.0f);
        EXPECT_EQ(RaceSetup.Entries[0].DriftPoints, c.points);
        // An award of 10 points or more shows row 561, a smaller award row 556, and no award shows
        // nothing.
        EXPECT_EQ(Shown(car), c.points ? (c.points >= 10 ? "ROW 561" : "ROW 556") : "");
        // The episode time is cleared one frame after the score, not in the same frame.
        UpdateScorePoints(car);
        EXPECT_EQ(car.DriftEpisodeTime, 0.0f);
    }
}

TEST(ScoringTest, DriftMeasureCountsCounterSteeredSlides) {
    ScoringRace();
    CarRecord& car = Cars[0];
    // 20 m/s at 0.3 rad of slide to the right, pushed left at 9.81 m/s^2: d = 0.3, a = 20 cos 0.3.
    car.Velocity[0] = 20.0f * std::sin(0.3f);
    car.Velocity[2] = 20.0f * std::cos(0.3f);
    car.SideAcceleration = -9.81f;
    car.NoDriftTime = 1.5f;
    UpdateScorePoints(car);
    // The entry speed is the forward component, 20 cos 0.3 ≈ 19.11.
    EXPECT_NEAR(car.DriftEntrySpeed, 20.0f * std::cos(0.3f), 1e-4f);
    // One frame adds forward speed × 0.05 s × slide angle: 19.11 × 0.05 × 0.3 ≈ 0.287.
    EXPECT_NEAR(car.DriftScore, 20.0f * std::cos(0.3f) * 0.05f * 0.3f, 1e-4f);
    EXPECT_EQ(car.NoDriftTime, 0.0f);
    // Sliding with the push is no drift; neither is standing still (no direction to measure).
    for (float side : {9.81f, 0.0f}) {
        ScoringRace();
        // The 9.81 case slides right while being pushed right; the 0 case stands still with no
        // velocity at all.
        Cars[0].Velocity[0] = side == 0.0f ? 0.0f : 5.0f;
        Cars[0].Velocity[2] = side == 0.0f ? 0.0f : 20.0f;
        Cars[0].SideAcceleration = side;
        UpdateScorePoints(Cars[0]);
        EXPECT_EQ(Cars[0].DriftScore, 0.0f);
        // Even with zero speed the entry speed must stay finite.
        EXPECT_TRUE(std::isfinite(Cars[0].DriftEntrySpeed));
    }
    // An entry speed of 0 voids the drift at the 0.2 s check instead of dividing by it.
    ScoringRace();
    Cars[0].DriftScore = 40.0f;
    Cars[0].DriftEntrySpeed = 0.0f;
    Cars[0].Velocity[2] = 20.0f;
    // The wait is 4 frames, reaching 0.2 s without drift, where the score is checked against the
    // entry speed of 0.
    FramesUntil([] { return Cars[0].NoDriftTime >= 0.2f; });
    EXPECT_EQ(Cars[0].DriftScore, 0.0f);
}

namespace {

// Leaves the road at line distance 500 for `seconds` at v m/s and comes back g units further along it.
void ShortCut(float g, float v, float seconds) {
    CarRecord& car = Cars[0];
    SetTrack(car, 500.0f);
    UpdateScorePoints(car);
    // 1 s of 0.05 s frames gives 20 frames off the road.
    const int32_t frames = int32_t(std::lround(seconds / 0.05f));
    for (int32_t k = 0; k < frames; ++k) {
        car.Odometer += v * 0.05f;
        // Each frame the car sits 200 units to the side at the same line distance while its
        // odometer grows by v × 0.05. The road gained is therefore only seen when it rejoins.
        SetTrack(car, 500.0f, 200.0f);
        car.TrackPos.segment = 5;
        UpdateScorePoints(car);
    }
    // The car rejoins the road g line units ahead of where it left.
    SetTrack(car, 500.0f + g);
    UpdateScorePoints(car);
}

} // namespace

TEST(ScoringTest, ShortCutsAgainstTheRoadsPace) {
    // Gaining 400 units saves 400/10/20 - 1 = 1 s and earns 1 point. Gaining 700 saves 2.5 s,
    // expected as 3 points. Gaining 10 saves a negative amount and earns nothing.
    const struct {
        const char* name;
        float g;      // line units gained
        float radius; // curve value of every segment
        int32_t points;
        // Expected ResetLock after the short cut: sqrt(2.5) + 1 ≈ 2.58 for 700 units on straights,
        // and 4 for the capped case through corners.
        float lock;
    } cases[] = {
        {"gaining 1 m", 10.0f, 0.0f, 0, 0.0f},
        // 20 m/s off the road for 1 s: saved = g / 10 / 20 - 1.
        {"worth 1", 400.0f, 0.0f, 1, 0.0f},
        {"worth 3", 700.0f, 0.0f, 3, std::sqrt(2.5f) + 1.0f},
        // Corners of radius 2: the road's pace is sqrt(2 x 9.81) m/s, saved = 70 / 4.43 - 1: capped.
        {"through corners", 700.0f, 2.0f, 10, 4.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScoringRace();
        for (TrackSegment& s : TrackSegments)
            s.radius = c.radius;
        ShortCut(c.g, 20.0f, 1.0f);
        // The car must count as back on the road once it returns.
        EXPECT_EQ(Cars[0].OffRoad, 0);
        EXPECT_EQ(RaceSetup.Entries[0].CheatingPoints, c.points);
        EXPECT_NEAR(Cars[0].ResetLock, c.lock, 1e-4f);
    }
    ScoringRace();
    // With TestCentre set, the same 700-unit short cut earns no points.
    TestCentre = 1;
    ShortCut(700.0f, 20.0f, 1.0f);
    EXPECT_EQ(RaceSetup.Entries[0].CheatingPoints, 0);
    TestCentre = 0;
}

TEST(ScoringTest, UnfairContactByBlameSums) {
    const struct {
        float blame;
        float sinceRammed;
        int32_t points;
    } cases[] = {{7.9f, 10.0f, 0}, {8.0f, 10.0f, 1}, {16.0f, 10.0f, 2}, {32.0f, 10.0f, 3}, {32.0f, 3.0f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blame);
        ScoringRace();
        CarRecord& car = Cars[0];
        car.RearBlame[1] = c.blame;
        // At 1.99 the blame is judged in this frame; at the fixture's 10 s it only decays.
        car.RearBlameTimer[1] = 1.99f;
        car.SinceRammedBy[1] = c.sinceRammed;
        UpdateScorePoints(car);
        EXPECT_EQ(RaceSetup.Entries[0].AntiFairnessPoints, c.points);
        // Blame is cleared only when points are given; otherwise it stays exactly as set.
        EXPECT_EQ(car.RearBlame[1], c.points ? 0.0f : c.blame);
    }
    // Rear and side blame of one frame are capped at 4 points.
    ScoringRace();
    // Both blames of 1024 in one frame still give 4 points in all, with row 568.
    Cars[0].RearBlame[1] = Cars[0].SideBlame[1] = 1024.0f;
    Cars[0].RearBlameTimer[1] = Cars[0].SideBlameTimer[1] = 1.99f;
    UpdateScorePoints(Cars[0]);
    EXPECT_EQ(RaceSetup.Entries[0].AntiFairnessPoints, 4);
    EXPECT_EQ(Shown(Cars[0]), "ROW 568");
    // Judged blame decays by a unit per second.
    ScoringRace();
    Cars[0].RearBlame[1] = 5.0f;
    UpdateScorePoints(Cars[0]);
    // 5 minus 1 unit per second × 0.05 s.
    EXPECT_NEAR(Cars[0].RearBlame[1], 4.95f, 1e-5f);
}

TEST(ScoringTest, ContactBlameByGeometry) {
    // A contact of 5 becomes rear blame for the car striking from behind, and side blame for a
    // swipe. It goes to b when b faces the wrong way at 20. Nobody is blamed when b is slow nose
    // to nose, or when the cars meet tail to tail.
    const struct {
        const char* name;
        float bx, bz;   // b's position (a at the origin facing +z)
        float bForward; // b faces +z (1) or -z (-1)
        float va[3];
        float bSpeed;
        float aRear, aSide, bRear, bSide; // blame against the other car after a contact of 5
    } cases[] = {
        {"nose to tail", 0, 30, 1, {0, 0, 20}, 0.0f, 5, 0, 0, 0},
        {"hit from behind", 0, -30, 1, {0, 0, 0}, 20.0f, 0, 0, 5, 0},
        {"side swipe by a", 30, 0, 1, {5, 0, 20}, 20.0f, 0, 5, 0, 0},
        {"nose to nose, b the wrong way", 0, 30, -1, {0, 0, 20}, 20.0f, 0, 0, 5, 0},
        {"nose to nose, b slow", 0, 30, -1, {0, 0, 20}, 5.0f, 0, 0, 0, 0},
        {"tail to tail", 0, -30, -1, {0, 0, 0}, 20.0f, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScoringRace();
        CarRecord& a = Cars[0];
        CarRecord& b = Cars[1];
        a.Speed = 20.0f;
        b.Speed = c.bSpeed;
        b.Position[0] = c.bx;
        b.Position[2] = c.bz;
        b.Orientation[0] = c.bForward;
        b.Orientation[8] = c.bForward;
        SetTrack(a, 500.0f, 0.0f);
        // The track positions match the world positions: line distance 500 + bz, lateral offset
        // bx.
        SetTrack(b, 500.0f + c.bz, c.bx);
        const float vb[3] = {0, 0, 0};
        JudgeCarContact(a, b, c.va, vb, 5.0f);
        EXPECT_EQ(a.RearBlame[1], c.aRear);
        EXPECT_EQ(a.SideBlame[1], c.aSide);
        EXPECT_EQ(b.RearBlame[0], c.bRear);
        EXPECT_EQ(b.SideBlame[0], c.bSide);
        // Only the nose-to-tail contact resets b's SinceRammedBy[0], marking b as rammed by a.
        EXPECT_EQ(b.SinceRammedBy[0], c.name == std::string("nose to tail") ? 0.0f : 10.0f);
        if (c.name == std::string("hit from behind")) {
            EXPECT_EQ(a.SinceRammedBy[1], 0.0f);
        }
        // The rear-blame timer restarts at 0 only when blame is given; otherwise it keeps the
        // fixture's 10.
        EXPECT_EQ(a.RearBlameTimer[1], c.aRear > 0 ? 0.0f : 10.0f);
    }
}

TEST(ScoringTest, ModesAndComputerCars) {
    // In modes 1 and 3 the impulse that earns 4 points in mode 0 earns none.
    for (int32_t mode : {1, 3}) {
        ScoringRace(mode);
        Cars[0].CrashImpulse = 60.0f;
        Cars[0].CrashTimer = 3.0f;
        UpdateScorePoints(Cars[0]);
        EXPECT_EQ(RaceSetup.Entries[0].MishapPoints, 0) << mode;
    }
    ScoringRace();
    // A computer-driven car still earns the points, but it is shown no message.
    Cars[0].Flags |= kCarComputerDriven;
    Cars[0].CrashImpulse = 60.0f;
    Cars[0].CrashTimer = 3.0f;
    UpdateScorePoints(Cars[0]);
    EXPECT_EQ(RaceSetup.Entries[0].MishapPoints, 4);
    EXPECT_EQ(Shown(Cars[0]), "");
    // A missing text row shows no message.
    ScoringRace();
    // Column 9 holds no texts, so the points still count while the message stays empty.
    g_Player.GetDataSet().SetStandardAddress(CellAddress(kScoringTextTable, 9, 0));
    Cars[0].CrashImpulse = 60.0f;
    Cars[0].CrashTimer = 3.0f;
    UpdateScorePoints(Cars[0]);
    EXPECT_EQ(RaceSetup.Entries[0].MishapPoints, 4);
    EXPECT_EQ(Shown(Cars[0]), "");
}

TEST(ScoringTest, HudMessageIsCutAndUpperCased) {
    CarRecord car;
    // 200 letters are cut to 95, upper-cased, and shown for 4.5 s.
    ShowHudMessage(car, std::string(200, 'a').c_str());
    EXPECT_EQ(std::string(car.HudMessage), std::string(95, 'A'));
    EXPECT_EQ(car.HudMessageTimer, 4.5f);
    ShowHudMessage(car, "2 places, gut!");
    EXPECT_STREQ(car.HudMessage, "2 PLACES, GUT!");
}
