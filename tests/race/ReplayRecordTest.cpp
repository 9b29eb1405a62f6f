/*
 * Drives the race's replay recorder as a race would. Each test opens a recording, calls Step so
 * that car 0 stands at x = 100 × the recording clock before the recorder runs, and then closes the
 * recording. Closing leaves the streams as last.rpy, .rps, .rpc and .rpp under ReplayRec, with no
 * new.rpy left behind. The files are then read back with the player's own check and decoders.
 * Recorder state (ReplayRecorder, ReplayRecordClock, ReplayRaceRecorded) carries over from call to
 * call. So SetUp resets the race globals, pylons and particle pool, and TearDown closes any
 * recording still open.
 */
#include "race/replay/ReplayRecord.h"

#include "engine/Particles.h"
#include "engine/RenderView.h"
#include "engine/UserMessage.h"
#include "engine/scenery/Scenario.h"
#include "platform/FileSystem.h"
#include "race/pylons/Pylons.h"
#include "race/RaceServices.h"
#include "race/replay/ReplayFormatCheck.h"
#include "race/replay/ReplayRecordState.h"
#include "tests/support/TempDir.h"
#include "tests/support/LittleEndian.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Two cars on a race of the "oval": car 0 drives along x at 100 units per second of recording clock.
class ReplayRecordTest : public ::testing::Test {
protected:
    TempDir dir_{true};

    void SetUp() override {
        RaceSetup = RaceSetupRecord{};
        std::strcpy(RaceSetup.TrackName, "oval");
        RaceSetup.WeatherMode = 1;
        RaceSetup.Variant = 1;
        // ScenarioVariant, Variant and WeatherMode end up in the header as SceneryVariant 2, Track
        // 1 and WeatherMode 1, as checked in the first test.
        ScenarioVariant = 2;
        CarCount = 2;
        PlayerCar = 1;
        for (int c = 0; c < 2; ++c) {
            CarRecord& car = Cars[c];
            car = CarRecord{};
            car.Type = &car.TypeData;
            // Type ids 3 and 4 and the long name are checked in the header: car 1's TypeRow is 4,
            // and its name is cut to the 12 characters "Roadster GT ".
            car.TypeData.TypeId = 3 + c;
            std::strcpy(car.TypeData.TypeName, "Roadster GT Special");
            std::snprintf(car.PlateText, sizeof car.PlateText, "DR %d", c);
            // ColorIndex and PlateStyle come back as the header's Setup[0] and Setup[3].
            car.ColorIndex = 4;
            car.PlateStyle = 6;
            car.SpringMin = -1;
            car.SpringMax = 1;
            car.Orientation[0] = car.Orientation[4] = car.Orientation[8] = 1;
        }
        ResetPylons();
        TrackObjects.clear();
        ObjPositions.clear();
        // An earlier race may have left the particle pool full or split among several views.
        ClearParticlesAndSkids();
        ViewCount = 1;
        g_RenderViews[0].Camera = CameraRecord{{0, 50, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}};
    }
    void TearDown() override {
        CloseReplayRecording();
        CarCount = 0;
        ResetPylons();
        TrackObjects.clear();
    }

    // One race frame of dt seconds: the car stands where the clock says, then the recorder runs.
    void Step(float dt) {
        // The position is set from the clock before RecordReplayStep advances it, so a frame
        // sampled at time t should hold x = 100 × t. The resampling tests compare against exactly
        // that line.
        Cars[0].Position[0] = 100.0f * ReplayRecordClock;
        FrameTime = dt;
        RecordReplayStep();
    }
    std::string Read(const char* name) const { return dir_.read(std::string("ReplayRec/") + name); }
    bool Exists(const char* name) const { return std::filesystem::exists(dir_.path() / "ReplayRec" / name); }

    // The last replay's frames decoded, after checking it as the player does.
    std::vector<ReplaySample> Frames() const {
        const std::string main = Read("last.rpy");
        ReplayMainCheck check;
        // This is the same check the player runs on MAIN, with the whole file given as both sizes;
        // on failure its Reason is printed.
        EXPECT_TRUE(CheckReplayMain(test_support::BytesOf(main), main.size(), main.size(), &check))
            << check.Reason;
        std::vector<ReplaySample> frames(check.Frames);
        for (uint32_t f = 0; f < check.Frames; ++f) {
            // Frame f lies at HeaderSize + f × FrameSize and must carry the number f, so the
            // frames run consecutively from 0.
            const uint16_t number =
                DecodeReplayFrame(test_support::BytesOf(main) + check.HeaderSize + f * check.FrameSize,
                                  check.Header.CarCount, nullptr, &frames[f]);
            EXPECT_EQ(number, f);
        }
        return frames;
    }
};

