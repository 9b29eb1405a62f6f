// dravo-tool race setup <data set file> [--script <input script>]: fills the race set-up from a data set
// as "LoadEngine" does (without loading) and prints every field and the engine's options.
#include "race/state/Options.h"
#include "platform/PrintableText.h"
#include "race/state/CarRecord.h"
#include "race/input/Input.h"
#include "race/state/RaceState.h"
#include "player/QUIMPlayer.h"
#include "race/frame/RaceSetupFill.h"
#include "tools/commands/DravoTool.h"
#include "tools/harness/EngineToolSession.h"
#include "tools/common/FileReason.h"
#include "tools/common/ToolArgs.h"

#include <cstdio>
#include <string>

namespace race_command {
namespace {

// Loads a data set through an engine tool session, starts input (the session adds the script
// option to the parser), fills the global race set-up from the player's data set and prints it,
// then the engine's option globals, one "name value" line each. The order matters: the data set
// must load and input start before FillRaceSetup, and printing reads only the globals it filled.
// The "race" command registered here is the group that the setup, run and play subcommands all
// join. PrintList writes a label and each value cast to int on one line.
template <class T> void PrintList(const char* name, const T* values, int32_t count) {
    std::printf("%s", name);
    for (int32_t i = 0; i < count; ++i)
        std::printf(" %d", int32_t(values[i]));
    std::printf("\n");
}

// Prints the set-up in a fixed order, one field per line, floats with four decimals, so two runs
// can be compared line by line.
void PrintSetup(const RaceSetupRecord& s) {
    std::printf("TrackName \"%s\"\n", s.TrackName);
    // A local name/value table lets the fifteen integer fields share one printf format.
    const struct {
        const char* name;
        int32_t value;
    } head[] = {{"WeatherMode", s.WeatherMode},
                {"SceneryOption", s.SceneryOption},
                {"VariantMode", s.VariantMode},
                {"Variant", s.Variant},
                {"TrackRecordRow", s.TrackRecordRow},
                {"RaceMode", s.RaceMode},
                {"NumCars", s.NumCars},
                {"PlayerEntry", s.PlayerEntry},
                {"LapCount", s.LapCount},
                {"Realism", s.Realism},
                {"OpponentPerformance", s.OpponentPerformance},
                {"OpponentPerformanceAtStart", s.OpponentPerformanceAtStart},
                {"SplitScreen", s.SplitScreen},
                {"TrackRecordFlag", s.TrackRecordFlag},
                {"WithOpponents", s.WithOpponents}};
    for (const auto& f : head)
        std::printf("%s %d\n", f.name, f.value);
    std::printf("RecordTime %.4f\n", double(s.RecordTime));
    std::printf("RecordHolder %d\nMissionMode %d\nTimeHeadStart %d\nHeadStartValue %d\n", s.RecordHolder,
                s.MissionMode, s.TimeHeadStart, s.HeadStartValue);
    std::printf("HeadStartSeconds %.4f\n", double(s.HeadStartSeconds));
    std::printf("HeadStartMetres %d\nGoal5Extra %d\n", s.HeadStartMetres, s.Goal5Extra);
    PrintList("GoalSet", s.GoalSet, kRaceSetupGoals);
    PrintList("GoalValue", s.GoalValue, kRaceSetupGoals);
    std::printf("Goal4Scaled %.4f\nGoal6Scaled %.4f\n", double(s.Goal4Scaled), double(s.Goal6Scaled));
    std::printf("MissionValue30 %d\nMissionValue29 %d\n", s.MissionValue30, s.MissionValue29);
    // Bounded by both NumCars and kMaxCars, so a NumCars above kMaxCars never reads past Entries,
    // and a zero or negative count prints no entries.
    for (int32_t i = 0; i < s.NumCars && i < kMaxCars; ++i) {
        const RaceCarEntry& e = s.Entries[i];
        std::printf(
            "Entry %d Control %d CarTypeRow %d ColorIndex %d VariantFlag %d DriverIndex %d PlateStyle %d "
            "PlateText \"%s\" StartPosition %d\n",
            i, e.Control, e.CarTypeRow, e.ColorIndex, e.VariantFlag, e.DriverIndex, e.PlateStyle, e.PlateText,
            e.StartPosition);
    }
    // Unlike the entries, the ports are printed for every one of the kMaxCars slots, whatever
    // NumCars is.
    PrintList("CarPort", s.CarPort, kMaxCars);
    std::printf("DefaultPort %d\n", g_DefaultPort);
}

// The counts 4, 4, 5 and 5 are how many elements of each option array are read and printed.
void PrintOptions() {
    PrintList("Option Rumble", RumbleOption, 4);
    PrintList("Option PortValue", PortOptionValue, 4);
    PrintList("Option CameraMode", CameraMode, 5);
    PrintList("Option AutoReverse", AutoReverse, 5);
    const struct {
        const char* name;
        int32_t value;
    } flags[] = {{"Mirror", MirrorOption},
                 {"Mph", MphOption},
                 {"SideBySide", SideBySideOption},
                 {"IdealLine", IdealLineDisplay},
                 {"DrivingAid", DrivingAidLevel},
                 {"ABS", AbsOption},
                 {"TC", TcOption},
                 {"TurnSigns", TurnSignsOption},
                 {"PerfAdapt", PerfAdaptOption},
                 {"AutoGear", AutoGearOption},
                 {"Radar", RadarDisplay},
                 {"Damage", DamageOption},
                 {"Detail", DetailLevel}};
    for (const auto& f : flags)
        std::printf("Option %s %d\n", f.name, f.value);
    std::printf("Option Volumes %.4f %.4f %.4f\n", double(SoundVolumes[0]), double(SoundVolumes[1]),
                double(SoundVolumes[2]));
}

// A nonzero status from parsing, from starting input or a load failure (status 1, with the data
// set's fault reason) ends the command before anything is printed.
int Setup(const std::vector<std::string>& args) {
    EngineToolSession session;
    ToolArgs parser;
    session.AddScriptOption(parser);
    if (int status = parser.ParseCommand(args, 1)) return status;
    const std::string& dataSet = parser.Positional()[0];
    if (!session.LoadDataSet(dataSet)) {
        WriteMessage(stderr, "race setup: cannot load %s: %s\n", dataSet.c_str(),
                     DataSetFaultReason(dataSet).c_str());
        return 1;
    }
    if (int status = session.StartInput()) return status;
    // The set-up is filled from the data set the session just loaded; nothing else is loaded, so
    // no scenario or cars exist afterwards.
    FillRaceSetup(g_Player.GetDataSet());
    PrintSetup(RaceSetup);
    PrintOptions();
    return 0;
}

// "race run" and "race play" register themselves in tools/commands/RaceControlCommand.cpp and
// tools/commands/RacePlayCommand.cpp.
const ToolCommandRegistration g_race("race", "fills race set-ups and runs races headless");
// Registers Setup as "race setup" under the "race" command above.
const ToolSubcommandRegistration g_setup("race", "setup", "<data set file> [--script <input script>]", Setup);

} // namespace
} // namespace race_command
