/*
 * Formats messages to the player and keeps, for this run, the file paths already named by
 * once-only reports, in two sets that share one mutex. A process-wide flag, set while a
 * FileFaultsToLogOnly lives, turns file-fault reports into engine-log lines. NoteFileGoneWithout
 * chooses between the log and the player by whether the path exists on disk.
 */
#include "engine/UserMessage.h"
#include "engine/EngineDebugPrint.h"
#include "platform/FileSystem.h"
#include "platform/PrintableText.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>

namespace {

// The paths already named by a once-only report (the loading thread and the main thread both report).
struct NamedFiles {
    // Guards both sets; the loading thread and the main thread both report.
    std::mutex mutex;
    std::set<std::string> told;
    std::set<std::string> logged;
};

NamedFiles& TheNamedFiles() {
    // Built on first use; C++ makes this initialisation thread-safe.
    static NamedFiles files;
    return files;
}

// True the first time path enters the set.
bool FirstTime(std::set<std::string>& set, const std::string& path) {
    NamedFiles& files = TheNamedFiles();
    std::lock_guard<std::mutex> hold(files.mutex);
    // The insert runs under the lock, so when two threads name the same path at once only one of
    // them gets true.
    return set.insert(path).second;
}

// Set while a FileFaultsToLogOnly lives.
std::atomic<bool> g_FileFaultsToLogOnly{false};

} // namespace

void ReportToUser(const char* format, ...) {
    // Longer messages are cut by vsnprintf to 1023 bytes plus the terminator.
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // File names and file text quoted in the message reach the terminal only as printable bytes.
    WriteUserLine(text);
}

std::string WhereTheGameLooked() {
    std::error_code ec;
    // On failure current_path leaves an empty path, so the text is then just "in ".
    std::string where = "in " + std::filesystem::current_path(ec).string();
    // A missing entry and a plain file named "FrontEnd" both count as the wrong folder.
    const DWORD frontEnd = GetFileAttributes("FrontEnd");
    if (frontEnd == INVALID_FILE_ATTRIBUTES || !(frontEnd & FILE_ATTRIBUTE_DIRECTORY))
        where += " (start the game in its own folder)";
    return where;
}

void ReportFileFault(const std::string& path, const std::string& reason) {
    if (g_FileFaultsToLogOnly.load())
        EngineDebugPrint("%s: %s\n", path.c_str(), reason.c_str());
    else
        ReportToUser("%s: %s", path.c_str(), reason.c_str());
}

void ReportFileFaultOnce(const std::string& path, const std::string& reason) {
    // The path is marked as told even while reports go to the log alone.
    if (FirstTime(TheNamedFiles().told, path)) ReportFileFault(path, reason);
}

void LogMissingFileOnce(const std::string& path, const std::string& reason) {
    // This set is separate from the told set, so a path logged as missing can still be reported as
    // damaged once later.
    if (FirstTime(TheNamedFiles().logged, path)) EngineDebugPrint("%s: %s\n", path.c_str(), reason.c_str());
}

void NoteFileGoneWithout(const std::string& path, const std::string& without) {
    if (path.empty()) return;
    // E.g. "a.wav" with "no sound": absent, the log gets "a.wav: is missing: no sound"; present,
    // the player gets "is damaged: no sound".
    if (GetFileAttributes(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        LogMissingFileOnce(path, "is missing: " + without);
    else
        ReportFileFaultOnce(path, "is damaged: " + without);
}

std::string FileFaultReason(const std::string& path, const std::string& damaged) {
    // Any existing entry, even a folder, counts as present and yields the damaged text.
    return GetFileAttributes(path.c_str()) == INVALID_FILE_ATTRIBUTES ? "is missing" : damaged;
}

void ForgetReportedFiles() {
    NamedFiles& files = TheNamedFiles();
    std::lock_guard<std::mutex> hold(files.mutex);
    files.told.clear();
    files.logged.clear();
}

// exchange sets the flag and keeps its old value, so guards nested in scope order each restore
// what they found.
FileFaultsToLogOnly::FileFaultsToLogOnly() : before_(g_FileFaultsToLogOnly.exchange(true)) {}

FileFaultsToLogOnly::~FileFaultsToLogOnly() {
    g_FileFaultsToLogOnly.store(before_);
}
