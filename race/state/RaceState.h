#pragma once
// The race's shared state: what the rooms of the race, the engine and the front end read and write between
// them, grouped by how long it lives (per session, per race, per frame). The rooms fill these; the values
// here are the start values. Values the loading threads and the main thread share are atomics: settings
// relaxed, the race's life-cycle flags handed over with release stores and acquire loads. The cars
// themselves are in race/state/CarRecord.h, the options in race/state/Options.h.
#include "race/state/CarRecord.h"
#include "race/state/Options.h"
#include "engine/RelaxedAtomic.h"
#include "engine/scenery/TrackSegment.h"

#include <atomic>
#include <cstdint>

class IDirect3DTexture8;

// A flag one thread hands to another: every store releases what the writer did before it, every load
// acquires it. Reads and writes look like those of a plain variable.
template <class T> class HandOverFlag {
public:
    constexpr HandOverFlag(T value = T()) noexcept : value_(value) {}
    HandOverFlag(const HandOverFlag&) = delete;
    HandOverFlag& operator=(const HandOverFlag&) = delete;

    T load(std::memory_order order = std::memory_order_acquire) const noexcept { return value_.load(order); }
    void store(T value, std::memory_order order = std::memory_order_release) noexcept {
        value_.store(value, order);
    }
    operator T() const noexcept { return load(); }
    HandOverFlag& operator=(T value) noexcept {
        store(value);
        return *this;
    }

private:
    std::atomic<T> value_;
};

// One car of the race set-up: its entry row of table 7, and the score values the race keeps for it.
struct RaceCarEntry {
    int32_t Control = 0;       // 1 the player's car; in a split-screen race the car's port word
    int32_t CarTypeRow = 0;    // row of the car-type table 23
    int32_t ColorIndex = 0;    // paint colour number
    int32_t VariantFlag = 0;   // model-variant flag
    int32_t DriverIndex = 0;   // driver figure number
    int32_t PlateStyle = 0;    // number-plate style
    char PlateText[32] = {};   // number-plate text, upper-cased
    int32_t StartPosition = 0; // grid position
    int32_t Place = 0;         // finishing place, kept by the race rules
    int32_t AntiFairnessPoints = 0;
    int32_t OvertakingPoints = 0;
    int32_t CheatingPoints = 0;
    int32_t DriftPoints = 0;
    int32_t SkillPoints = 0;
    int32_t MishapPoints = 0;
    float KilometresDriven = 0.0f;
    int32_t OpponentLevelPoints = 0;
    int32_t LeadPoints = 0;
};

constexpr int32_t kRaceSetupGoals = 7;

// ---- Per session: from the game's start to its end ----

// The engine's loading byte: a race, replay or menu car load runs. Whoever starts a load takes it by an
// exchange from 0 to 1 (acquire) and the load gives it back (release) and wakes every waiter
// (notify_all), so no two loads run at once and a wait blocks (Loading.wait(1)) instead of polling.
extern std::atomic<uint8_t> Loading;
// "LoadEngine" and "LoadReplay" are accepted (cleared when a load starts, set again by the tear-down).
extern HandOverFlag<uint8_t> LoadEngineAllowed;
// The mini-map and the ideal-line markers are switched on.
extern uint8_t RadarDisplay;
extern uint8_t IdealLineDisplay;
// Factor on effect sounds (options percent / 100).
extern float EffectVolumeFactor;
// The saved replay "LoadReplay" plays next, 1..7.
extern int32_t SavedReplayCounter;

// ---- Per race (or replay): set by the set-up and the loading, read while it runs, cleared by the
// tear-down ----

// The race set-up: filled by "LoadEngine" from the menus' cells, read by the loading thread, the scenario
// loader and the race rules.
struct RaceSetupRecord {
    char TrackName[64] = {};    // scenario folder name
    int32_t WeatherMode = 0;    // 0..3
    int32_t SceneryOption = -1; // 1..4 forces that scenario variant; anything else lets VariantMode choose
    int32_t VariantMode = 0;    // 0 or 2: V1..V3, 1: V1..V2, 3: V4 (outside 0..3 counts as 0)
    int32_t Variant = 0;        // the track number, counted from 0
    int32_t TrackRecordRow = 0; // row of the track-record table 13
    int32_t RaceMode = 0;       // 0 race, 1 sightseeing, 2 training, 3 test drive, 4 way-point race
    int32_t NumCars = 0;        // 1..8
    int32_t PlayerEntry = 0;    // index of the player's car
    int32_t LapCount = 0;
    int32_t Realism = 0;             // driving realism, percent
    int32_t OpponentPerformance = 0; // percent
    int32_t OpponentPerformanceAtStart = 0;
    uint8_t SplitScreen = 0;     // a split-screen race
    uint8_t TrackRecordFlag = 0; // the track has a record to beat
    uint8_t WithOpponents = 1;
    float RecordTime = 0.0f;   // seconds; 0 no record
    int32_t RecordHolder = -1; // car that set a new record, -1 none
    uint8_t MissionMode = 0;
    uint8_t TimeHeadStart = 0;
    int32_t HeadStartValue = 0;
    float HeadStartSeconds = 0.0f;
    int32_t HeadStartMetres = 0;
    int32_t Goal5Extra = 0;
    uint8_t GoalSet[kRaceSetupGoals] = {};
    int32_t GoalValue[kRaceSetupGoals] = {};
    float Goal4Scaled = 0.0f;
    float Goal6Scaled = 0.0f;
    int32_t MissionValue30 = -1;
    int32_t MissionValue29 = -1;
    RaceCarEntry Entries[kMaxCars]{};
    int32_t CarPort[kMaxCars] = {}; // -1 computer driver, 0 the selected port, k (1..4) port k - 1
};
extern RaceSetupRecord RaceSetup;

