// dravo-tool car drive <data set file> <scenario> <variant> <drive script> [--frame <s>] [--frames <n>]
// [--every <k>] [--realism <p>] [--mode <0..4>] [--weather <0..3>] [--clock <ms>] [--load]
#include "tools/commands/CarDriveCommand.h"

#include "platform/PrintableText.h"
#include "tools/commands/CarDriveAi.h"
#include "engine/ObjectPool.h"
#include "engine/Particles.h"
#include "engine/Vec3.h"
#include "engine/scenery/TrackCollision.h"
#include "race/car/CarFiles.h"
#include "race/physics/CarPhysics.h"
#include "race/car/CarType.h"
#include "race/frame/CameraChoice.h"
#include "race/physics/CollisionEvents.h"
#include "race/state/Options.h"
#include "race/input/Input.h"
#include "race/pylons/Pylons.h"
#include "race/RaceServices.h"
#include "tools/harness/EngineToolSession.h"
#include "tools/commands/ScenarioCommand.h"
#include "tools/common/FileReason.h"
#include "tools/common/TextArguments.h"
#include "tools/common/ToolArgs.h"
#include "tools/harness/ToolDevice.h"
#include "tools/common/WholeFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>

namespace car_drive_command {
namespace {

// Human cars go through a player control record. Raw and Computer cars get their pedals written
// straight onto the car, and Computer also sets kCarComputerDriven. Ai cars are driven by
// CarDriveAiRun.
enum class Driver { Human, Raw, Computer, Ai };

struct CarLine {
    // One "car" line: type row, ground x and z, heading in radians (used through sin and cos),
    // start speed, driver kind, control record index and grid hold.
    int32_t typeRow = 0;
    float x = 0.0f, z = 0.0f, heading = 0.0f, speed = 0.0f;
    Driver driver = Driver::Human;
    // The control record index, used only when the driver is Human.
    int32_t word = 0;
    bool hold = false;
};

// The values an "at" line sets; unset ones keep what held before.
struct Controls {
    std::optional<float> steer, throttle, brake;
    std::optional<int32_t> hand, wheel, ff, gear;
    std::optional<uint32_t> press;
};

// time is in seconds. The event applies once, at the first frame whose start time reaches it.
struct Event {
    float time = 0.0f;
    int32_t car = 0;
    Controls set;
    CarDriveAiEvent ai;
};

struct Script {
    std::vector<CarLine> cars;
    std::vector<Event> events;
    // autogear defaults to on; abs, tc, autoreverse and damage default to off.
    uint8_t abs = 0, tc = 0, autogear = 1, autoreverse = 0, damage = 0;
    CarDriveAiOptions ai;
};

bool Float(const std::string& s, float* out) {
    return ParseToolFloat(s, out);
}

// The range check is done in int64 by ParseToolInt. Every range passed here fits int32, so the
// narrowing keeps the value.
bool Int(const std::string& s, int64_t lo, int64_t hi, int32_t* out) {
    int64_t v = 0;
    if (!ParseToolInt(s, lo, hi, &v)) return false;
    *out = int32_t(v);
    return true;
}

bool ParseCar(const std::vector<std::string>& w, CarLine* c) {
    // Needs at least "car <row> at <x> <z> heading <h>". After that come optional words; for the
    // driver kind, the last one given wins.
    if (w.size() < 7 || w[2] != "at" || w[5] != "heading") return false;
    if (!Int(w[1], 1, 100000, &c->typeRow) || !Float(w[3], &c->x) || !Float(w[4], &c->z) ||
        !Float(w[6], &c->heading))
        return false;
    for (size_t i = 7; i < w.size(); ++i) {
        // A key that needs a value but ends the line falls through to the final else and fails the
        // line.
        const bool value = i + 1 < w.size();
        if (w[i] == "speed" && value) {
            if (!Float(w[++i], &c->speed)) return false;
        } else if (w[i] == "word" && value) {
            // "word" also makes the car Human, with the record index limited to
            // 0..kControlRecords-1.
            c->driver = Driver::Human;
            if (!Int(w[++i], 0, kControlRecords - 1, &c->word)) return false;
        } else if (w[i] == "raw") {
            c->driver = Driver::Raw;
        } else if (w[i] == "computer") {
            c->driver = Driver::Computer;
        } else if (w[i] == "ai") {
            c->driver = Driver::Ai;
        } else if (w[i] == "hold") {
            c->hold = true;
        } else {
            return false;
        }
    }
    return true;
}

bool ParseAt(const std::vector<std::string>& w, size_t carCount, Event* e) {
    // The form is "at <time> car <index> ..." with a time of 0 or more.
    if (w.size() < 4 || w[2] != "car" || !Float(w[1], &e->time) || e->time < 0.0f) return false;
    // The car index must name a car already declared above this line. With no cars yet, the range
    // is 0..-1 and every index fails.
    if (!Int(w[3], 0, int64_t(carCount) - 1, &e->car)) return false;
    for (size_t i = 4; i < w.size(); ++i) {
        bool ok = true;
        // Computer-driver words are tried first. ParseAiAtWord moves i past a perf or place value
        // itself.
        if (ParseAiAtWord(w, &i, &e->ai, &ok)) {
            if (!ok) return false;
            continue;
        }
        // Every remaining key takes exactly one value word.
        if (i + 1 >= w.size()) return false;
        const std::string& key = w[i];
        const std::string& v = w[++i];
        float f = 0.0f;
        int32_t n = 0;
        if (key == "steer" || key == "throttle" || key == "brake") {
            if (!Float(v, &f)) return false;
            (key == "steer" ? e->set.steer : key == "throttle" ? e->set.throttle : e->set.brake) = f;
        } else if (key == "hand" || key == "wheel" || key == "ff") {
            // hand, wheel and ff take 0 or 1; gear takes -1..7.
            if (!Int(v, 0, 1, &n)) return false;
            (key == "hand" ? e->set.hand : key == "wheel" ? e->set.wheel : e->set.ff) = n;
        } else if (key == "gear") {
            if (!Int(v, -1, 7, &n)) return false;
            e->set.gear = n;
        } else if (key == "press") {
            char* end = nullptr;
            const unsigned long bits = std::strtoul(v.c_str(), &end, 16);
            // The value must start with "0x" and have at least one hex digit. strtoul must consume
            // it to the end, and it must fit 32 bits. For example, "0x80" gives 128.
            if (v.rfind("0x", 0) != 0 || v.size() < 3 || *end != '\0' || bits > 0xFFFFFFFFul) return false;
            e->set.press = uint32_t(bits);
        } else {
            return false;
        }
    }
    return true;
}

// Reads the script; on a bad line returns its number (1-based), else 0.
int32_t ParseScript(const std::string& text, Script* s) {
    // Lines are counted from 1, blank ones included, so the returned number matches the line in
    // the file. Lines with no words are skipped.
    std::istringstream in(text);
    int32_t number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const std::vector<std::string> w = ScriptLineWords(line);
        if (w.empty()) continue;
        if (w[0] == "car") {
            CarLine c;
            // A car line beyond kMaxCars counts as a bad line.
            if (s->cars.size() >= size_t(kMaxCars) || !ParseCar(w, &c)) return number;
            s->cars.push_back(c);
        } else if (w[0] == "option") {
            bool ok = true;
            // The computer-driver options are tried first. Every other option needs exactly one
            // value of 0 or 1.
            if (ParseAiOption(w, &s->ai, &ok)) {
                if (!ok) return number;
                continue;
            }
            int32_t v = 0;
            if (w.size() != 3 || !Int(w[2], 0, 1, &v)) return number;
            if (w[1] == "abs") {
                s->abs = uint8_t(v);
            } else if (w[1] == "tc") {
                s->tc = uint8_t(v);
            } else if (w[1] == "autogear") {
                s->autogear = uint8_t(v);
            } else if (w[1] == "autoreverse") {
                s->autoreverse = uint8_t(v);
            } else if (w[1] == "damage") {
                s->damage = uint8_t(v);
            } else {
                return number;
            }
        } else if (w[0] == "at") {
            Event e;
            if (!ParseAt(w, s->cars.size(), &e)) return number;
            s->events.push_back(e);
        } else {
            return number;
        }
    }
    return 0;
}

// The defaults are a 1/60 s frame, 60 frames, printing every frame and realism 50.
struct Options {
    std::string dataSet, script;
    ScenarioLoadOptions scenario;
    float frame = 1.0f / 60.0f;
    int32_t frames = 60, every = 1, realism = 50;
    bool load = false;
};

// 0, or the exit status for wrong arguments.
int ParseOptions(const std::vector<std::string>& args, Options* o) {
    ToolArgs parser;
    parser.Flag("--load", &o->load)
        .Value(
            "--frame",
            [o](const std::string& v) { return Float(v, &o->frame) && o->frame >= 0.0f && o->frame <= 1.0f; })
        .Int("--frames", 0, 1000000, &o->frames)
        .Int("--every", 1, 1000000, &o->every)
        .Int("--realism", 0, 100, &o->realism)
        .Int("--mode", 0, 4, &o->scenario.mode)
        .Int("--weather", 0, 3, &o->scenario.weather)
        .Int("--clock", 0, 0xFFFFFFFFll, &o->scenario.clock);
    // Four positional words: data set, scenario name, variant and drive script.
    if (int status = parser.ParseCommand(args, 4)) return status;
    const std::vector<std::string>& words = parser.Positional();
    o->dataSet = words[0];
    o->scenario.name = words[1];
    o->script = words[3];
    // The variant must be an integer in -1000..1000, otherwise the usage status is returned.
    return Int(words[2], -1000, 1000, &o->scenario.variant) ? 0 : ToolUsage();
}

// Puts the car on the ground below (x, z), heading turned onto the ground, wheels at travel 0.
bool PlaceOnGround(CarRecord& car, const CarLine& c) {
    // Collects contacts within radius 2000 of (x, 0, z), then casts a vertical segment from y 2000
    // down to -2000. If it hits nothing, placing fails. The hit's normal becomes the car's up
    // direction.
    CollectSphereContacts(c.x, 0.0f, c.z, 2000.0f);
    float hit[3];
    if (SegmentHitsTrack(c.x, 2000.0f, c.z, c.x, -2000.0f, c.z, hit) == 0) return false;
    const float up[3] = {HitNormal[0], HitNormal[1], HitNormal[2]};
    // Heading 0 faces +z. The forward vector loses its component along the normal and is then
    // normalised. This fails when the heading points almost straight into the ground plane's
    // normal.
    float f[3] = {std::sin(c.heading), 0.0f, std::cos(c.heading)};
    const float along = Dot3(f, up);
    for (int k = 0; k < 3; ++k)
        f[k] -= up[k] * along;
    const float len = Length3(f);
    if (!(len > 0.0001f)) return false;
    for (float& v : f)
        v /= len;
    float side[3];
    // side is up × forward. The matrix is row-major with columns side, up, forward, which is why
    // Print reads up from elements 1, 4, 7 and forward from 2, 5, 8.
    Cross3(up, f, side);
    float frame[9];
    for (int r = 0; r < 3; ++r) {
        frame[r * 3] = side[r];
        frame[r * 3 + 1] = up[r];
        frame[r * 3 + 2] = f[r];
    }
    // The car is raised along the normal by the front tyre radius minus the mounts' second value.
    const float lift = car.FrontTyreRadius - car.WheelMounts[1];
    if (c.hold) car.Flags |= kCarGridHold;
    PlaceCar(car, car.Index, hit[0] + up[0] * lift, hit[1] + up[1] * lift, hit[2] + up[2] * lift, frame, 0);
    for (int k = 0; k < 3; ++k)
        car.Velocity[k] = f[k] * c.speed;
    // Wheel spin is the speed over a tenth of the tyre radius. For example, radius 3 and speed 9
    // gives 9 / 0.3 = 30. A radius of zero gives no spin.
    for (int w = 0; w < 4; ++w) {
        const float r = (w < 2 ? car.FrontTyreRadius : car.RearTyreRadius) * 0.1f;
        car.WheelSpin[w] = r > 0.0f ? c.speed / r : 0.0f;
    }
    // Speed stores the magnitude, while a negative script speed still points the velocity
    // backwards along forward.
    car.Speed = std::fabs(c.speed);
    return true;
}

// Prints three line kinds for each car: the body state, the drive train and steering, and one line
// per wheel.
void Print(int32_t n, float time, const CarRecord& c) {
    const float* o = c.Orientation;
    std::printf(
        "frame %d time %.4f car %d pos %.4f %.4f %.4f fwd %.4f %.4f %.4f up %.4f %.4f %.4f vel %.4f %.4f "
        "%.4f angvel %.4f %.4f %.4f speed %.4f\n",
        n, double(time), c.Index, double(c.Position[0]), double(c.Position[1]), double(c.Position[2]),
        double(o[2]), double(o[5]), double(o[8]), double(o[1]), double(o[4]), double(o[7]),
        double(c.Velocity[0]), double(c.Velocity[1]), double(c.Velocity[2]), double(c.AngularVelocity[0]),
        double(c.AngularVelocity[1]), double(c.AngularVelocity[2]), double(c.Speed));
    std::printf("frame %d car %d drive gear %d rpm %.4f clutch %.4f throttle %.4f effective %.4f brake %.4f "
                "control %.4f steer %.4f wheels %.4f %.4f swap %d odometer %.4f feedback %.4f\n",
                n, c.Index, int(c.Gear), double(c.EngineRpm), double(c.Clutch), double(c.Throttle),
                double(c.EffectiveThrottle), double(c.Brake), double(c.SteerControl), double(c.SteerAngle),
                double(c.WheelSteerAngles[0]), double(c.WheelSteerAngles[1]), int(c.PedalSwap),
                double(c.Odometer), double(c.SteerFeedback));
    // A wheel's touch flag is bit w of Flags, and its surface colour is masked to 24 bits.
    for (int w = 0; w < 4; ++w)
        std::printf(
            "frame %d car %d wheel %d touch %d travel %.4f load %.4f spin %.4f state %d skid %.4f grip %.4f "
            "surface %d colour 0x%06X\n",
            n, c.Index, w, (c.Flags >> w) & 1, double(c.WheelTravel[w]), double(c.WheelLoads[w]),
            double(c.WheelSpin[w]), int(c.WheelSlipState[w]), double(c.SkidAmount[w]), double(c.GripUse[w]),
            int(c.WheelContacts[w].Surface), unsigned(c.WheelContacts[w].Colour & 0xFFFFFF));
}

// The frame whose events are being printed.
int32_t g_EventFrame = 0;

const char* ImpactSoundName(int32_t sound) {
    // Sound 2 prints heavy, 1 prints light, and any other value prints none.
    return sound == 2 ? "heavy" : sound == 1 ? "light" : "none";
}

void PrintSceneryContact(const CarRecord& car, float impulse, int32_t sound) {
    std::printf("frame %d scenery car %d impulse %.4f sound %s\n", g_EventFrame, car.Index, double(impulse),
                ImpactSoundName(sound));
}

void PrintCarContact(const CarRecord& a, const CarRecord& b, float s, int32_t sample) {
    char sound[8] = "none";
    // Samples 5..8 print as bum5..bum8 and anything else as none. The 8-byte buffer fits "bum8"
    // with its terminator.
    if (sample >= 5 && sample <= 8) std::snprintf(sound, sizeof sound, "bum%d", int(sample));
    std::printf("frame %d cars %d %d impulse %.4f sound %s\n", g_EventFrame, a.Index, b.Index, double(s),
                sound);
}

void PrintDamage(const CarRecord& car, float points, float added, bool dented) {
    std::printf("frame %d damage car %d points %.4f added %.4f dented %d\n", g_EventFrame, car.Index,
                double(points), double(added), dented ? 1 : 0);
}

void PrintKick(const CarRecord& car, int32_t source, int32_t objectIndex, int32_t pylon, int32_t kind) {
    // Source 0 is printed as full and any other source as simple.
    std::printf("frame %d kick car %d %s %d pylon %d kind %d\n", g_EventFrame, car.Index,
                source == 0 ? "full" : "simple", int(objectIndex), int(pylon), int(kind));
}

void PrintPylonHit(int32_t pylon, const CarRecord& car, float change, bool sound) {
    std::printf("frame %d pylonhit %d car %d change %.4f sound %d\n", g_EventFrame, int(pylon), car.Index,
                double(change), sound ? 1 : 0);
}

void PrintPylonRest(int32_t pylon) {
    std::printf("frame %d pylonrest %d\n", g_EventFrame, int(pylon));
}

// Points every collision hook at a printer here. CarDrive puts the default hooks back after its
// frame loop.
void SetEventPrinters() {
    g_CollisionEvents.SceneryContact = PrintSceneryContact;
    g_CollisionEvents.CarContact = PrintCarContact;
    g_CollisionEvents.Damage = PrintDamage;
    g_CollisionEvents.Kick = PrintKick;
    g_CollisionEvents.PylonHit = PrintPylonHit;
    g_CollisionEvents.PylonRest = PrintPylonRest;
}

// The contact state of the cars, the moving pylons and the marks and particles.
void PrintContactReport(int32_t n) {
    // Only pylons in state 1 are listed. The "open" count adds up wheels in skid State 2 across
    // all cars.
    for (int32_t i = 0; i < CarCount; ++i) {
        const CarRecord& c = Cars[i];
        std::printf("frame %d car %d contact grace %.4f crashtimer %.4f crashimpulse %.4f sincecontact %.4f "
                    "flags 0x%08X rumble %.4f\n",
                    n, c.Index, double(c.ContactGrace), double(c.CrashTimer), double(c.CrashImpulse),
                    double(c.SinceCarContact), unsigned(c.Flags), double(c.Rumble));
    }
    for (int32_t k = 0; k < kMaxPylons; ++k) {
        const Pylon& p = PylonState[k];
        if (p.state != 1) continue;
        std::printf(
            "frame %d pylon %d kind %d pos %.4f %.4f %.4f vel %.4f %.4f %.4f resting %d sequence %d\n", n,
            int(k), int(p.kind), double(p.position[0]), double(p.position[1]), double(p.position[2]),
            double(p.velocity[0]), double(p.velocity[1]), double(p.velocity[2]), int(p.resting != 0),
            int(p.sequence));
    }
    int32_t open = 0;
    for (int32_t i = 0; i < CarCount; ++i)
        for (const WheelSkidRecord& w : Cars[i].Wheels)
            open += w.State == 2 ? 1 : 0;
    std::printf("frame %d marks committed %d ring %d open %d particles %d emitted %d\n", n,
                int(g_SkidsCommitted), int(g_SkidCount), int(open), int(g_LiveParticles),
                int(g_ParticlesEmitted));
}

// The held values of every car at a time.
void ApplyEvents(const Script& s, float time, std::vector<Controls>* held, std::vector<bool>* applied) {
    // Each event fires once, when its time is at most the given time plus 1e-6. The margin absorbs
    // float error in frame start times such as 30 × (1/60). Events are applied in script order, so
    // a later event for the same car overrides an earlier one.
    for (size_t i = 0; i < s.events.size(); ++i) {
        const Event& e = s.events[i];
        if ((*applied)[i] || e.time > time + 1e-6f) continue;
        (*applied)[i] = true;
        Controls& h = (*held)[size_t(e.car)];
        const Controls& v = e.set;
        if (v.steer) h.steer = v.steer;
        if (v.throttle) h.throttle = v.throttle;
        if (v.brake) h.brake = v.brake;
        if (v.hand) h.hand = v.hand;
        if (v.wheel) h.wheel = v.wheel;
        if (v.ff) h.ff = v.ff;
        if (v.press) h.press = v.press;
        // gear is written straight onto the car rather than held, and every event's
        // computer-driver values are applied as well.
        if (v.gear) Cars[e.car].Gear = int16_t(*v.gear);
        ApplyAiEvent(Cars[e.car], e.ai);
    }
}

void SetControls(CarRecord& car, const CarLine& line, const Controls& h, uint32_t* lastPressed) {
    // For a Human car, hand adds bit 0x80 to the pressed bits. changed is the XOR with the
    // previous frame's bits: going from 0x01 to 0x81 gives changed 0x80. Values not yet set read
    // as 0.
    if (line.driver == Driver::Human) {
        PlayerControlState& p = g_PlayerControls[line.word];
        p.steer = h.steer.value_or(0.0f);
        p.throttle = h.throttle.value_or(0.0f);
        p.brake = h.brake.value_or(0.0f);
        uint32_t pressed = h.press.value_or(0u);
        if (h.hand.value_or(0)) pressed |= 0x80;
        p.changed = pressed ^ *lastPressed;
        p.pressed = pressed;
        *lastPressed = pressed;
        p.wheel = uint32_t(h.wheel.value_or(0));
        p.ffActive = uint8_t(h.ff.value_or(0));
        p.connected = 1;
        ApplyPlayerControls(car);
        HandleCameraKey(car); // the camera mode decides which wheels throw particles
        return;
    }
    // Raw and Computer cars get the held values written onto the car each frame, with unset values
    // as 0.
    car.SteerControl = h.steer.value_or(0.0f);
    car.Throttle = h.throttle.value_or(0.0f);
    car.Brake = h.brake.value_or(0.0f);
    car.HandBrake = float(h.hand.value_or(0));
    // The computer-driven flag is set each frame and never cleared here.
    if (line.driver == Driver::Computer) car.Flags |= kCarComputerDriven;
}

} // namespace
} // namespace car_drive_command