TEST_F(ReplayRecordTest, ResamplesSixtyHertzFramesToFifteen) {
    OpenReplayRecording();
    EXPECT_TRUE(ReplayRaceRecorded);
    EXPECT_TRUE(std::filesystem::is_directory(dir_.path() / "ReplayRec"));
    // 120 frames of 1/60 s cover 2 s of clock. At 15 Hz that means samples at 0, 1/15, … 29/15,
    // which is 30 frames, each interpolated to x = 100 × f / 15 within 2e-3.
    for (int i = 0; i < 120; ++i)
        Step(1.0f / 60.0f);
    CloseReplayRecording();
    // Closing moves the new streams to last, so no new.rpy is left.
    EXPECT_FALSE(Exists("new.rpy"));
    const std::vector<ReplaySample> frames = Frames();
    ASSERT_EQ(frames.size(), 30u);
    for (size_t f = 0; f < frames.size(); ++f)
        EXPECT_NEAR(frames[f].Cars[0].Position[0], 100.0f * float(f) / 15.0f, 2e-3) << f;

    ReplayHeader h;
    const std::string main = Read("last.rpy");
    ASSERT_TRUE(DecodeReplayHeader(test_support::BytesOf(main), main.size(), &h));
    EXPECT_EQ(h.SceneryVariant, 2u);
    EXPECT_EQ(h.Track, 1u);
    EXPECT_EQ(h.WeatherMode, 1u);
    EXPECT_EQ(h.PlayerCar, 1u);
    EXPECT_STREQ(h.TrackName, "oval");
    EXPECT_STREQ(h.Cars[1].TypeName, "Roadster GT ");
    EXPECT_STREQ(h.Cars[1].PlateText, "DR 1");
    EXPECT_EQ(h.Cars[1].TypeRow, 4u);
    EXPECT_EQ(h.Cars[1].Setup[0], 4u);
    EXPECT_EQ(h.Cars[1].Setup[3], 6u);
}

TEST_F(ReplayRecordTest, SlowFramesYieldSeveralFramesAndShortRacesFrameZero) {
    OpenReplayRecording();
    for (int i = 0; i < 4; ++i)
        Step(1.0f / 60.0f);
    Step(0.2f);
    const uint32_t before = ReplayRecorder.FrameCount;
    Step(1.0f / 60.0f); // samples the clock after the slow frame
    // The slow frame spans 0.2 s, three sample periods of 1/15 s, so the following step must write
    // at least two frames. Each one is still checked below against the x = 100 × t line.
    EXPECT_GE(ReplayRecorder.FrameCount - before, 2u);
    CloseReplayRecording();
    const std::vector<ReplaySample> frames = Frames();
    for (size_t f = 0; f < frames.size(); ++f)
        EXPECT_NEAR(frames[f].Cars[0].Position[0], 100.0f * float(f) / 15.0f, 2e-3) << f;

    OpenReplayRecording();
    // Three 1/60 s frames reach only 0.05 s, short of the second sample time of 1/15 s, so only
    // frame 0 is written.
    for (int i = 0; i < 3; ++i)
        Step(1.0f / 60.0f);
    CloseReplayRecording();
    EXPECT_EQ(Frames().size(), 1u);
}

