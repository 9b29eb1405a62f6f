/*
 * Derives a car record's physics values from its CarType, its body or collision hull, and the race
 * set-up. The driving-aid percentage is squared into a factor a (e.g. 60% gives a = 0.36) that
 * lowers the centre of mass, scales grip, slip, inertia, drag and torque, and moves the rear grip
 * factor toward 1. Every value it writes is overwritten on each call, so it can run again after
 * options change. It reads the globals RaceSetup, PlayerCar, CameraCar and TestCentre and the
 * input ports, and prints tuning values for the player's and the camera's car.
 */
#include "engine/EngineDebugPrint.h"
#include "engine/ObjectPool.h"
#include "race/car/CarType.h"
#include "race/input/Input.h"
#include "race/input/InputPorts.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr float kRpmToRadPerSecond = 0.10471204f;

bool IsCar(const CarRecord& record, int32_t index) {
    // Compares addresses, so only the record that is the slot Cars[index] counts; a copy elsewhere
    // never does.
    return index >= 0 && index < kMaxCars && &record == &Cars[index];
}

// The mode word of the input device on the player's port: the car's port word names the selected port (0)
// or port k - 1 (k = 1..4). -1 when the player has no device.
int32_t PlayerDeviceMode() {
    if (PlayerCar < 0 || PlayerCar >= kMaxCars) return -1;
    const int32_t word = RaceSetup.CarPort[PlayerCar];
    const int32_t port = word == 0 ? g_DefaultPort : word - 1;
    // Any port outside the table or without a device gives -1, which matches no input mode.
    if (port < 0 || port >= kInputPortCount || !InputPortDevice[port]) return -1;
    return InputPortDevice[port]->active.mode;
}

struct Box {
    float min[3];
    float max[3];
    float radius;
};

// The body object's bounding box, or the standard car's box when the car has no body.
Box BodyBox(const CarRecord& record) {
    if (const MoxObject* body = PoolObject(record.BodyObject)) {
        Box box{};
        std::memcpy(box.min, body->boxMin, sizeof box.min);
        std::memcpy(box.max, body->boxMax, sizeof box.max);
        box.radius = body->radius;
        return box;
    }
    // Used when the body object is missing from the pool.
    return Box{{-8.75f, 0.0f, -22.875f}, {8.75f, 10.25f, 22.75f}, 25.0f};
}

void SetPoint(float* out, float x, float y, float z) {
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

void SetHull(CarRecord& r, const float* lo, const float* hi) {
    std::memcpy(r.HullMin, lo, sizeof r.HullMin);
    std::memcpy(r.HullMax, hi, sizeof r.HullMax);
    // Corners 0..3 lie on the hull's low y face and 4..7 on its high y face, in the same x, z
    // order.
    SetPoint(r.HullCorners[0], hi[0], lo[1], hi[2]);
    SetPoint(r.HullCorners[1], hi[0], lo[1], lo[2]);
    SetPoint(r.HullCorners[2], lo[0], lo[1], lo[2]);
    SetPoint(r.HullCorners[3], lo[0], lo[1], hi[2]);
    SetPoint(r.HullCorners[4], hi[0], hi[1], hi[2]);
    SetPoint(r.HullCorners[5], hi[0], hi[1], lo[2]);
    SetPoint(r.HullCorners[6], lo[0], hi[1], lo[2]);
    SetPoint(r.HullCorners[7], lo[0], hi[1], hi[2]);
    // Probes 0..3 sit at y 0 at the four x, z corners; probes 4 and 5 sit on the top face 4 units
    // in from the high z end.
    SetPoint(r.ContactProbes[0], lo[0], 0.0f, hi[2]);
    SetPoint(r.ContactProbes[1], hi[0], 0.0f, hi[2]);
    SetPoint(r.ContactProbes[2], lo[0], 0.0f, lo[2]);
    SetPoint(r.ContactProbes[3], hi[0], 0.0f, lo[2]);
    SetPoint(r.ContactProbes[4], lo[0], hi[1], hi[2] - 4.0f);
    SetPoint(r.ContactProbes[5], hi[0], hi[1], hi[2] - 4.0f);
}

} // namespace

