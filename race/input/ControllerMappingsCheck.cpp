// CtrlMappings.ini checked as a whole before the devices read their entries: an entry cut short (a file
// cut while it was written, or damaged later) is named, since the devices it covers silently lose bindings.
#include "race/input/ControllerMappings.h"

#include "engine/UserMessage.h"
#include "platform/FileSystem.h"
#include "platform/ProfileIni.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The names of a zero-separated list ended by a second zero.
std::vector<std::string> SplitList(const char* list) {
    std::vector<std::string> names;
    for (const char* p = list; *p; p += names.back().size() + 1)
        names.emplace_back(p);
    return names;
}

bool HasKey(const std::string& section, const std::string& key) {
    char value[8];
    // A missing key gives the default "\x01", a byte no saved value holds.
    return GetPrivateProfileStringA(section.c_str(), key.c_str(), "\x01", value, sizeof value,
                                    kControllerMappingsFile) != 1 ||
           value[0] != '\x01';
}

// What the entry misses of what every save writes: "" when it is whole.
std::string MissingKey(const std::string& section) {
    for (const char* key : {"Exist", "UseMode", "DeadZone", "AutoRueck", "UseFF"})
        if (!HasKey(section, key)) return key;
    for (int32_t a = 0; a < kStoredActionCount; ++a) {
        char key[32];
        std::snprintf(key, sizeof key, "Action%02d_Typ", a);
        if (!HasKey(section, key)) return key;
        if (int32_t(GetPrivateProfileIntA(section.c_str(), key, kBindingUnbound, kControllerMappingsFile)) <
            0)
            continue;
        for (const char* what : {"Device", "Index"}) {
            std::snprintf(key, sizeof key, "Action%02d_%s", a, what);
            if (!HasKey(section, key)) return key;
        }
    }
    return std::string();
}

} // namespace

void ReportDamagedControllerMappings() {
    if (GetFileAttributes(kControllerMappingsFile) == INVALID_FILE_ATTRIBUTES) return;
    std::vector<char> list(16384, '\0');
    GetPrivateProfileStringA(nullptr, nullptr, "", list.data(), DWORD(list.size()), kControllerMappingsFile);
    for (const std::string& section : SplitList(list.data())) {
        const std::string missing = MissingKey(section);
        if (missing.empty()) continue;
        const bool exists = HasKey(section, "Exist");
        ReportFileFaultOnce(kControllerMappingsFile,
                            "is damaged: its entry [" + section + "] is cut short (no " + missing + "): " +
                                (exists ? "that device's missing settings take their defaults and its "
                                          "missing bindings stay unbound"
                                        : "that device keeps its default bindings"));
        return;
    }
}
