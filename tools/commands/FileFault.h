#pragma once
// Why a file a command was given cannot be used, for its message on standard error.
#include "tools/common/FileReason.h"

#include <string>

// The same for a video or sound file, and then whether it decodes: "it is not a video or sound file the
// game can play" (or the decoder's own failure). "" when it opens and holds a video stream (wantVideo) or
// any stream.
std::string UnplayableMediaReason(const std::string& hostPath, bool wantVideo);
