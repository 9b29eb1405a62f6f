#pragma once
// Reads a file whole, for the subcommands that take their input as one text.
#include <string>

// Appends the bytes of the file at path (on the disk) to *out. False when it cannot be opened or read,
// with why in *reason when given: UnreadableFileReason's words (tools/common/FileReason.h), or "a read
// failed (<the system's reason>)".
bool ReadWholeFile(const std::string& path, std::string* out, std::string* reason = nullptr);
