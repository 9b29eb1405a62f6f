#pragma once
// A car of the race: its technical description read from the car-type tables (CarType) and its record
// (CarRecord) with object slots, derived physics constants and the state the race keeps for it.
// Lengths, positions and radii are world units (0.1 m); velocities m/s; angles radians.
#include "engine/Particles.h"
#include "engine/scenery/TrackSegment.h"

#include <cstdint>
#include <vector>

// The car's technical description, filled from the car-type table 23 and the model, engine, gearbox and
// tyre tables 30, 39, 40 and 41 it points into. The German field names are the tables' own.
struct CarType {
    int32_t TypeId = 0; // row of table 23, at least 1
    char TypeName[128] = {};
    char Lettering1[24] = {}; // "ZEL" is stored as "[", the lettering font's logo glyph
    char Lettering2[24] = {};
    int16_t ModelRow = 0;     // row of table 30
    int16_t GearboxRow = 0;   // row of table 40
    int16_t EngineRow = 0;    // row of table 39
    int16_t FrontTyreRow = 0; // rows of table 41
    int16_t RearTyreRow = 0;
    float FederMin = 0.0f; // spring travel limits (the minimum negated)
    float FederMax = 0.0f;
    float Daempfer = 0.0f;  // damper rate
    float FederCof = 0.0f;  // spring rate
    float Stabi = 0.0f;     // anti-roll bar
    float Masse = 0.0f;     // mass
    float DrehImp = 0.0f;   // rotational inertia
    float LuftWider = 0.0f; // air drag
    int16_t GewichtV = 0;   // percent of the weight on the front axle
    float Grip = 0.0f;
    float GripHX = 0.0f;   // rear grip factor
    int16_t Antrieb = 0;   // drive layout 0..2
    int16_t SperrDiff = 0; // differential lock, percent
    float HintAchs = 0.0f; // axle ratio
    float SchlupfV = 0.0f; // front and rear slip
    float SchlupfH = 0.0f;
    int16_t SchRedV = 0; // front and rear slip reduction
    int16_t SchRedH = 0;
    float SchwpHoch = 0.0f;   // height of the centre of mass
    float RuekStell = 0.0f;   // self-aligning torque
    int16_t NMFaktor = 0;     // torque scale, percent
    int16_t TachoDialKmh = 0; // 1..8
    int16_t TachoDialMph = 0; // 1..6
    char ModelName[14] = {};  // folder and file name stem under "Autos"
    float ReifXposV = 0.0f;   // front and rear wheel x
    float ReifXposH = 0.0f;
    float ReifZposV = 0.0f; // front and rear axle z
    float ReifZposH = 0.0f;
    int16_t ModelShortSet[3] = {}; // brake-light material numbers, 1-based, 0 none
    float ModelSet[9] = {};
    float ReifYpos = 0.0f; // wheel height
    float SeatPoint[3] = {};
    // The cockpit: steering-wheel-and-arms position and tilt, the two instruments' kinds, then per value i
    // (position x, y, z; facing a, b, c; scale; angle offset; size percent) one value per dial.
    struct CockpitWords {
        float ArmsPosition[3] = {};
        float ArmsTilt = 0.0f;
        int32_t DialKind[2] = {};
        float Dial[9][2] = {};
    } CockpitSet;
    float GearRatios[9] = {};   // reverse, neutral (0), gears 1..7
    int32_t GearCount = 0;      // forward gears
    float NMStep = 0.0f;        // rpm between torque points
    float TorqueCurve[21] = {}; // torque at 0, 1 ... 20 steps
    int32_t ZeroWord = 0;
    float RevLimit = 0.0f; // rpm
    float Sound0 = 0.0f;
    char EngineSoundName[24] = {};
    int32_t EngineSoundKind = 0; // 0..2
    int32_t SndVolume = 0;       // percent, 50..140
    float ReifRadV = 0.0f;       // tyre radius front, rear
    float ReifRadH = 0.0f;
    float FelgeV = 0.0f; // rim radius front, rear
    float FelgeH = 0.0f;
    float RfBreitV = 0.0f; // tyre width front, rear
    float RfBreitH = 0.0f;
};