TEST_F(ReplayRecordTest, StopsAtTheFrameCapWithItsEffectRecords) {
    OpenReplayRecording();
    SkidSegment segment{};
    ParticleSlot particle;
    uint32_t effectSteps = 0;
    // 7000 steps of 0.2 s make 1400 s of clock, enough for the frame count to reach
    // kReplayMaxFrames. One skid and one cloud record are written with every step.
    for (int i = 0; i < 7000; ++i) {
        Step(0.2f);
        WriteSkidRecord(segment, 0.5f);
        WriteCloudRecord(particle);
        // effectSteps counts only the steps taken while frames were still below the cap. The SKID
        // and CLOUD record counts must equal it, so effect records stop together with the frames.
        if (ReplayRecorder.FrameCount < kReplayMaxFrames) ++effectSteps;
    }
    EXPECT_EQ(ReplayRecorder.FrameCount, kReplayMaxFrames);
    EXPECT_LT(effectSteps, 7000u);
    CloseReplayRecording();
    const std::string main = Read("last.rpy");
    // Each stream's header holds its record count at byte 4. MAIN is 264 header bytes plus 116 per
    // frame, and SKID is 16 header bytes plus 36 per record.
    EXPECT_EQ(test_support::Le32(main, 4), kReplayMaxFrames);
    EXPECT_EQ(main.size(), 264u + 116u * kReplayMaxFrames);
    EXPECT_EQ(test_support::Le32(Read("last.rps"), 4), effectSteps);
    EXPECT_EQ(test_support::Le32(Read("last.rpc"), 4), effectSteps);
    EXPECT_EQ(Read("last.rps").size(), 16u + 36u * effectSteps);
    const std::string pylo = Read("last.rpp");
    // PYLO keeps the frame count at byte 4, its total size at byte 8, and a 4-byte offset per
    // frame starting at byte 16. The offset of frame cap − 1 falls inside the file.
    EXPECT_EQ(test_support::Le32(pylo, 4), kReplayMaxFrames);
    EXPECT_EQ(test_support::Le32(pylo, 8), pylo.size());
    EXPECT_LT(test_support::Le32(pylo, 16 + 4 * (kReplayMaxFrames - 1)),
              test_support::Le32(pylo, 8)); // every frame indexed
}

TEST_F(ReplayRecordTest, PylonRecordsHoldKeysAndMovingSlots) {
    // Two scenery objects; the pylon in slot 5 leaves object 0 and, at 0.25 s, turns out to be object 1.
    for (int i = 0; i < 2; ++i) {
        TrackObject o{};
        o.position[0] = 5000.0f * float(i);
        o.frame[0] = o.frame[4] = o.frame[8] = 1;
        TrackObjects.push_back(o);
    }
    Pylon& p = PylonState[5];
    p.state = 1;
    p.rotation[0] = p.rotation[4] = p.rotation[8] = 1;
    OpenReplayRecording();
    // 400 steps of 0.1 s make 40 s of clock, enough delta bytes for a second key record to be
    // written.
    for (int i = 0; i < 400; ++i) {
        // The slot is on object 0 up to the sample at clock 0.2 and on object 1 from the 0.3
        // sample on, while its x follows 100 × clock just like car 0.
        p.objectIndex = ReplayRecordClock >= 0.25f ? 1 : 0;
        p.position[0] = 100.0f * ReplayRecordClock;
        Step(0.1f);
    }
    CloseReplayRecording();
    const std::string pylo = Read("last.rpp");
    ASSERT_EQ(test_support::Le32(pylo, 4), ReplayRecorder.FrameCount);
    std::vector<uint32_t> index(kReplayMaxFrames);
    DecodePyloIndex(test_support::BytesOf(pylo), index.data());
    uint32_t lastKey = 0, keys = 0;
    for (uint32_t f = 0; f < ReplayRecorder.FrameCount; ++f) {
        const uint32_t at = index[f];
        // The upper 16 bits of a record's first word are its slot count.
        const uint32_t count = test_support::Le32(pylo, at) >> 16;
        // A key record comes first, and again wherever a record starts kPyloKeyInterval bytes or
        // more after the last key. A key lists all 64 slots; every other record lists only slot 5,
        // the one slot that changes.
        const bool key = lastKey == 0 || at - lastKey >= kPyloKeyInterval;
        ASSERT_EQ(count, key ? 64u : 1u) << f;
        if (key) {
            lastKey = at;
            ++keys;
        } else {
            // The second word packs the slot number into the low 16 bits and its state above them.
            EXPECT_EQ(test_support::Le32(pylo, at + 4), 5u | 1u << 16) << f; // slot 5, state 1
        }
    }
    EXPECT_GE(keys, 2u);
    // The first record, a key holding 64 slots, spans more than 2000 bytes.
    EXPECT_GT(index[1] - index[0], 2000u);

    // Frame 4 (0.2667 s) lies between the samples at 0.2 (object 0) and 0.3 (object 1, at x 30): it starts
    // from object 1's home pose.
    PylonFrameState state;
    const PyloWindow window{test_support::BytesOf(pylo), 0, pylo.size()};
    WalkPylonFrame(window, index.data(), 4, 2, 0, &state);
    // t = (0.2667 − 0.2) / 0.1 ≈ 0.667, so slot 5 is expected near 5000 + (30 − 5000) × 0.667 ≈
    // 1687. That is the path from object 1's home at x 5000 toward the sample at x 30.
    const float t = (4.0f / 15.0f - 0.2f) / 0.1f;
    EXPECT_EQ(state.Sample.Slots[5].Reference, 1);
    EXPECT_NEAR(state.Sample.Slots[5].Position[0], 5000.0f + (30.0f - 5000.0f) * t, 0.5f);
    // Frame 2 (0.1333 s) lies between the samples at 0.1 and 0.2, both on object 0, so plain
    // interpolation gives x = 100 × 2/15 ≈ 13.33. Slot 4 was never used and keeps state 0.
    WalkPylonFrame(window, index.data(), 2, 2, 0, &state);
    EXPECT_NEAR(state.Sample.Slots[5].Position[0], 100.0f * 2.0f / 15.0f, 1e-3);
    EXPECT_EQ(state.Sample.Slots[4].State, 0);
}

