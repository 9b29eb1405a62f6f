#include "tools/harness/RacePlayContent.h"

#include "platform/input/InputGuid.h"
#include "race/input/ControllerMappings.h"
#include "race/input/Input.h"
#include "tools/formats/CarWriter.h"
#include "tools/formats/CtrlMappingsWriter.h"
#include "tools/harness/DemoSources.h"
#include "tools/formats/NddsText.h"
#include "tools/formats/ScenarioWriter.h"
#include "tools/formats/SoundFileWriter.h"
#include "demo/generators/DemoTables.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <vector>

namespace {

struct Column {
    uint32_t table, column;
    std::vector<std::string> rows; // rows 0.. as the text form writes them; row 0 sets the empty type
};

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// A column of eight rows filled by f(row).
template <class F> Column Eight(uint32_t table, uint32_t column, const char* head, F f) {
    Column c{table, column, {head}};
    for (int32_t r = 1; r <= 8; ++r)
        c.rows.push_back(f(r));
    return c;
}

std::vector<Column> RaceColumns() {
    const CarFolderSpec car{kDemoCarModel};
    const std::array<float, 3> seat = CarSeatPoint(car);
    auto constant = [](const char* v) { return [v](int32_t) { return std::string(v); }; };
    std::vector<Column> columns = {
        // Table 7: the entries the "Race" button fills, and the result columns the results write.
        Eight(7, 1, "0", [](int32_t r) { return std::string(r == 1 ? "1" : "0"); }),
        Eight(7, 2, "0", [](int32_t r) { return std::to_string(r); }),
        Eight(7, 3, "0", constant("0")),
        Eight(7, 5, "0", constant("0")),
        Eight(7, 6, "0", constant("1")),
        Eight(7, 8, "0.00", constant("0.00")),
    };
    for (uint32_t c : {9u, 10u, 11u, 12u, 16u, 17u, 24u})
        columns.push_back(Eight(7, c, "0", constant("0")));
    for (uint32_t c : {13u, 14u, 15u})
        columns.push_back(Eight(7, c, "\"\"", constant("\"\"")));
    columns.push_back(Eight(7, 18, "0", [](int32_t r) { return std::to_string(r); }));
    columns.push_back(Eight(7, 20, "0", [](int32_t r) { return std::to_string(r - 1); }));
    columns.push_back(Eight(7, 22, "0", constant("1")));
    columns.push_back(Eight(7, 23, "\"\"", [](int32_t r) { return "\"DRAVO " + std::to_string(r) + "\""; }));
    const std::vector<Column> rest = {
        // Track records, race choices and missions: no record, no mission.
        {13, 16, {"0", "0"}},
        {13, 17, {"0", "0"}},
        {20, 3, std::vector<std::string>(26, "0")}, // (20,3,25) the random weather
        {50, 17, {"0", "0"}},
        // Car type 1: model, engine, gearbox and tyre rows; springs, dampers, grip, mass, rear drive.
        {23, 2, {"0", "1"}},
        {23, 3, {"\"\"", "\"Dravo\""}},
        {23, 11, {"0", "1"}},
        {23, 12, {"0", "1"}},
        {23, 13, {"0", "1"}},
        {23, 14, {"0", "2"}},
        {23, 16, {"0", "300"}},
        {23, 17, {"0", "9000"}},
        {23, 18, {"0.00", "1.50"}},
        {23, 19, {"0.00", "2.00"}},
        {23, 20, {"0.00", "1.20"}},
        {23, 21, {"0.00", "1.10"}},
        {23, 22, {"0", "1500"}},
        {23, 23, {"0.00", "0.80"}},
        {23, 24, {"0.00", "0.90"}},
        {23, 25, {"0.00", "0.50"}},
        {23, 26, {"0.00", "0.30"}},
        {23, 27, {"0", "55"}},
        {23, 28, {"0.00", "4.00"}},
        {23, 29, {"0", "120"}},
        {23, 32, {"0", "1000"}},
        {23, 36, {"0", "1"}},
        {23, 37, {"0.00", "3.50"}},
        {23, 38, {"0.00", "0.35"}},
        {23, 39, {"0", "3"}},
        {23, 40, {"0", "4"}},
        {23, 41, {"0", "25"}},
        {23, 43, {"0.00", "3.00"}},
        {23, 47, {"0.00", "3.70"}},
        {23, 48, {"0.00", "9.00"}},
        // The model: name, wheel places, and the camera values: bumper up 16 / forward 15, hood up 26 /
        // forward 19, chase distance 20 / height 17, mirror point up 18 / forward 75, camera radius 74.
        {30, 2, {"\"\"", "\"" + std::string(kDemoCarModel) + "\""}},
        {30, 5, {"0.00", "7.00"}},
        {30, 6, {"0.00", "7.20"}},
        {30, 7, {"0.00", "14.00"}},
        {30, 8, {"0.00", "-13.00"}},
        {30, 15, {"0.00", "23.00"}},
        {30, 16, {"0.00", "4.00"}},
        {30, 17, {"0.00", "16.00"}},
        {30, 18, {"0.00", "11.00"}},
        {30, 19, {"0.00", "8.00"}},
        {30, 20, {"0.00", "55.00"}},
        {30, 26, {"0.00", "11.00"}},
        {30, 74, {"0.00", "40.00"}},
        {30, 75, {"0.00", "-4.00"}},
        // Gearbox: five gears, then reverse.
        {40, 2, {"0", "5"}},
        {40, 3, {"0.00", "3.20"}},
        {40, 4, {"0.00", "2.10"}},
        {40, 5, {"0.00", "1.50"}},
        {40, 6, {"0.00", "1.20"}},
        {40, 7, {"0.00", "1.00"}},
        {40, 8, {"0.00", "0.90"}},
        {40, 9, {"0.00", "0.80"}},
        {40, 10, {"0.00", "-3.00"}},
        // Tyres: radius, width and rim of row 1 (front) and row 2 (rear).
        {41, 2, {"0.00", "3.20", "3.40"}},
        {41, 3, {"0.00", "2.20", "2.60"}},
        {41, 4, {"0.00", "2.00", "2.10"}},
    };
    columns.insert(columns.end(), rest.begin(), rest.end());
    // (20,1,16) the mission row (none), (20,1,18) the track-record row.
    Column choices{20, 1, std::vector<std::string>(19, "0")};
    choices.rows[18] = "1";
    columns.push_back(choices);
    // The seat point for both driver kinds.
    for (uint32_t k = 0; k < 3; ++k) {
        columns.push_back({30, 43 + k, {"0.00", Number(seat[k])}});
        columns.push_back({30, 50 + k, {"0.00", Number(seat[k])}});
    }
    // Engine: rev limit, 21 torque steps and the step width, sound base speed and name, load-noise kind,
    // volume.
    columns.push_back({39, 2, {"0.00", "7000.00"}});
    for (uint32_t k = 0; k < 21; ++k)
        columns.push_back({39, 3 + k, {"0.00", Number(100.0 + 10.0 * k)}});
    columns.push_back({39, 24, {"0.00", "350.00"}});
    columns.push_back({39, 27, {"0.00", "1100.00"}});
    columns.push_back({39, 28, {"\"\"", "\"" + std::string(kDemoEngineSound) + "\""}});
    columns.push_back({39, 35, {"0", "0"}});
    columns.push_back({39, 36, {"0", "90"}});
    return columns;
}

// A tone per race sound: squeal, way point, driving and load noises, impacts, the pylon, the path object.
struct Tone {
    const char* path;
    uint32_t samples;
    double frequency;
};
constexpr Tone kRaceSounds[] = {
    {"Sounds/skid_small.wav", 11025, 1900.0},    {"Sounds/waypoint.wav", 4410, 1320.0},
    {"Sounds/fahrger.wav", 22050, 110.0},        {"Sounds/lastger_b_norm.wav", 22050, 140.0},
    {"Sounds/lastger_b_renn.wav", 22050, 160.0}, {"Sounds/lastger_b_sport.wav", 22050, 180.0},
    {"Sounds/bum3_a.wav", 4410, 90.0},           {"Sounds/bum4_a.wav", 4410, 100.0},
    {"Sounds/bum5_a.wav", 4410, 110.0},          {"Sounds/bum6_a.wav", 4410, 120.0},
    {"Sounds/bum7_a.wav", 4410, 130.0},          {"Sounds/bum8_a.wav", 4410, 140.0},
    {"Sounds/Pylo_a.wav", 4410, 700.0},          {"Sounds/motor.wav", 22050, 70.0}, // the oval's path object
};

// The complex engine sound: four layers rising from idle to the limiter, one second of records.
std::vector<std::array<int16_t, 4>> EngineLayers() {
    std::vector<std::array<int16_t, 4>> records(22050);
    constexpr double kBase[4] = {55.0, 82.5, 110.0, 165.0};
    for (size_t i = 0; i < records.size(); ++i)
        for (size_t k = 0; k < 4; ++k)
            records[i][k] = int16_t(6000.0 * std::sin(6.283185307 * kBase[k] * double(i) / 22050.0));
    return records;
}

} // namespace