// A loaded ".cob" collision hull: its counts, bounds and arrays, checked against the file on load.
struct CollisionHullData {
    uint32_t VertexCount = 0;
    uint32_t TriangleCount = 0;
    float Bounds[6] = {};            // min x, max x, min y, max y, min z, max z
    std::vector<float> Vertices;     // three floats per vertex
    std::vector<uint16_t> Triangles; // three vertex indices per triangle
    std::vector<float> FaceNormals;  // three floats per triangle, unit length or zero, out of the hull
};

// One wheel's tyre mark in the making. The open segment's corners are K1 (start, one side), K2 (start,
// other side), K3 (end, K2's side) and K4 (end, K1's side); only their alpha is used, the marks are black.
struct WheelSkidRecord {
    uint16_t State = 0;      // 0 none, 1 started, 2 a segment is open (a mark is being laid)
    int32_t Triangle = 0;    // ground triangle under the segment's start
    SkidSegment Segment{};   // the open segment
    float Direction[3] = {}; // unit direction of the segment
    float Start[3] = {};     // mark point where the segment started
    float StartTime = 0.0f;  // replay recording clock at the start; handed to the recorder with the segment
    float Normal[3] = {0.0f, 1.0f, 0.0f}; // ground normal at the start
};

// Where a wheel meets the ground.
struct WheelContact {
    int32_t Triangle = 0; // the track hit number minus 1
    int32_t Cell = 0;
    int32_t TriangleIndex = 0;
    float U = 0.0f; // hit weights of the triangle's second and third vertex
    float V = 0.0f;
    uint32_t Colour = 0x808080; // 0xRRGGBB
    int16_t Surface = 0;
    uint16_t SurfaceClass = 0;
    uint16_t SurfaceWord = 0;
    uint8_t Touching = 0;
    float Normal[3] = {0.0f, 1.0f, 0.0f};
};

constexpr int32_t kMaxCars = 8;
// The driver figures a car may seat (the car-type tables' driver column, clamped to these).
constexpr int32_t kDriverFigures = 12;

// Car flag bits.
constexpr uint32_t kCarWheelContactBits = 0xF;
constexpr uint32_t kCarFinished = 0x1000; // finished or parked
constexpr uint32_t kCarInCarContact = 0x4000;
constexpr uint32_t kCarGridHold = 0x40000;
constexpr uint32_t kCarComputerDriven = 0x200000;