// A recording whose write, flush or close fails is dropped: "last" keeps the previous race's
// replay, this race counts as not recorded, and standard error says why. A race killed before its
// recording is closed leaves "last" alone too.
TEST_F(ReplayRecordTest, FailedWritesKeepTheLastGoodReplay) {
    // Each step is exactly 1/15 s, so one frame is written per step, together with one skid
    // record.
    auto record = [&](int steps) {
        OpenReplayRecording();
        for (int i = 0; i < steps; ++i) {
            Step(1.0f / 15.0f);
            WriteSkidRecord(SkidSegment{}, 0);
        }
    };
    const char* const kLast[] = {"last.rpy", "last.rps", "last.rpc", "last.rpp"};
    // A good 30-frame race fills last with the streams that every failure below must leave
    // untouched.
    record(30);
    CloseReplayRecording();
    ASSERT_TRUE(ReplayRaceRecorded);
    std::vector<std::string> good;
    for (const char* name : kLast)
        good.push_back(Read(name));

    struct Case {
        FileWriteFault fault;
        int nth; // 1: MAIN's header; 40: a frame in the race; the SKID stream's flush; PYLO's close
    };
    const Case cases[] = {{FileWriteFault::kWrite, 1},
                          {FileWriteFault::kWrite, 40},
                          {FileWriteFault::kFlush, 2},
                          {FileWriteFault::kClose, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.fault) << " #" << c.nth);
        // The fault is armed for the nth operation of its kind. Setting kNone afterwards disarms
        // it before the files are read back.
        SetFileWriteFault(c.fault, c.nth);
        testing::internal::CaptureStderr();
        record(20);
        CloseReplayRecording();
        const std::string said = testing::internal::GetCapturedStderr();
        SetFileWriteFault(FileWriteFault::kNone);
        // Any single failure drops the whole race. Nothing counts as recorded, standard error
        // names the new stream, last stays byte for byte as it was, and no new.rpy remains.
        EXPECT_FALSE(ReplayRaceRecorded);
        EXPECT_NE(said.find("the replay of this race is not kept: ReplayRec\\new."), std::string::npos)
            << said;
        for (size_t i = 0; i < good.size(); ++i)
            EXPECT_EQ(Read(kLast[i]), good[i]) << kLast[i];
        EXPECT_FALSE(Exists("new.rpy"));
    }

    // Killed mid-race: the streams are simply left open.
    record(10);
    // Closing the handles without CloseReplayRecording leaves last unmoved, as the next check
    // shows.
    for (HANDLE& file : ReplayRecorder.Files) {
        CloseHandle(file);
        file = INVALID_HANDLE_VALUE;
    }
    for (size_t i = 0; i < good.size(); ++i)
        EXPECT_EQ(Read(kLast[i]), good[i]) << kLast[i];
    // A later race that opens and closes normally does replace last, so the new streams left
    // behind do not block recording.
    record(10);
    CloseReplayRecording();
    EXPECT_TRUE(ReplayRaceRecorded);
    EXPECT_NE(Read("last.rpy"), good[0]);
    EXPECT_FALSE(Frames().empty());
}