std::string DemoRaceTablesText() {
    std::map<uint32_t, std::map<uint32_t, const Column*>> tables;
    const std::vector<Column> columns = RaceColumns();
    for (const Column& c : columns)
        tables[c.table][c.column] = &c;
    std::string out = "NDDataSet Race\n{\n";
    for (const auto& [table, list] : tables) {
        out += "NDTabelle T" + std::to_string(table) + "\n{\nID( " + std::to_string(table) +
               " );\nIsConstant( false );\n";
        for (const auto& [id, c] : list) {
            out += "Spalte S" + std::to_string(id) + "\n{\nID( " + std::to_string(id) + " );\nData\n{\n";
            for (size_t r = 0; r < c->rows.size(); ++r)
                out += std::to_string(r) + ", " + c->rows[r] + (r + 1 < c->rows.size() ? ",\n" : "\n");
            out += "}\n}\n";
        }
        out += "}\n";
    }
    return out + "}\n";
}

bool BuildDemoDataSet(NVQ::CF_NDDataSet& dataSet, std::string* error) {
    std::string text;
    if (!ExpandSparseTables({{"runtime.nds.txt", kDemoDataSetText}, {"race tables", DemoRaceTablesText()}},
                            &text, error))
        return false;
    int line = 0;
    std::string message;
    if (!ReadNddsText(text, dataSet, &line, &message)) {
        *error = "data set line " + std::to_string(line) + ": " + message;
        return false;
    }
    return true;
}