// A car of the race. Wheels are numbered 0 front left, 1 front right, 2 rear left, 3 rear right.
struct CarRecord {
    CarType* Type = nullptr; // always &TypeData once the type is read
    CarType TypeData{};
    // From the race entry.
    int32_t ColorIndex = 0;
    int32_t VariantFlag = 0;
    int32_t DriverIndex = 0; // 0 .. kDriverFigures - 1
    int32_t PlateStyle = 0;  // 0-based, 0..11
    char PlateText[32] = {};
    // Object pool slots, -1 none.
    int32_t BodyObject = -1;
    int32_t WheelObjects[4] = {-1, -1, -1, -1};
    int32_t BodyLowObject = -1;
    int32_t WheelLowObjects[4] = {-1, -1, -1, -1};
    int32_t ShadowObject = -1;
    int32_t DriverObject = -1;
    int32_t HeadObject = -1;
    int32_t CockpitObject = -1;
    int32_t ArmsObject = -1;
    CollisionHullData* CollisionHull = nullptr; // owned; freed with the car's objects
    // Lights and shading.
    float BrakeLight = 0.0f;
    int32_t InShadow = 0;
    float ShadeLevel = 0.0f;
    // Computer driver plan.
    float PlanBrake = 0.0f;
    float PlanSpeed = 0.0f;
    float TrafficSpeed = 0.0f;
    float TargetSpeed = 0.0f;
    float TrafficBrake = 0.0f;
    float SteerGainTarget = 0.0f;
    float SteerGain = 0.0f;
    float BrakeOut = 0.0f;
    float ThrottleOut = 0.0f;
    float PathRadius = 0.0f;
    float GridRpmTarget = 0.0f;
    int32_t GridRevState = 0;
    float StuckTime = 0.0f;
    float StuckCheckDistance = 0.0f;
    float PlanDistance = 0.0f;
    int32_t PlanSegments = 0;
    float StopDistance = -1.0f; // line distance to stand at; below 0 none
    float ThrottleCutTime = 0.0f;
    float SteerLine = 0.0f; // the steering's line term of the last step
    float CounterSteer = 0.0f;
    int32_t Index = 0;        // own index in Cars
    TrackPosition TrackPos{}; // where the car is on the track
    // Body extents.
    float BodyHalfWidth = 0.0f;
    float BodyRearZ = 0.0f;
    float BodyFrontZ = 0.0f;
    float ModelValues[9] = {};
    int16_t DrawnFlag = 0;
    float SeatPointCar[3] = {};
    CarType::CockpitWords CockpitValues{};
    uint32_t Flags = 0; // kCar* bits
    float Position[3] = {};
    float PrevPosition[3] = {};
    float Orientation[9] = {}; // row-major 3x3; columns side, up, forward
    float CentreOfMass[3] = {};
    float WheelMounts[6] = {}; // front x, y, z; rear x, y, z
    // Suspension and steering.
    float SpringRate = 0.0f;
    float AntiRoll = 0.0f;
    float WheelTravel[4] = {};
    float SpringMin = 0.0f;
    float SpringMax = 0.0f;
    float WheelTilt[4] = {};
    float Mass = 0.0f;
    float SteerControl = 0.0f;
    float SteerAngle = 0.0f;
    float WheelSteerAngles[2] = {};
    float DamperRate = 0.0f;
    // Tyres.
    float GripFactor = 0.0f;
    float Inertia = 0.0f;
    float RearGripFactor = 0.0f;
    float FrontWeightShare = 0.0f;
    float FrontTyreRadius = 0.0f;
    float RearTyreRadius = 0.0f;
    // Drive train.
    float DiffLock = 0.0f;
    int16_t DriveLayout = 0;
    float Torque[22] = {};
    float RpmStep = 0.0f;
    float OverallRatios[9] = {}; // entry Gear + 1 is the engaged gear's
    int16_t Gear = 0;            // -1 reverse, 0 neutral, 1.. forward
    int16_t GearCount = 0;
    float RevLimit = 0.0f;
    float TorqueMax2 = 0.0f;
    float TorqueDrop = 0.0f;
    float EngineFriction = 0.0f;
    // Engine and controls.
    float EngineRpm = 0.0f;
    float Throttle = 0.0f;
    float Brake = 0.0f;
    float EngineRpmStart = 0.0f;
    int16_t PedalSwap = 0; // 1 swaps throttle and brake
    // Slip.
    float FrontSlip = 0.0f;
    float RearSlip = 0.0f;
    float SelfAlign = 0.0f;
    float FrontSlipReduction = 0.0f;
    float RearSlipReduction = 0.0f;
    float Drag = 0.0f;
    // Engine sound.
    float EngineSoundPitch = 0.0f;
    float EngineSoundVolume = 0.0f;
    float BodyRadius = 0.0f;
    float ResetTimer = 0.0f; // above 10 the car is put back on the ideal line
    // Hull geometry for collisions.
    float HullCorners[8][3] = {};
    float HullMin[3] = {};
    float HullMax[3] = {};
    float ContactProbes[6][3] = {};
    // Computer driver lanes and traffic.
    float LaneTarget = 0.0f;
    float LaneOffset = 0.0f;
    int32_t EvadeRequest = 0;
    int32_t LaneBlendingIn = 0;
    float LaneBlend = 0.0f;
    float ExtentLeft = 0.0f;
    float ExtentRight = 0.0f;
    float ExtentBack = 0.0f;
    float ExtentFront = 0.0f;
    float PassMemory[8] = {};
    int32_t OvertakeTarget = -1;
    float PassSide = 0.0f;
    uint8_t Evading = 0;
    float PerformanceFactor = 0.0f;
    float GripScale = 0.0f;
    float LaneRampLeft = 0.0f;
    float LaneRampRight = 0.0f;

