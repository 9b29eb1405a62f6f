#pragma once
// The shell's path string operations on backslash paths, in buffers of MAX_PATH characters, with the
// results the game expects of the interfaces it calls. They work on the text only and never touch the disk.
#include "platform/WinTypes.h"

// FALSE for a path that starts with a backslash, a drive ("C:") or '/' (a host absolute path); TRUE
// otherwise, the empty path included.
BOOL PathIsRelativeA(const char* path);

// Removes "." and ".." components: "a\b\..\c" gives "a\c", "C:\.." gives "C:\", a ".." with nothing left
// to remove is dropped. A trailing "\." or "\.." leaves no trailing backslash; an empty source gives "\".
// destination holds MAX_PATH characters; FALSE when the source is longer.
BOOL PathCanonicalizeA(char* destination, const char* source);

// Joins more onto path with one backslash, then canonicalises. A more that starts with a drive replaces
// the path; one that starts with a backslash is appended to the path's root. FALSE (path unchanged) when
// the result would not fit MAX_PATH.
BOOL PathAppendA(char* path, const char* more);

// Cuts the last component and its backslash: "a\b\c.txt" gives "a\b", "C:\x" gives "C:\", "x" gives "".
// TRUE when something was removed.
BOOL PathRemoveFileSpecA(char* path);

// Adds a backslash unless the path is empty or already ends in one. Returns the address of the
// terminating NUL, or null when the backslash would not fit MAX_PATH.
char* PathAddBackslashA(char* path);
