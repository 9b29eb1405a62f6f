#pragma once
// One running copy of the program per user. The running copy holds an exclusive lock on a file in the
// user's runtime folder, named after its window class and title; the kernel drops the lock when the
// process ends, however it ends, so a crash never leaves a stale lock. A later copy finds the lock held,
// asks the running copy (through a pipe beside the lock file) to bring its window to the front, and ends.
#include <string>

enum class InstanceLock {
    Acquired,      // this process holds the lock now
    HeldElsewhere, // another copy runs
    Unavailable,   // no lock could be made (folder missing or unsafe); the program runs unguarded
};

// Unavailable sets *why (when given) to what stands in the way: the lock folder or file and the reason.
InstanceLock AcquireInstanceLock(const char* className, const char* title, std::string* why = nullptr);
// Asks the holder of the lock to raise its window; true when the request was delivered.
bool RequestInstanceRaise(const char* className, const char* title);
// Called by the message functions: when another copy asked for it, brings this process's window of the
// lock's class and title to the front (where the window backend can).
void ServiceInstanceRaiseRequest();
// Gives the lock up (tests; a running program keeps it until it ends).
void ReleaseInstanceLock();

// The folder of the lock files: the one set here, else $DRAVO_INSTANCE_DIR, else $XDG_RUNTIME_DIR, else a
// private folder /tmp/dravosprint-<uid>. An empty text returns to the default.
void SetInstanceLockFolder(const std::string& folder);
std::string InstanceLockFolder();
// The lock file for a class and title.
std::string InstanceLockPath(const char* className, const char* title);
