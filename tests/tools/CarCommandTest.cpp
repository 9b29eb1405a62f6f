// dravo-tool car make and car info.
#include "tests/race/CarTypeFixture.h"
#include "tests/support/TempDir.h"
#include "tools/formats/CarWriter.h"
#include "tests/support/TextLines.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Index of the first line that starts with "<name> ", or -1.
int LineOf(const std::vector<std::string>& lines, const std::string& name) {
    // This is a prefix test with a trailing space, so "Torque" does not match a "TorqueCurve …"
    // line.
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(name + " ", 0) == 0) return int(i);
    return -1;
}

std::string NamedLine(const std::vector<std::string>& lines, const std::string& name) {
    const int i = LineOf(lines, name);
    // A missing name gives "", so a failed comparison shows an empty line.
    return i < 0 ? "" : lines[size_t(i)];
}

void WriteDataSet(const std::string& path) {
    // The data set is reset on both sides, so the saved file holds only the fixture type and
    // nothing stays in the global afterwards.
    g_Player.GetDataSet().Reset();
    car_fixture::WriteCarType();
    // A fatal failure here returns only from this helper; the calling test goes on.
    ASSERT_TRUE(g_Player.GetDataSet().SaveFile(path));
    g_Player.GetDataSet().Reset();
}

TEST(CarCommand, MakeWritesEveryFileOfTheCarFolder) {
    TempDir dir(true);
    ASSERT_EQ(RunTool("car make Demo"), 0);
    CarFolderSpec spec;
    spec.model = "Demo";
    const std::vector<std::string> files = CarFolderFiles(spec);
    size_t found = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("Autos"))
        found += entry.is_regular_file() ? 1 : 0;
    // The count of regular files under Autos must match CarFolderFiles, so the command writes no
    // extra files.
    EXPECT_EQ(found, files.size());
    for (std::string name : files) {
        // The listed names use backslashes, which are turned into forward slashes for the host.
        std::replace(name.begin(), name.end(), '\\', '/');
        EXPECT_TRUE(std::filesystem::exists(name)) << name;
    }
    for (const char* name :
         {"Autos/Demo/Demo.mox", "Autos/Demo/Demo.MTL", "Autos/Demo/Demo_r_hr_ldt.mox",
          "Autos/Demo/Demo_sh.mox", "Autos/Demo/Demo_colli.cob", "Autos/Demo/Textures/bez2.PTX",
          "Autos/Demo/Driver/Demo_dr00_1.mox", "Autos/Demo/Driver/Demo_dr11_3.MOX",
          "Autos/Demo/Driver/Demo_hd11.mox", "Autos/Demo/Cpit/CPIT_Demo.MOX",
          "Autos/Demo/Cpit/Arms07_Demo.MOX", "Autos/Demo/Cpit/Textures/cpit.PTX"})
        EXPECT_TRUE(std::filesystem::exists(name)) << name;

    std::string out;
    ASSERT_EQ(RunTool("car make Small --tyre 2.5 1.5 1.8 --box -6 6 0 8 -18 19"), 0);
    ASSERT_EQ(RunTool("cob info 'Autos\\Small\\Small_colli.cob'", &out), 0);
    // A box is 8 vertices and 12 triangles, and its bounds are the --box values.
    EXPECT_EQ(out, "vertices 8 triangles 12 bounds -6.0000 6.0000 0.0000 8.0000 -18.0000 19.0000\n");

    // A folder at the .mox file's path blocks the write, giving status 1. The usage errors give 2:
    // no model, a "..\x" name, --tyre with two values and an unknown subcommand.
    std::filesystem::create_directories("Autos/Blocked/Blocked.mox");
    EXPECT_EQ(RunTool("car make Blocked 2>/dev/null"), 1);
    for (const char* args : {"car make", "car make '..\\x'", "car make Demo --tyre 1 2", "car frob"})
        EXPECT_EQ(RunTool(std::string(args) + " 2>/dev/null"), 2) << args;
}

