#pragma once
// What the player must know, on standard error, always: why the game cannot start or goes on without a
// part (no picture, no sound, a race that cannot load). One line each, "dravosprint: " before the text; every
// byte of it that is not printable ASCII is written as "\xNN" (a file's name or text cannot reach the
// terminal as control characters).
#include <string>

void ReportToUser(const char* format, ...) __attribute__((format(printf, 1, 2)));
// For a game file that is missing: the current folder, and the advice to start the game in its own folder
// when this one holds no "FrontEnd" folder. E.g. "in /home/me (start the game in its own folder)".
std::string WhereTheGameLooked();

// A game file the game could not use, named with the reason: "dravosprint: <path>: <reason>" on standard
// error (the engine log's stream when the log is on, so the one line serves both). Every call tells.
void ReportFileFault(const std::string& path, const std::string& reason);
// The same, told only the first time a path is named in this run: for files the game goes on without,
// which would otherwise be named again at every load.
void ReportFileFaultOnce(const std::string& path, const std::string& reason);
// A file the game goes on without and that may be missing by design (a sound, a texture drawn plain): the
// engine log alone names it, once per path in this run.
void LogMissingFileOnce(const std::string& path, const std::string& reason);
// A file the game goes on without, where some files may be missing by design (a car's driver figures, a
// sound): a missing file is named in the log (LogMissingFileOnce), a damaged one to the player too
// (ReportFileFaultOnce), with "is missing" or "is damaged" and then ": " and what the game does without it.
void NoteFileGoneWithout(const std::string& path, const std::string& without);
// Why a game file could not be read: "is missing" when the game folder holds no such loose file, otherwise
// the text damaged (which says what is wrong with it).
std::string FileFaultReason(const std::string& path, const std::string& damaged);
// Tests: the once-only reports start over, as in a new run.
void ForgetReportedFiles();

// For a tool that names a file's fault in its own words: while one lives, the file-fault reports above go to
// the engine log alone (still counted as told), so standard error holds the tool's reason only.
class FileFaultsToLogOnly {
public:
    FileFaultsToLogOnly();
    ~FileFaultsToLogOnly();
    FileFaultsToLogOnly(const FileFaultsToLogOnly&) = delete;
    FileFaultsToLogOnly& operator=(const FileFaultsToLogOnly&) = delete;

private:
    bool before_;
};
