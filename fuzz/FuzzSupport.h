#pragma once
// Shared by the fuzz targets. The game resolves its paths against the working directory, so each fuzzing
// process works inside a fresh temporary folder and hands an input to a reader as a file there.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Makes a fresh temporary folder the working directory (once per process; later calls do nothing).
void EnterScratchFolder();
// Writes the bytes to a file (a host path inside the scratch folder; folders are created). False when the
// file cannot be written.
bool WriteScratchFile(const std::string& path, const uint8_t* data, size_t size);
// The input as text.
inline std::string AsText(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

} // namespace fuzz