    // Tyre marks: one record per wheel.
    WheelSkidRecord Wheels[4]{};

    // Motion, contact and drive-train state of the physics step.
    float PrevOrientation[9] = {};
    float Velocity[3] = {};        // world axes, m/s
    float AngularVelocity[3] = {}; // about the car's side, up and forward axes, rad/s
    float Speed = 0.0f;
    float PrevSpeed = 0.0f;
    float Acceleration[3] = {};      // world, m/s^2
    float LocalAcceleration[3] = {}; // along side, up, forward
    float SideAcceleration = 0.0f;
    float ForwardAcceleration = 0.0f;
    float Odometer = 0.0f; // metres
    float HeadVelocity[3] = {};
    float HeadPitch = 0.0f;
    float HeadRoll = 0.0f;
    float ContactGrace = 0.0f; // s; car contacts are not answered while positive
    float CrashTimer = 0.0f;
    float CrashImpulse = 0.0f;
    float Rumble = 0.0f;        // 0..1: the port's rumble level and first motor, decays 1.5 per second
    float Rumble2 = 0.0f;       // 0..1: the second motor, decays 2 per second
    float SteerFeedback = 0.0f; // force-feedback steering value
    // Controls and drive train.
    float HandBrake = 0.0f; // 0 or 1
    float Clutch = 0.0f;    // 0..1
    float ShiftPause = 0.0f;
    float ShiftDelay = 0.0f;
    float EngineTorque = 0.0f;
    float ClutchTorque = 0.0f;
    float EffectiveThrottle = 0.0f;
    float MinGrip = 0.0f;
    uint8_t LookBack = 0;
    // Per wheel.
    float TravelAverage[4] = {};
    float RawTravel[4] = {};
    float WheelLoads[4] = {};
    float ContactPoints[4][3] = {};     // world
    float PrevContactPoints[4][3] = {}; // the previous step's, for the wheels' dust trails
    WheelContact WheelContacts[4]{};
    float ContactFrames[4][9] = {}; // columns lateral, ground normal, longitudinal
    float WheelFrames[4][9] = {};
    float WheelVelocity[4][3] = {};
    float WheelLongSpeed[4] = {};
    float WheelLatSpeed[4] = {};
    float WheelSpin[4] = {}; // rad/s
    float WheelSpinAngles[4] = {};
    float SlipSine[4] = {};
    float LateralForce[4] = {};
    float LongitudinalForce[4] = {};
    float LateralFactor[4] = {};
    float LongitudinalFactor[4] = {};
    float GripUse[4] = {};
    float TyreLatSpeed[4] = {};     // the last tyre iteration's lateral speed
    float TyreSlipSpeed[4] = {};    // and its longitudinal slip speed (v_long - rim)
    uint8_t WheelSlipState[4] = {}; // 0 grip, 1 spinning, 2 locked or sliding
    float SkidAmount[4] = {};
    float SmokeTimer[4] = {};
    float ParticleClock[4] = {};
    float ParticleNext[4] = {};
    // Kept by race control and the contacts, read by the controls and the drive train.
    float DamageFactor = 0.0f; // 0..1
    float DamagePull = 1.0f;   // +1 or -1
    float MisfireTimer = 0.0f;
    float ResetLock = 0.0f;
    int32_t WayPoint = 0; // the last way point passed
    float ResetPosition[3] = {};
    float ResetOrientation[9] = {};
    float DamagePoints = 0.0f; // 0..100
    float SinceCarContact = 0.0f;