bool WriteDemoRaceContent(const std::string& root, std::string* failed) {
    namespace fs = std::filesystem;
    const fs::path base(root);
    std::error_code error;
    for (const char* sub : {"Sounds", "Motoren"}) {
        fs::create_directories(base / sub, error);
        if (!fs::is_directory(base / sub, error)) return *failed = (base / sub).string(), false;
    }
    // The scenario loader picks one of the variants 1..3 at random: all three are the oval, on flat ground
    // that carries the cars everywhere.
    for (int32_t variant = 1; variant <= 3; ++variant) {
        ScenarioOptions o;
        o.name = kDemoTrackName;
        o.variant = variant;
        o.oval = true;
        o.plane = true;
        if (!WriteScenario(root, MakeScenarioContent(o)))
            return *failed = (base / "Scenarios" / kDemoTrackName).string(), false;
    }
    if (!WriteCarFolder(root, CarFolderSpec{kDemoCarModel}, failed)) return false;

    const std::string engine = std::string("Motoren/") + kDemoEngineSound;
    if (!WriteSoundFile((base / (engine + ".wav")).string(), WavBytes(SineSamples(22050, 110.0, 6000))))
        return *failed = engine + ".wav", false;
    if (!WriteSoundFile((base / (engine + ".csx")).string(), CsxBytes(EngineLayers())))
        return *failed = engine + ".csx", false;
    for (const Tone& t : kRaceSounds)
        if (!WriteSoundFile((base / t.path).string(), WavBytes(SineSamples(t.samples, t.frequency, 6000))))
            return *failed = t.path, false;

    // The keyboard's bindings as the game's defaults make them: arrows steer and drive, Escape is the menu.
    const int16_t keys[kStoredActionCount] = {0xCB, 0xCD, 0xC8, 0xD0, 0x10, 0x11, 0x19,
                                              0x38, 0x3B, 0x2A, 0x1D, 0x13, 0x39};
    std::vector<CtrlMappingsBinding> actions;
    for (int16_t key : keys)
        actions.push_back({kBindingButton, kBindingKeyboard, key});
    const fs::path mappings = base / kControllerMappingsFile;
    fs::remove(mappings, error);
    if (!AppendCtrlMappingsSection(
            mappings.string(), GuidToText(GUID_SysKeyboard),
            CtrlMappingsDeviceEntries("Keyboard", kInputModeKeyboard, 10, 1, 0, actions)))
        return *failed = mappings.string(), false;
    return true;
}
