// INI files: the section list, each section's keys and each entry read as text and as a number, then one
// entry written back.
#include "fuzz/FuzzSupport.h"
#include "platform/ProfileIni.h"

#include <string>
#include <vector>

namespace {
// The zero-separated names of a list (ended by a second zero).
std::vector<std::string> Names(const char* list, DWORD length) {
    std::vector<std::string> names;
    for (DWORD i = 0; i < length && list[i];) {
        names.emplace_back(list + i);
        i += static_cast<DWORD>(names.back().size()) + 1;
    }
    return names;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::ScratchFolder scratch;
    if (!fuzz::WriteScratchFile("f.ini", data, size)) return 0;
    static char sections[4096], keys[4096], value[256];
    const DWORD sectionLength =
        GetPrivateProfileString(nullptr, nullptr, "", sections, sizeof sections, "f.ini");
    int visited = 0;
    for (const std::string& section : Names(sections, sectionLength)) {
        const DWORD keyLength =
            GetPrivateProfileString(section.c_str(), nullptr, "", keys, sizeof keys, "f.ini");
        for (const std::string& key : Names(keys, keyLength)) {
            if (++visited > 64) break;
            GetPrivateProfileString(section.c_str(), key.c_str(), "none", value, sizeof value, "f.ini");
            GetPrivateProfileInt(section.c_str(), key.c_str(), -1, "f.ini");
        }
    }
    // A short buffer cuts the value.
    GetPrivateProfileString("Resolution", "DeviceID", "", value, 4, "f.ini");
    WritePrivateProfileString("Resolution", "Width", "640", "f.ini");
    return 0;
}
