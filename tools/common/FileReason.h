#pragma once
// Why a file a command was given cannot be used, for its message on standard error.
#include <string>

// "" for a regular file that opens for reading; otherwise "there is no such file", "it is a folder, not a
// file", "access to it is denied" or "it cannot be read (<the system's reason>)". hostPath is a path on the
// disk.
std::string UnreadableFileReason(const std::string& hostPath);

// For a game path a loader refused: UnreadableFileReason of the file it names on the disk; "its entry in the
// folder's archive cannot be unpacked" when that file reads but the archive's entry decides; else (the file
// reads, loose or packed) whenReadable, the command's word for a file of the wrong kind or damaged.
std::string RefusedFileReason(const std::string& gamePath, const std::string& whenReadable);

// Why a data set that did not load could not (data sets are read from the disk, never from an archive):
// UnreadableFileReason of the file the game path names, or for a file that reads "it is not a data set:
// its tables cannot be read".
std::string DataSetFaultReason(const std::string& gamePath);