// Moving the streams from "new" to "last" fails or the process is killed at any change to the disk in the
// close: "last" then holds the previous race's streams, this race's, or no replay, never streams of both.
// A failed move says that no replay is left.
TEST_F(ReplayRecordTest, LastReplayStreamsBelongToOneRaceWhereverTheCloseStops) {
    const char* const kLast[] = {"last.rpy", "last.rps", "last.rpc", "last.rpp"};
    // race records the given number of frames, then arms the fault for the close only. It returns
    // whether file calls still behave normally afterwards, together with the four last streams,
    // each empty where the file is missing.
    auto race = [&](int steps, FileWriteFault fault, int nth) {
        OpenReplayRecording();
        for (int i = 0; i < steps; ++i) {
            Step(1.0f / 15.0f);
            WriteSkidRecord(SkidSegment{}, 0);
        }
        SetFileWriteFault(fault, nth);
        CloseReplayRecording();
        // alive is true when this call behaves normally after the close, meaning the delete either
        // succeeds or reports the file missing.
        const bool alive = DeleteFileA("none") || GetLastError() == ERROR_FILE_NOT_FOUND;
        SetFileWriteFault(FileWriteFault::kNone);
        std::vector<std::string> last;
        for (const char* name : kLast)
            last.push_back(Exists(name) ? Read(name) : "");
        return std::make_pair(alive, last);
    };
    const std::vector<std::string> older = race(30, FileWriteFault::kNone, 1).second;
    const std::vector<std::string> newer = race(20, FileWriteFault::kNone, 1).second;
    // The older race has 30 skid records and the newer one 20, so their SKID streams differ and a
    // mix of the two can be told apart.
    ASSERT_NE(older[1], newer[1]);
    // Every trial's close changes last, so the older race is written back before each trial.
    auto restoreOlder = [&] {
        for (size_t i = 0; i < older.size(); ++i)
            dir_.write(std::string("ReplayRec/") + kLast[i], older[i]);
    };

    // Whichever of the four moves fails, the race is not kept and no last replay is left at all,
    // rather than the older streams sitting beside new ones.
    for (int nth = 1; nth <= 4; ++nth) {
        SCOPED_TRACE(nth);
        restoreOlder();
        testing::internal::CaptureStderr();
        const std::vector<std::string> last = race(20, FileWriteFault::kRename, nth).second;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(ReplayRaceRecorded);
        EXPECT_NE(said.find("could not be moved to ReplayRec\\last."), std::string::npos) << said;
        EXPECT_NE(said.find("there is no last replay now"), std::string::npos) << said;
        for (size_t i = 0; i < last.size(); ++i)
            EXPECT_EQ(last[i], "") << kLast[i];
        EXPECT_FALSE(Exists("new.rpy"));
    }

    bool alive = false;
    // The kill point moves one disk change later each round, until the close finishes with file
    // calls still working. The ASSERT limits this to 39 rounds.
    for (int nth = 1; !alive; ++nth) {
        SCOPED_TRACE(nth);
        ASSERT_LT(nth, 40);
        restoreOlder();
        testing::internal::CaptureStderr();
        std::vector<std::string> last;
        std::tie(alive, last) = race(20, FileWriteFault::kKill, nth);
        testing::internal::GetCapturedStderr();
        if (last[0].empty()) continue; // no replay: the side files are not read
        // Wherever the close stopped, a last replay that exists is wholly the older race or wholly
        // this one. This race records the same 20 frames as newer, so its streams match newer.
        EXPECT_TRUE(last == older || last == newer);
    }
    // The final round ran the close to its end, so this race counts as recorded.
    EXPECT_TRUE(ReplayRaceRecorded);
}

TEST_F(ReplayRecordTest, RaceModesWithoutReplayWriteNothing) {
    // Race modes 1, 3 and 4 must neither record nor touch this last.rpy, while mode 2 records.
    dir_.write("ReplayRec/last.rpy", "older");
    for (int32_t mode : {1, 3, 4}) {
        RaceSetup.RaceMode = mode;
        OpenReplayRecording();
        EXPECT_FALSE(ReplayRaceRecorded) << mode;
        Step(0.1f);
        CloseReplayRecording();
        EXPECT_FALSE(Exists("new.rpy")) << mode;
        EXPECT_EQ(Read("last.rpy"), "older") << mode;
    }
    RaceSetup.RaceMode = 2;
    OpenReplayRecording();
    EXPECT_TRUE(ReplayRaceRecorded);
}

