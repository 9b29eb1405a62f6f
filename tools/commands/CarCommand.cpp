// dravo-tool car make <model> [--tyre <radius> <rim> <width>] [--box <minx> <maxx> <miny> <maxy> <minz>
//                     <maxz>]
// dravo-tool car info <data set file> <type row> [--colour <n>] [--variantflag <0|1>] [--driver <n>]
//                     [--platestyle <n>] [--plate <text>] [--realism <p>] [--load]
// dravo-tool car drive: tools/commands/CarDriveCommand.cpp
#include "engine/GamePath.h"
#include "engine/ObjectPool.h"
#include "platform/PrintableText.h"
#include "race/car/CarType.h"
#include "race/RaceServices.h"
#include "tools/commands/CarDriveCommand.h"
#include "tools/formats/CarWriter.h"
#include "tools/commands/DravoTool.h"
#include "tools/harness/EngineToolSession.h"
#include "tools/common/FileReason.h"
#include "tools/common/TextArguments.h"
#include "tools/common/ToolArgs.h"
#include "tools/harness/ToolDevice.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace car_command {
namespace {

// Each of count words as a finite float into out (all or none).
bool ParseFloats(const std::vector<std::string>& words, float* out) {
    // Parses into a scratch vector first, so a bad word anywhere leaves out untouched. The
    // caller's array must hold words.size() floats: the --tyre handler passes a 3-float array, and
    // --box passes its box data for 6 words.
    std::vector<float> values(words.size());
    for (size_t k = 0; k < words.size(); ++k)
        if (!ParseFiniteFloat(words[k], &values[k])) return false;
    // Reached only when every word parsed, so out is written in one go or not at all.
    std::copy(values.begin(), values.end(), out);
    return true;
}

// Parses the options, takes the model name as the one positional word and writes the car folder
// into the current directory. Returns 0 on success, the parser's or ToolUsage's status for bad
// arguments, and 1 when writing fails.
int Make(const std::vector<std::string>& args) {
    // spec keeps the CarFolderSpec defaults for anything not given; --tyre and --box only
    // overwrite their own fields.
    CarFolderSpec spec;
    ToolArgs parser;
    parser
        .Values("--tyre", 3,
                [&spec](const std::vector<std::string>& w) {
                    // The three words are taken in usage order: tyre radius, rim radius, tyre
                    // width. A bad word rejects the option before any field changes.
                    float v[3];
                    if (!ParseFloats(w, v)) return false;
                    spec.tyreRadius = v[0];
                    spec.rimRadius = v[1];
                    spec.tyreWidth = v[2];
                    return true;
                })
        .Values("--box", 6,
                [&spec](const std::vector<std::string>& w) { return ParseFloats(w, spec.box.data()); });
    // Any nonzero parser status is returned unchanged as the exit status. Positional()[0] is read
    // only after a zero status.
    if (int status = parser.ParseCommand(args, 1)) return status;
    spec.model = parser.Positional()[0];
    // An empty name, or one that fails IsPlainFileName, gets the usage status before anything is
    // written.
    if (spec.model.empty() || !IsPlainFileName(spec.model.c_str())) return ToolUsage();
    std::string failed;
    // On failure, WriteCarFolder fills failed with the item it could not write, and that is
    // reported on stderr.
    if (!WriteCarFolder(".", spec, &failed)) {
        WriteMessage(stderr, "car make: cannot write %s\n", failed.c_str());
        return 1;
    }
    return 0;
}

// Options of "car info". entry starts value-initialised, and the flags write single fields into
// it. realism defaults to 50. load picks the full InitCar path over the type-only path.
struct InfoOptions {
    std::string dataSet;
    RaceCarEntry entry{};
    int32_t realism = 50;
    bool load = false;
};

// 0, or the exit status for wrong arguments.
int ParseInfo(const std::vector<std::string>& args, InfoOptions* o) {
    // int32 builds a Value handler bound to one field pointer. Each option below therefore parses
    // straight into its own member of o->entry or o.
    const auto int32 = [](int32_t* field) {
        return [field](const std::string& v) { return ParseInt32Argument(v, field); };
    };
    ToolArgs parser;
    parser.Flag("--load", &o->load)
        .Value("--plate",
               [o](const std::string& v) {
                   // snprintf cuts a long plate text to fit PlateText with its terminator, so
                   // overlong text is truncated rather than rejected.
                   std::snprintf(o->entry.PlateText, sizeof o->entry.PlateText, "%s", v.c_str());
                   return true;
               })
        .Value("--variantflag",
               [o](const std::string& v) {
                   int32_t flag = 0;
                   // Only 0 or 1 is accepted. Any other number or a non-number fails the option
                   // and leaves VariantFlag as it was.
                   if (!ParseInt32Argument(v, &flag) || flag < 0 || flag > 1) return false;
                   o->entry.VariantFlag = flag;
                   return true;
               })
        .Value("--colour", int32(&o->entry.ColorIndex))
        .Value("--driver", int32(&o->entry.DriverIndex))
        .Value("--platestyle", int32(&o->entry.PlateStyle))
        .Value("--realism", int32(&o->realism));
    // Two positional words are expected: the data set file and the type row.
    if (int status = parser.ParseCommand(args, 2)) return status;
    o->dataSet = parser.Positional()[0];
    // A type row that is not a valid int32 gives the usage status. Otherwise 0 tells Info the
    // arguments parsed.
    return ParseInt32Argument(parser.Positional()[1], &o->entry.CarTypeRow) ? 0 : ToolUsage();
}

// Prints the name, then each value with four decimals on one line. A count of 0 prints just the
// name.
void PrintFloats(const char* name, const float* values, int count) {
    std::printf("%s", name);
    for (int i = 0; i < count; ++i)
        std::printf(" %.4f", double(values[i]));
    std::printf("\n");
}

// Goes through PrintFloats so single values share the same four-decimal format.
void PrintFloat(const char* name, float value) {
    PrintFloats(name, &value, 1);
}

void PrintInt(const char* name, int32_t value) {
    std::printf("%s %d\n", name, value);
}

// Prints each CarType field as a "name value" line in a fixed order, with strings in quotes. The
// array lengths printed here (3, 9, 3, 9, 21) are fixed in this code.
void PrintType(const CarType& t) {
    PrintInt("TypeId", t.TypeId);
    std::printf("TypeName \"%s\"\nLettering1 \"%s\"\nLettering2 \"%s\"\n", t.TypeName, t.Lettering1,
                t.Lettering2);
    PrintInt("ModelRow", t.ModelRow);
    PrintInt("GearboxRow", t.GearboxRow);
    PrintInt("EngineRow", t.EngineRow);
    PrintInt("FrontTyreRow", t.FrontTyreRow);
    PrintInt("RearTyreRow", t.RearTyreRow);
    PrintFloat("FederMin", t.FederMin);
    PrintFloat("FederMax", t.FederMax);
    PrintFloat("Daempfer", t.Daempfer);
    PrintFloat("FederCof", t.FederCof);
    PrintFloat("Stabi", t.Stabi);
    PrintFloat("Masse", t.Masse);
    PrintFloat("DrehImp", t.DrehImp);
    PrintFloat("LuftWider", t.LuftWider);
    PrintInt("GewichtV", t.GewichtV);
    PrintFloat("Grip", t.Grip);
    PrintFloat("GripHX", t.GripHX);
    PrintInt("Antrieb", t.Antrieb);
    PrintInt("SperrDiff", t.SperrDiff);
    PrintFloat("HintAchs", t.HintAchs);
    PrintFloat("SchlupfV", t.SchlupfV);
    PrintFloat("SchlupfH", t.SchlupfH);
    PrintInt("SchRedV", t.SchRedV);
    PrintInt("SchRedH", t.SchRedH);
    PrintFloat("SchwpHoch", t.SchwpHoch);
    PrintFloat("RuekStell", t.RuekStell);
    PrintInt("NMFaktor", t.NMFaktor);
    PrintInt("TachoDialKmh", t.TachoDialKmh);
    PrintInt("TachoDialMph", t.TachoDialMph);
    std::printf("ModelName \"%s\"\n", t.ModelName);
    PrintFloat("ReifXposV", t.ReifXposV);
    PrintFloat("ReifXposH", t.ReifXposH);
    PrintFloat("ReifZposV", t.ReifZposV);
    PrintFloat("ReifZposH", t.ReifZposH);
    std::printf("ModelShortSet %d %d %d\n", t.ModelShortSet[0], t.ModelShortSet[1], t.ModelShortSet[2]);
    PrintFloats("ModelSet", t.ModelSet, 9);
    PrintFloat("ReifYpos", t.ReifYpos);
    PrintFloats("SeatPoint", t.SeatPoint, 3);
    // CockpitSet goes on one line: three arm position values, the arm tilt, two dial kinds, then
    // both numbers of every Dial pair.
    const CarType::CockpitWords& c = t.CockpitSet;
    std::printf("CockpitSet %.4f %.4f %.4f %.4f %d %d", double(c.ArmsPosition[0]), double(c.ArmsPosition[1]),
                double(c.ArmsPosition[2]), double(c.ArmsTilt), c.DialKind[0], c.DialKind[1]);
    for (const auto& pair : c.Dial)
        std::printf(" %.4f %.4f", double(pair[0]), double(pair[1]));
    std::printf("\n");
    PrintFloats("GearRatios", t.GearRatios, 9);
    PrintInt("GearCount", t.GearCount);
    PrintFloat("NMStep", t.NMStep);
    PrintFloats("TorqueCurve", t.TorqueCurve, 21);
    PrintInt("ZeroWord", t.ZeroWord);
    PrintFloat("RevLimit", t.RevLimit);
    PrintFloat("Sound0", t.Sound0);
    std::printf("EngineSoundName \"%s\"\n", t.EngineSoundName);
    PrintInt("EngineSoundKind", t.EngineSoundKind);
    PrintInt("SndVolume", t.SndVolume);
    PrintFloat("ReifRadV", t.ReifRadV);
    PrintFloat("ReifRadH", t.ReifRadH);
    PrintFloat("FelgeV", t.FelgeV);
    PrintFloat("FelgeH", t.FelgeH);
    PrintFloat("RfBreitV", t.RfBreitV);
    PrintFloat("RfBreitH", t.RfBreitH);
}

// Prints the CarRecord values that ReadCarType/StartCarState/ComputeCarPhysics or InitCar left on
// the car, again as "name value" lines.
void PrintRecord(const CarRecord& r) {
    PrintInt("ColorIndex", r.ColorIndex);
    PrintInt("VariantFlag", r.VariantFlag);
    PrintInt("DriverIndex", r.DriverIndex);
    PrintInt("PlateStyle", r.PlateStyle);
    std::printf("PlateText \"%s\"\n", r.PlateText);
    PrintInt("DriveLayout", r.DriveLayout);
    PrintFloat("DiffLock", r.DiffLock);
    PrintFloat("BodyHalfWidth", r.BodyHalfWidth);
    PrintFloat("BodyRearZ", r.BodyRearZ);
    PrintFloat("BodyFrontZ", r.BodyFrontZ);
    PrintFloat("BodyRadius", r.BodyRadius);
    PrintFloats("HullMin", r.HullMin, 3);
    PrintFloats("HullMax", r.HullMax, 3);
    PrintFloats("CentreOfMass", r.CentreOfMass, 3);
    PrintFloats("WheelMounts", r.WheelMounts, 6);
    PrintFloat("Inertia", r.Inertia);
    PrintFloat("Drag", r.Drag);
    PrintFloat("FrontSlip", r.FrontSlip);
    PrintFloat("RearSlip", r.RearSlip);
    PrintFloat("SelfAlign", r.SelfAlign);
    PrintFloat("FrontSlipReduction", r.FrontSlipReduction);
    PrintFloat("RearSlipReduction", r.RearSlipReduction);
    PrintFloat("Mass", r.Mass);
    PrintFloat("SpringMin", r.SpringMin);
    PrintFloat("SpringMax", r.SpringMax);
    PrintFloat("SpringRate", r.SpringRate);
    PrintFloat("DamperRate", r.DamperRate);
    PrintFloat("AntiRoll", r.AntiRoll);
    PrintFloat("GripFactor", r.GripFactor);
    PrintFloat("RearGripFactor", r.RearGripFactor);
    PrintFloat("FrontWeightShare", r.FrontWeightShare);
    PrintFloat("FrontTyreRadius", r.FrontTyreRadius);
    PrintFloat("RearTyreRadius", r.RearTyreRadius);
    PrintInt("GearCount", r.GearCount);
    PrintFloats("OverallRatios", r.OverallRatios, 9);
    PrintFloats("Torque", r.Torque, 22);
    PrintFloat("RpmStep", r.RpmStep);
    PrintFloat("RevLimit", r.RevLimit);
    PrintFloat("TorqueMax2", r.TorqueMax2);
    PrintFloat("TorqueDrop", r.TorqueDrop);
    PrintFloat("EngineFriction", r.EngineFriction);
    PrintFloat("EngineSoundPitch", r.EngineSoundPitch);
    PrintFloat("EngineSoundVolume", r.EngineSoundVolume);
}

// Only called on the --load path. The collision hull is printed as 1 or 0 for present or absent,
// not as a number.
void PrintObjects(const CarRecord& r) {
    const int32_t* w = r.WheelObjects;
    const int32_t* l = r.WheelLowObjects;
    std::printf(
        "Objects body %d wheels %d %d %d %d bodylow %d wheelslow %d %d %d %d shadow %d driver %d head %d "
        "cockpit %d arms %d hull %d\n",
        r.BodyObject, w[0], w[1], w[2], w[3], r.BodyLowObject, l[0], l[1], l[2], l[3], r.ShadowObject,
        r.DriverObject, r.HeadObject, r.CockpitObject, r.ArmsObject, r.CollisionHull ? 1 : 0);
}

// Parses the arguments, loads the data set, builds the car in slot 0 of the global Cars table,
// prints it, and on the --load path frees its objects and closes the device.
int Info(const std::vector<std::string>& args) {
    InfoOptions o;
    if (int status = ParseInfo(args, &o)) return status;
    EngineToolSession session;
    // A data set that fails to load exits with 1, and DataSetFaultReason explains why on stderr.
    if (!session.LoadDataSet(o.dataSet)) {
        WriteMessage(stderr, "car info: cannot load %s: %s\n", o.dataSet.c_str(),
                     DataSetFaultReason(o.dataSet).c_str());
        return 1;
    }
    // Realism goes into the global RaceSetup before the car is built.
    RaceSetup.Realism = o.realism;
    // Slot 0 of Cars is always used, and it is made both the player car and the camera car.
    CarRecord& car = Cars[0];
    PlayerCar = 0;
    CameraCar = 0;
    int status = 0;
    // On the --load path, a failed InitCar sets status instead of returning. The cleanup below
    // then still frees the car's objects and closes the device.
    if (o.load) {
        if (!OpenToolDevice()) {
            WriteMessage(stderr, "car info: no device\n");
            return 1;
        }
        if (!InitCar(car, 0, &o.entry)) {
            WriteMessage(stderr, "car info: the car did not load\n");
            status = 1;
        }
    } else {
        // Without --load, no device is opened. The record is reset and then filled from the type
        // row and the physics setup alone.
        car = CarRecord{};
        ReadCarType(car, o.entry);
        StartCarState(car);
        ComputeCarPhysics(car);
    }
    // Nothing is printed when the car failed to load. The object numbers appear only when objects
    // were loaded.
    if (status == 0) {
        PrintType(car.TypeData);
        PrintRecord(car);
        if (o.load) PrintObjects(car);
    }
    // Only the --load path opened the device and loaded objects, so only it frees and closes them.
    if (o.load) {
        FreeCarObjects(car);
        CloseToolDevice();
    }
    return status;
}

// These registration objects are built during static initialisation. Their usage strings match the
// command lines at the top of the file.
const ToolCommandRegistration kRegistration("car",
                                            "writes car folders, shows car types and drives cars headless");
const ToolSubcommandRegistration kMake("car", "make",
                                       "<model> [--tyre <radius> <rim> <width>] "
                                       "[--box <minx> <maxx> <miny> <maxy> <minz> <maxz>]",
                                       Make);
const ToolSubcommandRegistration kInfo("car", "info",
                                       "<data set file> <type row> [--colour <n>] [--variantflag <0|1>] "
                                       "[--driver <n>] [--platestyle <n>] [--plate <text>] [--realism <p>] "
                                       "[--load]",
                                       Info);
// The drive subcommand's usage text and handler come from CarDriveCommand.
const ToolSubcommandRegistration kDrive("car", "drive", kCarDriveUsage, CarDrive);

} // namespace
} // namespace car_command