TEST(CarCommand, InfoPrintsTheTypeAndItsConstants) {
    TempDir dir(true);
    WriteDataSet("cars.ndds");
    std::string out;
    ASSERT_EQ(RunTool("car info cars.ndds 0 --colour 3 --driver 4 --platestyle 2 --plate \"AB 12\"", &out),
              0);
    const std::vector<std::string> lines = test_support::SplitLines(out);
    // The type's fields in order, then the entry fields, then the derived constants.
    const char* order[] = {
        "TypeId",      "TypeName",         "Lettering1",    "Lettering2",     "ModelRow",        "FederMin",
        "GewichtV",    "Antrieb",          "TachoDialMph",  "ModelName",      "ModelShortSet",   "ModelSet",
        "ReifYpos",    "SeatPoint",        "CockpitSet",    "GearRatios",     "GearCount",       "NMStep",
        "TorqueCurve", "ZeroWord",         "RevLimit",      "Sound0",         "EngineSoundName", "SndVolume",
        "RfBreitH",    "ColorIndex",       "VariantFlag",   "DriverIndex",    "PlateStyle",      "PlateText",
        "DriveLayout", "DiffLock",         "BodyHalfWidth", "HullMin",        "WheelMounts",     "Inertia",
        "Mass",        "AntiRoll",         "GripFactor",    "RearTyreRadius", "OverallRatios",   "Torque",
        "RpmStep",     "EngineSoundVolume"};
    // Each found name must come after the furthest one before it. A missing name gives −1, which
    // fails, while the max keeps the check going.
    int previous = -1;
    for (const char* name : order) {
        const int at = LineOf(lines, name);
        EXPECT_GT(at, previous) << name;
        previous = std::max(previous, at);
    }
    EXPECT_EQ(LineOf(lines, "Objects"), -1) << "no objects without --load";
    EXPECT_EQ(NamedLine(lines, "TypeId"), "TypeId 1");
    EXPECT_EQ(NamedLine(lines, "TypeName"), "TypeName \"Testwagen\"");
    EXPECT_EQ(NamedLine(lines, "Lettering1"), "Lettering1 \"[\"");
    EXPECT_EQ(NamedLine(lines, "FederMin"), "FederMin -1.5000");
    EXPECT_EQ(NamedLine(lines, "ModelShortSet"), "ModelShortSet 3 4 0");
    EXPECT_EQ(NamedLine(lines, "SeatPoint"), "SeatPoint -3.0000 8.0000 -3.5000");
    EXPECT_EQ(NamedLine(lines, "CockpitSet").substr(0, 50),
              "CockpitSet 0.2500 1.2500 2.2500 3.2500 2 1 0.0000 ");
    EXPECT_EQ(NamedLine(lines, "ColorIndex"), "ColorIndex 3");
    EXPECT_EQ(NamedLine(lines, "DriverIndex"), "DriverIndex 4");
    EXPECT_EQ(NamedLine(lines, "PlateStyle"), "PlateStyle 1");
    EXPECT_EQ(NamedLine(lines, "PlateText"), "PlateText \"AB 12\"");
    EXPECT_EQ(NamedLine(lines, "Inertia"), "Inertia 1687.5000");
    EXPECT_EQ(NamedLine(lines, "BodyHalfWidth"), "BodyHalfWidth 8.7500");
    EXPECT_EQ(NamedLine(lines, "OverallRatios"),
              "OverallRatios -10.5000 0.0000 11.2000 7.3500 5.2500 4.2000 3.5000 0.0000 0.0000");
    EXPECT_EQ(NamedLine(lines, "RevLimit"), "RevLimit 7000.0000") << "the type's limit comes first";
    EXPECT_EQ(lines.back(), "EngineSoundVolume 0.9000");

    // With --realism 100, type 1's Inertia is 2250 instead of 1687.5.
    ASSERT_EQ(RunTool("car info cars.ndds 1 --realism 100", &out), 0);
    EXPECT_EQ(NamedLine(test_support::SplitLines(out), "Inertia"), "Inertia 2250.0000");

    // A missing file gives 1. No index, --colour with no value and --variantflag 2 each give 2.
    EXPECT_EQ(RunTool("car info missing.ndds 1 2>/dev/null"), 1);
    for (const char* args :
         {"car info cars.ndds", "car info cars.ndds 1 --colour", "car info cars.ndds 1 --variantflag 2"})
        EXPECT_EQ(RunTool(std::string(args) + " 2>/dev/null"), 2) << args;
}

TEST(CarCommand, InfoLoadsTheToolMadeCar) {
    TempDir dir(true);
    WriteDataSet("cars.ndds");
    ASSERT_EQ(RunTool("car make Demo --box -7 7 0 9 -20 21"), 0);
    std::string out;
    // --load loads the tool-made model and adds the Objects line with the slot of each part.
    ASSERT_EQ(RunTool("car info cars.ndds 1 --driver 2 --load", &out), 0);
    const std::vector<std::string> lines = test_support::SplitLines(out);
    EXPECT_EQ(NamedLine(lines, "Objects"),
              "Objects body 0 wheels 1 2 3 4 bodylow 5 wheelslow 7 8 9 10 shadow 6 driver "
              "11 head 12 cockpit -1 arms -1 hull 1");
    EXPECT_EQ(NamedLine(lines, "BodyHalfWidth"), "BodyHalfWidth 7.0000");
    EXPECT_EQ(NamedLine(lines, "BodyFrontZ"), "BodyFrontZ 21.0000");
    EXPECT_EQ(NamedLine(lines, "HullMax"), "HullMax 7.0000 9.0000 21.0000");

    // Without --driver the head slot is −1.
    ASSERT_EQ(RunTool("car info cars.ndds 1 --load", &out), 0);
    EXPECT_NE(NamedLine(test_support::SplitLines(out), "Objects").find("driver 11 head -1"),
              std::string::npos)
        << "driver 0 has no head";
}

} // namespace
