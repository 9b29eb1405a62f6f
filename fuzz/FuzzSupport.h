#pragma once
// Shared by the fuzz targets. The game resolves its paths against the working directory, so a target
// hands an input to a reader as a file in a temporary folder of its own.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// While it lives, a fresh temporary folder (made once per process, in shared memory where there is one) is
// the working directory. libFuzzer reads and writes its corpus by paths relative to the directory it
// started in, so each run goes back there.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};
// Writes the bytes to a file (a host path inside the scratch folder; folders are created). False when the
// file cannot be written.
bool WriteScratchFile(const std::string& path, const uint8_t* data, size_t size);
// The input as text.
inline std::string AsText(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The input devices the CtrlMappings target plugs in, with the instance ids its seeds' sections name.
inline constexpr const char* kFuzzPadId = "{11111111-2222-3333-4444-555555555555}";
inline constexpr const char* kFuzzWheelId = "{66666666-7777-8888-9999-AAAAAAAAAAAA}";

} // namespace fuzz
