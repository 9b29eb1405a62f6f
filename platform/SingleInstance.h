#pragma once
// One running copy of the program per game folder (the working directory: its saves and replays are
// there). The running copy holds an exclusive lock on the game folder itself, so that any two copies in
// one folder meet whatever their environment; the kernel drops the lock when the process ends, however it
// ends, so a crash never leaves a stale lock. A later copy finds the lock held, asks the running copy
// (through a pipe in the user's lock folder, named after the window class and title and the game folder's
// real path) to bring its window to the front, and ends. The lock folder serves only that request: one that
// is refused (others may write in it) leaves the lock as it is and costs only the request.
#include <string>

enum class InstanceLock {
    Acquired,      // this process holds the lock now
    HeldElsewhere, // another copy runs
    Unavailable,   // the game folder cannot be opened or locked; the program runs unguarded
};

// *why (when given) says what stands in the way: for Unavailable, the game folder and the reason; for
// Acquired, why no later start can ask this copy to come to the front (the lock folder refused, the pipe
// not made), empty when one can; nothing for HeldElsewhere.
InstanceLock AcquireInstanceLock(const char* className, const char* title, std::string* why = nullptr);
// Asks the holder of the lock to raise its window; true when the request was delivered, else *why (when
// given) says why not (the lock folder refused, no copy listening).
bool RequestInstanceRaise(const char* className, const char* title, std::string* why = nullptr);
// Called by the message functions: when another copy asked for it, brings this process's window of the
// lock's class and title to the front (where the window backend can).
void ServiceInstanceRaiseRequest();
// Gives the lock up (tests; a running program keeps it until it ends).
void ReleaseInstanceLock();

// The folder of the raise pipes: the one set here, else $DRAVO_INSTANCE_DIR, else $XDG_RUNTIME_DIR, else a
// private folder /tmp/dravosprint-<uid>. It is made (mode 0700) when missing, and refused unless the user
// owns it and no one else may write in it. An empty text returns to the default.
void SetInstanceLockFolder(const std::string& folder);
std::string InstanceLockFolder();
// The game folder that is locked: the one set here (tests), else the working directory ("."). An empty
// text returns to the default.
void SetInstanceGameFolder(const std::string& folder);
std::string InstanceGameFolder();
// The raise pipe for a class and title in the current game folder.
std::string InstanceRaisePath(const char* className, const char* title);