// Parses the arguments and the script (a bad line exits with 2), loads the data set and scenario,
// and applies the script options. It then builds and places every car, runs the frame loop while
// printing state and events, and frees everything.
int CarDrive(const std::vector<std::string>& args) {
    using namespace car_drive_command;
    Options o;
    if (int status = ParseOptions(args, &o)) return status;
    std::string text, reason;
    if (!ReadWholeFile(o.script, &text, &reason)) {
        WriteMessage(stderr, "car drive: cannot read %s: %s\n", o.script.c_str(), reason.c_str());
        return 1;
    }
    Script script;
    if (const int32_t bad = ParseScript(text, &script)) {
        WriteMessage(stderr, "car drive: bad script line %d\n", bad);
        return 2;
    }
    EngineToolSession session;
    if (!session.LoadDataSet(o.dataSet)) {
        WriteMessage(stderr, "car drive: cannot load %s: %s\n", o.dataSet.c_str(),
                     DataSetFaultReason(o.dataSet).c_str());
        return 1;
    }
    // RaceSetup is reset before realism is set and the scenario is loaded.
    RaceSetup = RaceSetupRecord{};
    RaceSetup.Realism = o.realism;
    if (!LoadScenarioForTool(o.scenario)) {
        WriteMessage(stderr, "car drive: cannot load the scenario %s\n", o.scenario.name.c_str());
        UnloadScenarioForTool();
        return 1;
    }
    DamageOption = script.damage;
    AbsOption = script.abs;
    TcOption = script.tc;
    AutoGearOption = script.autogear;
    // The autoreverse option is copied into every entry of AutoReverse.
    for (uint8_t& flag : AutoReverse)
        flag = script.autoreverse;
    // Every control record is cleared, so records no car uses carry no earlier state.
    for (auto& p : g_PlayerControls)
        p = PlayerControlState{};
    CarCount = int32_t(script.cars.size());
    PlayerCar = CameraCar = 0;
    int status = 0;
    for (int32_t i = 0; i < CarCount && status == 0; ++i) {
        const CarLine& line = script.cars[size_t(i)];
        // Human cars take their record index as the port; all other cars get -1.
        RaceSetup.CarPort[i] = line.driver == Driver::Human ? line.word : -1;
        RaceCarEntry entry{};
        entry.CarTypeRow = line.typeRow;
        CarRecord& car = Cars[i];
        car = CarRecord{};
        bool loaded = true;
        if (o.load) {
            loaded = InitCar(car, i, &entry) != 0;
        } else {
            ReadCarType(car, entry);
            StartCarState(car);
            ComputeCarPhysics(car);
        }
        // Index is set after the build, because the record was reset and then filled by InitCar or
        // the type path.
        car.Index = i;
        // The loop stops at the first car that fails. The cleanup below still frees objects for
        // all CarCount cars.
        if (!loaded || !PlaceOnGround(car, line)) {
            WriteMessage(stderr, "car drive: car %d cannot be loaded or placed\n", i);
            status = 1;
        }
    }
    if (status == 0) {
        ResetPylons();
        ClearParticlesAndSkids();
        SetEventPrinters();
        // Per-car state for the loop: the held control values, which events have fired, and the
        // last pressed bits used for the change mask.
        std::vector<Controls> held(static_cast<size_t>(CarCount));
        std::vector<bool> applied(script.events.size(), false);
        std::vector<uint32_t> lastPressed(size_t(CarCount), 0u);
        const size_t carCount = size_t(CarCount);
        std::vector<uint8_t> aiCars(carCount, 0), humanCars(carCount, 0);
        for (int32_t i = 0; i < CarCount; ++i) {
            aiCars[size_t(i)] = script.cars[size_t(i)].driver == Driver::Ai ? 1 : 0;
            humanCars[size_t(i)] = script.cars[size_t(i)].driver == Driver::Human ? 1 : 0;
        }
        CarDriveAiRun ai;
        ai.Start(script.ai, o.frame, aiCars, humanCars);
        // With a zero frame length, at least one frame runs: --frame 0 --frames 0 runs 1 frame.
        const int32_t frames = o.frame == 0.0f ? std::max(o.frames, 1) : o.frames;
        for (int32_t f = 1; f <= frames; ++f) {
            // Events are matched against the frame's start time, so events at time 0 apply before
            // frame 1.
            const float start = float(f - 1) * o.frame;
            ApplyEvents(script, start, &held, &applied);
            // The race frame's order: every car's extents, then the controls of each car.
            ai.BeforeControls();
            // Ai cars skip both SetControls and the aid.
            for (int32_t i = 0; i < CarCount; ++i) {
                if (aiCars[size_t(i)]) {
                    ai.DriveAi(i);
                    continue;
                }
                SetControls(Cars[i], script.cars[size_t(i)], held[size_t(i)], &lastPressed[size_t(i)]);
                ai.Aid(i);
            }
            // Set before the physics steps and collisions, so every hook fired in this frame
            // prints this frame's number.
            g_EventFrame = f;
            FrameTime = o.frame; // the particles age by it
            // Sub-step count n = int(frame × 30) + 1. At 1/60 s that is 1 step; at 0.1 s it is 4
            // steps of 0.025 s. Each car finishes all its sub-steps before the next car starts.
            const int32_t n = int32_t(o.frame * 30.0f) + 1;
            for (int32_t i = 0; i < CarCount; ++i)
                for (int32_t k = 0; k < n; ++k)
                    CarPhysicsStep(Cars[i], o.frame / float(n));
            ai.AfterSteps();
            UpdateParticles();
            UpdateCollisions(o.frame);
            // Race control counts the placing grace down; without it cars would never touch here.
            for (int32_t i = 0; i < CarCount; ++i)
                Cars[i].ContactGrace = std::max(0.0f, Cars[i].ContactGrace - o.frame);
            // The state is printed every --every frames and always on the last frame.
            if (f % o.every == 0 || f == frames) {
                for (int32_t i = 0; i < CarCount; ++i)
                    Print(f, float(f) * o.frame, Cars[i]);
                PrintContactReport(f);
            }
            // Report runs every frame so laps and situation changes are never missed; only its
            // state lines follow the print frames.
            ai.Report(f, float(f) * o.frame, f % o.every == 0 || f == frames);
        }
        // The default hooks are put back before the pylon and sound reset, so the printers are not
        // called after the loop.
        g_CollisionEvents = CollisionEventHooks{};
        ResetPylonsAndSounds();
    }
    // Runs even after a car failed to load or be placed, for every car counted so far.
    for (int32_t i = 0; i < CarCount; ++i)
        FreeCarObjects(Cars[i]);
    // CarCount is cleared before the scenario is unloaded.
    CarCount = 0;
    UnloadScenarioForTool();
    return status;
}
