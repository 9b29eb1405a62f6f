// CtrlMappings.ini: each device's active bindings and settings under its instance GUID. The file is named
// relative to the working directory, so the profile functions resolve it like every game path.
#include "race/input/ControllerMappings.h"
#include "race/input/Input.h"

#include "platform/ProfileIni.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string IntText(int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%i", value);
    return text;
}

int32_t ReadInt(const std::string& section, const char* key, int32_t defaultValue) {
    return int32_t(GetPrivateProfileIntA(section.c_str(), key, defaultValue, kControllerMappingsFile));
}

std::string ActionKey(int32_t action, const char* what) {
    char key[32];
    std::snprintf(key, sizeof key, "Action%02d_%s", action, what);
    return key;
}

// The device's name as one line in double quotes: control characters become blanks, so a name cannot end
// the line.
std::string QuotedNameLine(const char* name) {
    std::string line = "\"";
    for (size_t i = 0; i < MAX_PATH && name[i]; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        line += c < 0x20 || c == 0x7F ? ' ' : char(c);
    }
    return line + '"';
}

// Whether a binding read from the file indexes something that exists: types -1..2, devices 0 and 1, key
// codes 0..255, buttons 0..15, axes 0..7 and POV directions 0..3.
bool ValidBinding(int32_t type, int32_t device, int32_t index) {
    if (device != kBindingKeyboard && device != kBindingOwnDevice) return false;
    switch (type) {
    case kBindingButton:
        return index >= 0 && index <= (device == kBindingKeyboard ? 255 : 15);
    case kBindingAxis:
        return index >= 0 && index <= 7;
    case kBindingPov:
        return index >= 0 && index <= 3;
    default:
        return false;
    }
}

} // namespace

bool SaveControllerMappings(int32_t port) {
    if (port < 0 || port >= kInputPortCount || !InputPortDevice[port] || !InputPortDevice[port]->device)
        return true;
    const InputDevice& d = *InputPortDevice[port];
    const BindingSet& set = d.active;
    InputPortDeviceMode[port] = uint32_t(set.mode);
    const std::string section = GuidToText(d.instance.guidInstance);
    // The whole set goes to the file in one replacement: a failed or killed save leaves the old set or the
    // new one, never part of each.
    std::vector<ProfileEntry> entries = {{"MyName", QuotedNameLine(d.instance.tszInstanceName)},
                                         {"Exist", "1"},
                                         {"UseMode", IntText(set.mode)},
                                         {"DeadZone", IntText(set.DeadZone)},
                                         {"AutoRueck", IntText(int32_t(set.AutoRueck))},
                                         {"UseFF", IntText(int32_t(set.UseFF))}};
    for (int32_t a = 0; a < kStoredActionCount; ++a) {
        const ActionBinding& b = set.action[a];
        entries.push_back({ActionKey(a, "Typ"), IntText(b.type)});
        if (b.type == kBindingUnbound) continue;
        entries.push_back({ActionKey(a, "Device"), IntText(b.device)});
        entries.push_back({ActionKey(a, "Index"), IntText(b.index)});
    }
    return WritePrivateProfileEntries(section.c_str(), entries, kControllerMappingsFile) != FALSE;
}

bool LoadControllerMappings(int32_t slot) {
    if (slot < 0 || slot >= kInputSlots || !g_InputDevices[slot].device) return false;
    InputDevice& d = g_InputDevices[slot];
    const std::string section = GuidToText(d.instance.guidInstance);
    if (ReadInt(section, "Exist", 0) == 0) return false;
    BindingSet& set = d.active;
    set.mode = ReadInt(section, "UseMode", 0);
    set.DeadZone = ReadInt(section, "DeadZone", 2);
    set.AutoRueck = uint32_t(ReadInt(section, "AutoRueck", 1));
    set.UseFF = uint32_t(ReadInt(section, "UseFF", 0));
    for (int32_t a = 0; a < kStoredActionCount; ++a) {
        ActionBinding& b = set.action[a];
        const int32_t type = ReadInt(section, ActionKey(a, "Typ").c_str(), kBindingUnbound);
        int32_t device = 0, index = 0;
        if (type >= 0) {
            device = ReadInt(section, ActionKey(a, "Device").c_str(), 0);
            index = ReadInt(section, ActionKey(a, "Index").c_str(), 0);
        }
        if (ValidBinding(type, device, index))
            b = ActionBinding{int16_t(type), int16_t(device), int16_t(index), {}};
        else
            b = ActionBinding{};
    }
    BuildBindingNames(d, false);
    return true;
}
