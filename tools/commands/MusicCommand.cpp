// dravo-tool music play <data set file> [--seconds <s>] [--clock <ms>] [--exec <ms>:<command>]...
// [--cell <ms>:<t>,<c>,<r>=<value>]... [--wav <out.wav>] [--writes]: runs the music thread on the headless
// sound device in lock-step with the manual clock and prints what it did.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "engine/shell/EngineConfig.h"
#include "platform/PathResolve.h"
#include "platform/PrintableText.h"
#include "platform/dsound/DSoundBackend.h"
#include "player/QUIMPlayer.h"
#include "race/RaceServices.h"
#include "race/audio/SoundOutput.h"
#include "tools/commands/DravoTool.h"
#include "tools/commands/FileFault.h"
#include "tools/harness/MusicSession.h"
#include "tools/formats/SoundFileWriter.h"
#include "tools/common/ToolArgs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace music_command {
namespace {

// One step due at a clock time: an engine command, or a cell written.
struct Step {
    uint32_t ms = 0;
    std::string command; // empty for a cell
    uint32_t table = 0, column = 0, row = 0;
    bool text = false;
    std::string textValue;
    int32_t longValue = 0;
};

// Accepts only 1 to 10 decimal digits, so no sign, space or empty text gets through, and strtoull
// cannot overflow because 9999999999 fits in 64 bits; the result must then be at most max, so
// "4294967296" passes the digit check but fails against 0xFFFFFFFF.
bool ParseUnsigned(const std::string& text, uint32_t max, uint32_t* value) {
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
    if (v > max) return false;
    *value = uint32_t(v);
    return true;
}

// A leading sign is allowed and the whole text must be consumed; empty text leaves end on the
// terminator, so the empty check is what rejects it; "-5" gives -5, while "5x" and "3000000000"
// fail.
bool ParseInteger(const std::string& text, int32_t* value) {
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX) return false;
    *value = int32_t(v);
    return true;
}

// "<ms>:<rest>"
bool SplitTime(const std::string& text, uint32_t* ms, std::string* rest) {
    // Splits at the first colon only, so the rest may hold more colons: "1500:Foo:bar" gives ms
    // 1500 and rest "Foo:bar".
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    *rest = text.substr(colon + 1);
    return ParseUnsigned(text.substr(0, colon), 0xFFFFFFFFu, ms);
}

bool ParseExec(const std::string& text, Step* step) {
    // An empty command is refused because RunStep treats an empty command as a cell step.
    return SplitTime(text, &step->ms, &step->command) && !step->command.empty();
}

// "<ms>:<t>,<c>,<r>=<value>", the value an integer or a text in double quotes.
bool ParseCell(const std::string& text, Step* step) {
    std::string rest;
    if (!SplitTime(text, &step->ms, &rest)) return false;
    const size_t eq = rest.find('=');
    if (eq == std::string::npos) return false;
    const std::string address = rest.substr(0, eq), value = rest.substr(eq + 1);
    // The second comma is searched only after the first, and c2 stays npos when either is missing;
    // the row is everything after the second comma, so "1,2,3,4" fails the digit check on "3,4".
    const size_t c1 = address.find(','), c2 = c1 == std::string::npos ? c1 : address.find(',', c1 + 1);
    if (c2 == std::string::npos) return false;
    if (!ParseUnsigned(address.substr(0, c1), 0x7FFFFFFF, &step->table) ||
        !ParseUnsigned(address.substr(c1 + 1, c2 - c1 - 1), 0x7FFFFFFF, &step->column) ||
        !ParseUnsigned(address.substr(c2 + 1), 0x7FFFFFFF, &step->row))
        return false;
    // The value is text only when it starts and ends with a double quote; inner quotes are kept
    // and "\"\"" gives empty text, while anything else must be an integer.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        step->text = true;
        step->textValue = value.substr(1, value.size() - 2);
        return true;
    }
    return ParseInteger(value, &step->longValue);
}

// Decimal seconds in (0, 86400], rounded to the nearest millisecond: "2.5" gives 2500 and "0.0004"
// gives 0; a NaN fails the negated range test.
bool ParseSeconds(const std::string& text, uint32_t* ms) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(v > 0 && v <= 86400)) return false;
    *ms = uint32_t(v * 1000.0 + 0.5);
    return true;
}

// The guard is taken for both kinds of step and is released on return, so engine commands and cell
// writes both run under the global player's data-set lock.
void RunStep(const Step& step) {
    NVQ::CF_NDDataSet& ds = g_Player.GetDataSet();
    // A script step holds the data set's lock while it runs its command.
    DataSetLock::Guard hold(ds.GetLock());
    if (!step.command.empty()) {
        ExecEngine(step.command.c_str());
        return;
    }
    // ParseCell caps the row at 0x7FFFFFFF, so the cast to int32_t keeps its value.
    CellValue& cell = ds.GetCellAt(step.table, step.column, int32_t(step.row));
    if (step.text)
        cell.SetText(step.textValue);
    else
        cell.SetLong(step.longValue);
}

