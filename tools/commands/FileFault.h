#pragma once
// Why a file a command was given cannot be used, for its message on standard error.
#include <string>

// "" for a regular file that can be opened for reading; otherwise "there is no such file", "it is a
// folder, not a file" or "it cannot be read (<reason>)". hostPath is a path on the disk.
std::string UnreadableFileReason(const std::string& hostPath);

// Why a data set that did not load could not: UnreadableFileReason, or for a file that reads "it is not a
// data set: its tables cannot be read".
std::string DataSetFaultReason(const std::string& hostPath);

// The same for a video or sound file, and then whether it decodes: "it is not a video or sound file the
// game can play" (or the decoder's own failure). "" when it opens and holds a video stream (wantVideo) or
// any stream.
std::string UnplayableMediaReason(const std::string& hostPath, bool wantVideo);