    // Race control and scoring state.
    TrackPosition PrevTrackPos{}; // TrackPos one frame earlier
    float PrevClock = 0.0f;       // RaceClock of the previous frame
    float LastLapTime = 0.0f;     // 0 none
    float BestLapTime = 0.0f;
    float SlowestLapTime = 0.0f;
    float LapDisplayTimer = 0.0f; // seconds the last lap time stays shown
    int32_t Lap = 0;              // laps started; point-to-point: 0 before start, 1 racing, 2 finished
    int32_t LineCrossings = 0;    // signed start-line crossings of a circuit
    int32_t RacePosition = 0;     // 1 leading
    int32_t PrevRacePosition = 0;
    float LapTimer = 0.0f; // time in the current lap or stage
    float PrevLapTimer = 0.0f;
    float Progress = 0.0f;     // distance raced along the ideal line
    float StartOffset = 0.0f;  // ideal-line offset of the grid slot
    float SteadyTime = 0.0f;   // sightseeing: seconds of steady driving
    float WayPointSide = 0.0f; // signed distance to the next way point's plane, previous frame
    float Countdown = -1.0f;   // seconds until release; -1 none shown
    float TopSpeedTimer = 0.0f;
    int32_t TopSpeedCount = 0;
    uint8_t LapInvalid = 0; // the current lap gets no time
    float MisfirePause = 0.0f;
    float RaceTime = 0.0f;
    uint8_t RaceTimeProjected = 0; // RaceTime is the results' estimate for a car that had not finished
    uint8_t OffTrack = 0;          // far off the road
    float BasePerformance = 0.0f;
    float PerformanceSum = 0.0f;
    float PerformanceTime = 0.0f;
    float WindowSum = 0.0f;
    float WindowTime = 0.0f;
    // Contact blame per other car.
    float RearBlameTimer[kMaxCars] = {};
    float RearBlame[kMaxCars] = {};
    float SinceRammedBy[kMaxCars] = {};
    float SideBlameTimer[kMaxCars] = {};
    float SideBlame[kMaxCars] = {};
    // Short cuts.
    float OffRoadOdometer = 0.0f;
    float OffRoadTime = 0.0f;
    float OffRoadDistance = 0.0f;
    uint8_t OffRoad = 0;
    float OffRoadExitLine = 0.0f;
    int32_t OffRoadExitSegment = 0;
    // Overtaking, time integrals and drifts.
    int32_t PendingOvertakes = 0;
    float OvertakeTimer = 0.0f;
    float PositionBalance = 0.0f;
    float FieldShare = 0.0f;
    float RacingTime = 0.0f;
    float NoDriftTime = 0.0f;
    float DriftEpisodeTime = 0.0f;
    float DriftEntrySpeed = 0.0f;
    float DriftScore = 0.0f;
    // The message on the car's display: upper-case text and seconds left.
    char HudMessage[96] = {};
    float HudMessageTimer = 0.0f;
    // The turn sign on the display: its kind (0 none, negative the mirrored sign) and its alpha 0..1.
    int32_t SignKind = 0;
    float SignAlpha = 0.0f;

    // Chase camera: the trail point (two copies) and the up direction, set when the car is placed.
    float ChaseCameraPoints[2][3] = {};
    float ChaseCameraUp[3] = {};

    // Views: the cockpit is drawn mirrored, the chase camera stays twice as far (both 0: no data sets
    // them); the chase direction of the last frame and the cycling camera's offset from the car.
    uint8_t MirroredCockpit = 0;
    uint8_t FarCamera = 0;
    float ChaseDirection[3] = {};
    float OrbitOffset[3] = {};

    // The driver's lean: pitch, steer and roll, each -1..1; the head turns with them.
    float DriverLean[3] = {};
};

// Per race (filled by the race or replay loading, emptied by the tear-down): the cars of the race;
// index = car number, car 0 is the race set-up's first entry.
extern CarRecord Cars[kMaxCars];
// Cars in the race, 0..8.
extern int32_t CarCount;
// Index of the car the local player drives.
extern int32_t PlayerCar;
// Driver figures 0..11: 1 marks the figures whose seat point comes from the second column set.
extern const uint8_t DriverTable[12];