// The race modes that RaceMode, GameMode and a replay's header hold as their integers.
enum class RaceModeKind : int32_t { Race = 0, Sightseeing = 1, Training = 2, TestDrive = 3, WayPoint = 4 };

// The engine's copy of the race mode: 0 race, 1 sightseeing, 2 training, 3 test drive, 4 way point.
extern HandOverFlag<int32_t> GameMode;
// GameMode read as a race mode.
inline RaceModeKind CurrentRaceMode() {
    return RaceModeKind(GameMode.load());
}

// 0 race, 1 replay.
extern HandOverFlag<int32_t> EngineState;
// A replay is being shown.
extern uint8_t ReplayMode;
// The scenario is "testcenter" and its track number 1 (0-based) is loaded.
extern RelaxedAtomic<uint8_t> TestCentre;
// The race's life-cycle flags: the last load failed, a race or replay is loaded and may run, "QuitRace"
// was posted, a front-end menu pauses the race.
extern HandOverFlag<uint8_t> LoadFailed;
extern HandOverFlag<uint8_t> LoadDone;
extern HandOverFlag<uint8_t> QuitSent;
extern HandOverFlag<uint8_t> Paused;
// Set while a loaded race or replay runs; the front end then neither begins the scene nor clears. It is
// LoadDone under the front end's name.
inline decltype(LoadDone)& RaceLoadedFlag = LoadDone;

// The views: their number (1..4), whether several share the screen (the scenery then draws less in
// each), the car the camera follows, and the camera mode of the last camera update, to tell a change
// (-1 after a load and while cycling).
extern int32_t ViewCount;
extern uint8_t SharedScreenReduction;
extern int32_t CameraCar;
extern int32_t PreviousCameraMode;
// The camera cycles between the cars (a long pause), the seconds the pause menu has been idle and the
// seconds until the cycling camera moves to another car.
extern uint8_t CameraCycling;
extern float PauseIdle;
extern float CycleTimer;
// The free camera the mouse moves: on, the point it looks at and its distance from it.
extern uint8_t FreeCamera;
extern float FreeCameraTarget[3];
extern float FreeCameraDistance;

// Objects and textures the race loading makes: the ideal-line marker and the way-point arrow
// "stdstuff\Pfeil1.mox" (pool slots, -1 none), and the split-screen filler "stdstuff\MultiDummy.tga", shown
// in the free quarter of three views (null: the quarter is cleared grey).
extern int32_t IdealLineMarkerObject;
extern int32_t ArrowObject;
extern IDirect3DTexture8* MultiDummyTexture;

// The race's clocks: seconds since the set-up (every race frame), seconds outside the pause menu since the
// set-up or a restart, the replay recorder's clock (seconds since the recording began; particles and skid
// segments carry it as their stamp), and the rotor animation's phase, 0..10.
extern float SceneClock;
extern float UnpausedClock;
extern float ReplayRecordClock;
extern float RotorPhase;
// Frames run since the last load (counted up to 2: the first two frames run with a short frame time), and
// the seconds until the lost-port test runs (0.2 after a load is handed over).
extern int32_t FramesSinceLoad;
extern float PortCheckDelay;

// ---- Per frame ----

// Seconds of the current frame, and the frame clock: the platform time of the last frame and the last
// interval (ms).
extern float FrameTime;
extern uint32_t LastTick;
extern uint32_t LastInterval;
// The camera car's state as the in-race display shows it, copied once per simulation step.
extern CarRecord HudCarState;

// Milliseconds on the platform clock since the previous call, whoever made it. The scenery frame times
// its stages with it.
int32_t StageStopwatch();

// The race frame's statistics, reset by the race frame; the scenery frame adds to them per view.
struct FrameStatistics {
    int32_t Triangles = 0;    // terrain triangles drawn
    int32_t DrawCalls = 0;    // terrain draw calls
    int32_t StateChanges = 0; // texture-chunk switches
    int32_t Objects = 0;      // the object pass's count limit
    // Milliseconds per stage: visibility, terrain, shadows and skid marks, objects.
    int32_t VisibilityTime = 0;
    int32_t TerrainTime = 0;
    int32_t ShadowTime = 0;
    int32_t ObjectTime = 0;
};
extern FrameStatistics FrameStats;
