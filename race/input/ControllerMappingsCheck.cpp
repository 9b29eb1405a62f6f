// CtrlMappings.ini checked as a whole before the devices read their entries: an entry cut short (a file
// cut while it was written, or damaged later), an entry whose name is no device's (a damaged section
// header), values out of range (a file edited by hand) and a file none of whose entries is for a device
// attached now are named, since the devices they cover silently lose bindings or settings.
#include "race/input/ControllerMappings.h"
#include "race/input/Input.h"

#include "engine/UserMessage.h"
#include "platform/FileSystem.h"
#include "platform/ProfileIni.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <strings.h>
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

// Whether a section's name is an instance GUID in the shape the saves write ("{XXXXXXXX-XXXX-XXXX-XXXX-
// XXXXXXXXXXXX}"; the lookup ignores case, so lower-case digits read as well).
bool IsGuidText(const std::string& name) {
    static const char kShape[] = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
    if (name.size() != sizeof kShape - 1) return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (kShape[i] == 'X' ? !std::isxdigit(static_cast<unsigned char>(name[i])) : name[i] != kShape[i])
            return false;
    return true;
}

// "[a]" or "[a], [b]": the sections as the file names them.
std::string SectionList(const std::vector<std::string>& sections) {
    std::string text;
    for (const std::string& section : sections)
        text.append(text.empty() ? "" : ", ").append("[" + section + "]");
    return text;
}

// The devices attached now whose entry the file lacks, and whether any attached device has one.
struct DevicesRead {
    std::vector<std::string> withoutEntry; // their names
    bool anyWithEntry = false;
    bool anyAttached = false;
};

DevicesRead DevicesReadFrom(const std::vector<std::string>& sections) {
    DevicesRead read;
    for (const InputDevice& device : g_InputDevices) {
        if (!device.device) continue;
        read.anyAttached = true;
        const std::string id = GuidToText(device.instance.guidInstance);
        bool found = false;
        for (const std::string& section : sections)
            found = found || strcasecmp(section.c_str(), id.c_str()) == 0;
        read.anyWithEntry = read.anyWithEntry || found;
        if (!found)
            read.withoutEntry.push_back(device.instance.tszInstanceName[0] ? device.instance.tszInstanceName
                                                                           : "the device " + id);
    }
    return read;
}

// What the devices without an entry use instead: "Keyboard keeps its default bindings".
std::string DefaultsClause(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text.append(text.empty() ? "" : ", ").append(name);
    return text + (names.size() == 1 ? " keeps its" : " keep their") + " default bindings";
}

} // namespace

void ReportDamagedControllerMappings() {
    if (GetFileAttributes(kControllerMappingsFile) == INVALID_FILE_ATTRIBUTES) return;
    std::vector<char> list(16384, '\0');
    GetPrivateProfileStringA(nullptr, nullptr, "", list.data(), DWORD(list.size()), kControllerMappingsFile);
    const std::vector<std::string> sections = SplitList(list.data());
    std::string cut, outOfRange;
    std::vector<std::string> unnamed, devices; // whole entries named by no GUID; entries named by one
    for (const std::string& section : sections) {
        const std::string missing = MissingKey(section);
        if (!missing.empty() && cut.empty()) {
            const bool exists = HasKey(section, "Exist");
            cut =
                "its entry [" + section + "] is cut short (no " + missing + "): " +
                (exists ? "that device's missing settings take their defaults and its missing bindings stay "
                          "unbound"
                        : "that device keeps its default bindings");
        }
        if (IsGuidText(section))
            devices.push_back(section);
        else if (missing.empty())
            unnamed.push_back(section);
        const std::string values = OutOfRangeValues(section);
        if (!values.empty())
            outOfRange.append(outOfRange.empty() ? "" : "; ").append("[" + section + "] " + values);
    }
    // What the devices attached now lose by an entry no device reads, or by a file with none of theirs.
    const DevicesRead read = DevicesReadFrom(sections);
    const std::string defaults = read.withoutEntry.empty() ? "" : ": " + DefaultsClause(read.withoutEntry);
    std::string damage = cut;
    if (!unnamed.empty())
        damage.append(damage.empty() ? "" : "; ")
            .append(unnamed.size() == 1
                        ? "its entry " + SectionList(unnamed) +
                              " is not named by a device's instance GUID: no device reads it"
                        : "its entries " + SectionList(unnamed) +
                              " are not named by a device's instance GUID: no device reads them")
            .append(defaults);
    if (!outOfRange.empty())
        damage.append(damage.empty() ? "" : "; ").append("values out of range: " + outOfRange);
    std::string reason = damage.empty() ? "" : "is damaged: " + damage;
    if (read.anyAttached && !read.anyWithEntry && unnamed.empty())
        reason.append(reason.empty() ? "" : "; ")
            .append(devices.empty() ? "it holds no device's entry"
                    : devices.size() == 1
                        ? "its entry " + SectionList(devices) + " is for no device attached now"
                        : "its entries " + SectionList(devices) + " are for no device attached now")
            .append(defaults);
    if (!reason.empty()) ReportFileFaultOnce(kControllerMappingsFile, reason);
}