TEST_F(ReplayRecordTest, StreamsThatCannotBeCreated) {
    // A directory named new.rpy keeps the MAIN stream from being created. Nothing is recorded, and
    // none of the seven files appears.
    std::filesystem::create_directories(dir_.path() / "ReplayRec" / "new.rpy");
    OpenReplayRecording();
    EXPECT_FALSE(ReplayRaceRecorded);
    Step(0.1f);
    WriteSkidRecord(SkidSegment{}, 0);
    CloseReplayRecording();
    for (const char* name : {"new.rps", "new.rpc", "new.rpp", "last.rpy", "last.rps", "last.rpc", "last.rpp"})
        EXPECT_FALSE(Exists(name)) << name;

    std::filesystem::remove(dir_.path() / "ReplayRec" / "new.rpy");
    // A side stream that cannot be created: the race is recorded without it, which is said once a run.
    const struct {
        const char *name, *without;
    } sides[] = {
        {"rps", "its skid marks"}, {"rpc", "its smoke and dust clouds"}, {"rpp", "its moved pylons"}};
    // Each side stream is blocked the same way across two races. After ForgetReportedFiles, its
    // message reaches standard error exactly once, and each race still leaves the other three last
    // streams.
    for (const auto& side : sides) {
        const std::string blocked = std::string("new.") + side.name;
        std::filesystem::create_directories(dir_.path() / "ReplayRec" / blocked);
        ForgetReportedFiles();
        testing::internal::CaptureStderr();
        for (int race = 0; race < 2; ++race) {
            OpenReplayRecording();
            Step(0.1f);
            WriteSkidRecord(SkidSegment{}, 0);
            CloseReplayRecording();
        }
        EXPECT_EQ(
            testing::internal::GetCapturedStderr(),
            "dravosprint: ReplayRec\\" + blocked +
                ": cannot be created: access denied (a read-only file or folder, or one that is not the "
                "user's): the race is recorded without " +
                side.without + "\n");
        // The last file of every stream exists, except the one for the blocked side.
        for (const char* stream : {"rpy", "rps", "rpc", "rpp"})
            EXPECT_EQ(Exists((std::string("last.") + stream).c_str()), std::strcmp(stream, side.name) != 0)
                << blocked << " " << stream;
        std::filesystem::remove(dir_.path() / "ReplayRec" / blocked);
    }
}

TEST_F(ReplayRecordTest, RestartStartsANewRecordingFromFrameZero) {
    OpenReplayRecording();
    // Ten steps of 0.09 s take the last sample at clock 0.81. That writes frames 0 through 12
    // (12/15 = 0.8), 13 in all.
    for (int i = 0; i < 10; ++i)
        Step(0.09f);
    // A particle and a skid segment carry the recording clock in seconds.
    EmitParticle(1, 2, 3, 0, 1, 0, 1, 1, 2, 0xFFFFFF);
    WriteSkidRecord(SkidSegment{}, 0.75f);
    // The particle's Start and the skid's Completion must equal the clock in force when they were
    // written. The skid's Start is the 0.75 passed in.
    const float clock = ReplayRecordClock;
    CloseReplayRecording();
    EXPECT_EQ(Frames().size(), 13u); // up to 0.81 s
    ReplayCloudRecord cloud;
    // The first record of each side stream follows its 16-byte header.
    DecodeCloudRecord(test_support::BytesOf(Read("last.rpc")) + 16, &cloud);
    EXPECT_EQ(cloud.Start, clock);
    ReplaySkidRecord skid;
    DecodeSkidRecord(test_support::BytesOf(Read("last.rps")) + 16, &skid);
    EXPECT_EQ(skid.Completion, clock);
    EXPECT_EQ(skid.Start, 0.75f);

    OpenReplayRecording();
    // Reopening starts the clock at 0 again. Three 0.09 s steps reach 0.18, which gives frames at
    // 0, 1/15 and 2/15, and the new SKID stream is empty.
    EXPECT_EQ(ReplayRecordClock, 0.0f);
    for (int i = 0; i < 3; ++i)
        Step(0.09f);
    CloseReplayRecording();
    const std::vector<ReplaySample> frames = Frames();
    EXPECT_EQ(frames.size(), 3u); // up to 0.18 s
    EXPECT_EQ(test_support::Le32(Read("last.rps"), 4), 0u);
}

} // namespace