int32_t DrivingAidPercent(const CarRecord& record) {
    int32_t p = RaceSetup.Realism;
    // A mission value overrides the set-up only when it is non-negative; for the player on the
    // keyboard it gains 10, capped at 100, e.g. 95 gives 100.
    if (RaceSetup.MissionMode && RaceSetup.MissionValue30 >= 0) {
        p = RaceSetup.MissionValue30;
        if (IsCar(record, PlayerCar) && TestCentre && PlayerDeviceMode() == kInputModeKeyboard)
            p = std::min(p + 10, 100);
    }
    return p;
}

void ComputeCarPhysics(CarRecord& r) {
    const CarType& t = r.TypeData;
    const float aid = float(DrivingAidPercent(r)) * 0.01f;
    const float a = aid * aid;

    r.DriveLayout = t.Antrieb;
    r.DiffLock = float(t.SperrDiff) * 0.01f;

    const Box body = BodyBox(r);
    r.BodyHalfWidth = body.max[0];
    r.BodyRearZ = body.min[2];
    r.BodyFrontZ = body.max[2];
    r.BodyRadius = body.radius;
    if (const CollisionHullData* hull = r.CollisionHull) {
        // Bounds are stored as min x, max x, min y, max y, min z, max z, so they are regrouped
        // into low and high corners.
        const float lo[3] = {hull->Bounds[0], hull->Bounds[2], hull->Bounds[4]};
        const float hi[3] = {hull->Bounds[1], hull->Bounds[3], hull->Bounds[5]};
        SetHull(r, lo, hi);
    } else {
        SetHull(r, body.min, body.max);
    }

    r.EngineSoundPitch = t.Sound0;
    r.EngineSoundVolume = float(t.SndVolume) * 0.01f;

    // Half the radius difference raises the front mount and lowers the rear, e.g. radii 0.35 and
    // 0.30 give d = 0.025.
    const float d = (t.ReifRadV - t.ReifRadH) * 0.5f;
    SetPoint(r.WheelMounts, t.ReifXposV, t.ReifYpos + d, t.ReifZposV);
    SetPoint(r.WheelMounts + 3, t.ReifXposH, t.ReifYpos - d, t.ReifZposH);

    const float w = float(t.GewichtV) * 0.01f;
    r.FrontWeightShare = w;
    const float e = (t.SchwpHoch - t.ReifYpos) + (t.ReifRadH + t.ReifRadV) * 0.5f;
    // With a = 0, h equals SchwpHoch; with a = 1 and e = 0.5, h is lowered by 0.5 - 0.5 / 2.25,
    // about 0.278.
    const float h = t.SchwpHoch + e / (1.25f * a + 1.0f) - e;
    // The z position lies between the axles by the front weight share, e.g. w = 0.6 gives 0.6 of
    // the front z plus 0.4 of the rear z.
    SetPoint(r.CentreOfMass, 0.0f, h, w * t.ReifZposV + (1.0f - w) * t.ReifZposH);

    r.Inertia = (1.0f + 0.5f * a) * t.DrehImp;
    r.Drag = t.LuftWider / (1.0f + 2.0f * a);
    r.FrontSlip = (1.0f + 0.25f * a) * t.SchlupfV;
    r.RearSlip = (1.0f + 0.25f * a) * t.SchlupfH;
    r.FrontSlipReduction = float(t.SchRedV);
    r.RearSlipReduction = float(t.SchRedH);
    r.SelfAlign = t.RuekStell / (1.0f + 0.5f * a);

    r.Mass = t.Masse;
    r.SpringMin = t.FederMin;
    r.SpringMax = t.FederMax;
    r.DamperRate = t.Daempfer;
    r.SpringRate = t.FederCof;
    r.AntiRoll = t.Stabi;
    // In the test centre outside missions, spring and damper are first raised to floors tied to
    // mass, then doubled.
    if (TestCentre && !RaceSetup.MissionMode) {
        r.SpringRate = std::max(r.SpringRate, 3.0f * r.Mass);
        r.DamperRate = std::max(r.DamperRate, 0.1f * r.SpringRate);
        r.SpringRate *= 2.0f;
        r.DamperRate *= 2.0f;
    }
    // Caps applied in every mode, e.g. mass 1000 and spring 15000 give 12000, and the damper is
    // then held to 12000 * 0.0714..., about 857.
    r.SpringRate = std::min(r.SpringRate, 12.0f * r.Mass);
    r.DamperRate = std::min(r.DamperRate, r.SpringRate * 0.0714285746f);
    if (IsCar(r, PlayerCar)) {
        EngineDebugPrint("Federung: %f\n", double(r.SpringRate));
        EngineDebugPrint("Daempfer: %f\n", double(r.DamperRate));
    }

    std::memcpy(r.ModelValues, t.ModelSet, sizeof r.ModelValues);
    r.FrontTyreRadius = t.ReifRadV;
    r.RearTyreRadius = t.ReifRadH;
    r.RpmStep = t.NMStep;
    // With a = 0 this is GripHX; with a = 1 it is (GripHX - 1) * 0.34 + 1.
    r.RearGripFactor = (t.GripHX - 1.0f) * (1.0f - 0.66f * a) + 1.0f;

    // Reverse, neutral and the forward gears; the ratio table holds seven of them.
    const int32_t gears = std::clamp<int32_t>(r.GearCount, 1, 7);
    // Fills entries 0..gears + 1, e.g. a five-gear car fills seven.
    for (int32_t i = 0; i <= gears + 1; ++i)
        r.OverallRatios[i] = t.HintAchs * t.GearRatios[i];

    const float s = float(t.NMFaktor) * 0.01f * (1.0f + 0.5f * a);
    float peak = 0.0f;
    // Slot 21 is always zero, so the first zero point is found at index 21 at the latest.
    int32_t firstZero = 21;
    for (int32_t i = 0; i < 22; ++i) {
        r.Torque[i] = i < 21 ? s * t.TorqueCurve[i] : 0.0f;
        peak = std::max(peak, r.Torque[i]);
        if (r.Torque[i] == 0.0f && firstZero == 21) firstZero = i;
    }
    // When the first zero point is index 0 the rev limit copied from the type stays; otherwise
    // e.g. a first zero at 15 with RpmStep 500 gives 7500.
    if (firstZero > 0) r.RevLimit = float(firstZero) * r.RpmStep;
    r.TorqueMax2 = 2.0f * peak;
    r.TorqueDrop = 0.0005f * peak;
    r.EngineFriction = 0.0006f * peak;
    // The table gives the net torque: add back what engine friction takes at each point's speed.
    for (int32_t i = 0; i < 16; ++i)
        if (r.Torque[i] > 0.0f) r.Torque[i] += float(i) * r.RpmStep * r.EngineFriction * kRpmToRadPerSecond;

    r.GripFactor = (1.0f + a) * t.Grip;
    std::memcpy(r.SeatPointCar, t.SeatPoint, sizeof r.SeatPointCar);
    r.CockpitValues = t.CockpitSet;

    if (IsCar(r, CameraCar)) {
        EngineDebugPrint("--- Arcade: %i ---\n", int32_t(std::min(a * 100.0f, 2.0e9f)));
        EngineDebugPrint(" DrehImp: %.1f\n", double(r.Inertia));
        EngineDebugPrint(" RueckSt: %.4f\n", double(r.SelfAlign));
        EngineDebugPrint("  SchwPu: %.4f\n", double(r.CentreOfMass[1]));
        EngineDebugPrint(" LuftWid: %.4f\n", double(r.Drag));
        EngineDebugPrint("    Grip: %.4f\n", double(r.GripFactor));
        EngineDebugPrint("  GripHX: %.4f\n", double(r.RearGripFactor));
        EngineDebugPrint("SchlupfV: %.4f\n", double(r.FrontSlip));
        EngineDebugPrint("SchlupfH: %.4f\n", double(r.RearSlip));
        EngineDebugPrint(" SchRedV: %.4f\n", double(r.FrontSlipReduction));
        EngineDebugPrint(" SchRedH: %.4f\n", double(r.RearSlipReduction));
    }
}
