// CtrlMappings.ini checked as a whole before the devices read their entries: an entry cut short (a file
// cut while it was written, or damaged later) and values out of range (a file edited by hand) are named,
// since the devices they cover silently lose bindings or settings.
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

int32_t MappingIntValue(const std::string& section, const std::string& key, int32_t defaultValue) {
    return int32_t(
        GetPrivateProfileIntA(section.c_str(), key.c_str(), defaultValue, kControllerMappingsFile));
}

// "<key>=<value as written> (<what the game does instead>)".
std::string OutOfRangeItem(const std::string& section, const std::string& key, const char* instead) {
    char value[32];
    GetPrivateProfileStringA(section.c_str(), key.c_str(), "", value, sizeof value, kControllerMappingsFile);
    return key + "=" + value + " (" + instead + ")";
}

// The entry's values out of range, "" when there is none: the settings the load does not take and the
// bindings it reads as unbound, each with what the game does instead. An entry without Exist is not read.
std::string OutOfRangeValues(const std::string& section) {
    std::vector<std::string> items;
    if (MappingIntValue(section, "Exist", 0) == 0) return std::string();
    for (const char* key : {"UseMode", "DeadZone", "AutoRueck", "UseFF"})
        if (HasKey(section, key) && !MappingSettingInRange(key, MappingIntValue(section, key, 0)))
            items.push_back(OutOfRangeItem(section, key, "the device's default instead"));
    for (int32_t a = 0; a < kStoredActionCount; ++a) {
        char key[32];
        std::snprintf(key, sizeof key, "Action%02d_", a);
        const std::string prefix = key;
        const int32_t type = MappingIntValue(section, prefix + "Typ", kBindingUnbound);
        if (type == kBindingUnbound) continue;
        const int32_t device = MappingIntValue(section, prefix + "Device", 0);
        const int32_t index = MappingIntValue(section, prefix + "Index", 0);
        if (type < kBindingUnbound || type > kBindingPov)
            items.push_back(OutOfRangeItem(section, prefix + "Typ", "the action unbound"));
        else if (!MappingBindingValid(type, device, 0))
            items.push_back(OutOfRangeItem(section, prefix + "Device", "the action unbound"));
        else if (!MappingBindingValid(type, device, index))
            items.push_back(OutOfRangeItem(section, prefix + "Index", "the action unbound"));
    }
    std::string text;
    for (const std::string& item : items)
        text.append(text.empty() ? "" : ", ").append(item);
    return text;
}

} // namespace

void ReportDamagedControllerMappings() {
    if (GetFileAttributes(kControllerMappingsFile) == INVALID_FILE_ATTRIBUTES) return;
    std::vector<char> list(16384, '\0');
    GetPrivateProfileStringA(nullptr, nullptr, "", list.data(), DWORD(list.size()), kControllerMappingsFile);
    std::string cut, outOfRange;
    for (const std::string& section : SplitList(list.data())) {
        const std::string missing = MissingKey(section);
        if (!missing.empty() && cut.empty()) {
            const bool exists = HasKey(section, "Exist");
            cut =
                "its entry [" + section + "] is cut short (no " + missing + "): " +
                (exists ? "that device's missing settings take their defaults and its missing bindings stay "
                          "unbound"
                        : "that device keeps its default bindings");
        }
        const std::string values = OutOfRangeValues(section);
        if (!values.empty())
            outOfRange.append(outOfRange.empty() ? "" : "; ").append("[" + section + "] " + values);
    }
    std::string reason = cut;
    if (!outOfRange.empty())
        reason.append(reason.empty() ? "" : "; ").append("values out of range: " + outOfRange);
    if (!reason.empty()) ReportFileFaultOnce(kControllerMappingsFile, "is damaged: " + reason);
}