int Play(const std::vector<std::string>& args) {
    std::string dataSet, wav;
    // seconds holds milliseconds: the default 10000 is ten seconds, and --seconds fills it through
    // ParseSeconds; clock goes to the MusicSession constructor.
    uint32_t seconds = 10000, clock = 64;
    bool writes = false;
    std::vector<Step> steps;
    // Only --exec sets this, so a run with --cell steps alone still gets the StartPlayList step.
    bool execGiven = false;
    ToolArgs parser;
    parser.Value("--seconds", [&](const std::string& v) { return ParseSeconds(v, &seconds); })
        .Value("--clock", [&](const std::string& v) { return ParseUnsigned(v, 0xFFFFFFFFu, &clock); })
        .Value("--exec",
               [&](const std::string& v) {
                   Step step;
                   if (!ParseExec(v, &step)) return false;
                   steps.push_back(step);
                   return execGiven = true;
               })
        .Value("--cell",
               [&](const std::string& v) {
                   Step step;
                   if (!ParseCell(v, &step)) return false;
                   steps.push_back(step);
                   return true;
               })
        .Text("--wav", &wav)
        .Flag("--writes", &writes);
    if (int status = parser.ParseCommand(args, 1)) return status;
    dataSet = parser.Positional()[0];
    // The start step goes to the front, and the stable sort keeps it ahead of every other step at
    // 0 ms, so a --cell at 0 is written after StartPlayList runs.
    if (!execGiven) {
        Step start;
        start.command = "StartPlayList";
        steps.insert(steps.begin(), start);
    }
    // Ties keep the order given on the command line.
    std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.ms < b.ms; });

    if (!g_Player.GetDataSet().ClearAndLoad(dataSet)) {
        WriteMessage(stderr, "music play: %s: %s\n", dataSet.c_str(), DataSetFaultReason(dataSet).c_str());
        return 1;
    }
    ReadConfigIni();
    DSoundSelectBackend(DSoundBackendKind::Headless);
    DSoundHeadlessSettings settings;
    settings.manualRender = true;
    settings.renderRate = 44100;
    // The render rate of 44100 is the same rate the WAV header states below.
    DSoundHeadlessConfigure(settings);
    // The session is held in an optional so it can be destroyed before ReleaseDirectSound on both
    // exit paths.
    std::optional<MusicSession> session;
    session.emplace(clock);
    if (!InitDirectSound()) {
        WriteMessage(stderr, "music play: the headless sound device cannot start\n");
        return 1;
    }
    session->keepWrites = writes;

    // next only moves forward, so each step runs once, in sorted order, when the clock first
    // reaches its ms.
    size_t next = 0;
    const auto runDue = [&](uint32_t now) {
        for (; next < steps.size() && steps[next].ms <= now; ++next)
            RunStep(steps[next]);
    };
    runDue(0);
    // Each turn settles the session, stops on failure, runs due steps, and only then checks the
    // time limit, so steps due at the final time still run before StopMusic.
    for (;;) {
        session->Settle();
        if (!session->Failure().empty()) break;
        const uint32_t now = session->Now();
        runDue(now);
        if (now >= seconds) {
            Step stop;
            stop.command = "StopMusic";
            RunStep(stop);
            break;
        }
        session->Turn();
    }
    // On failure nothing goes to standard output; the session is still torn down before the sound
    // device is released.
    if (const std::string failure = session->Failure(); !failure.empty()) {
        session.reset();
        ReleaseDirectSound();
        WriteMessage(stderr, "music play: %s\n", failure.c_str());
        return 1;
    }
    for (const std::string& line : session->lines)
        std::printf("%s\n", line.c_str());
    std::printf("summary titles %d failures %d frames %lld\n", session->titles, session->failures,
                static_cast<long long>(session->frames));
    // The samples are moved out first because the session is destroyed just below.
    std::vector<int16_t> rendered = std::move(session->rendered);
    session.reset();
    ReleaseDirectSound();
    if (!wav.empty()) {
        WavFormat format;
        format.channels = 2;
        format.rate = 44100;
        // The 16-bit samples are taken as raw bytes in host byte order, two bytes each, and
        // labelled as two channels at 44100.
        const std::string data(reinterpret_cast<const char*>(rendered.data()),
                               rendered.size() * sizeof(int16_t));
        if (!WriteSoundFile(ResolveGamePath(wav), WavBytes(format, data))) {
            WriteMessage(stderr, "music play: cannot write %s\n", wav.c_str());
            return 1;
        }
    }
    return 0;
}

// These static registrations add "music" and its "play" subcommand, with Play as the handler.
const ToolCommandRegistration g_music("music",
                                      "plays a play list headless and prints what the music thread did");
const ToolSubcommandRegistration
    g_play("music", "play",
           "<data set file> [--seconds <s>] [--clock <ms>] [--exec <ms>:<command>]... "
           "[--cell <ms>:<t>,<c>,<r>=<value>]... [--wav <out.wav>] [--writes]",
           Play);

} // namespace
} // namespace music_command
