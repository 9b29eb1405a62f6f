// CtrlMappings.ini: each device's active bindings and settings under its instance GUID. The file is named
// relative to the working directory, so the profile functions resolve it like every game path.
#include "race/input/ControllerMappings.h"
#include "race/input/Input.h"

#include "platform/ProfileIni.h"

#include <cstdio>
#include <string>

namespace {

bool WriteInt(const std::string& section, const char* key, int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%i", value);
    return WritePrivateProfileStringA(section.c_str(), key, text, kControllerMappingsFile) != FALSE;
}

int32_t ReadInt(const std::string& section, const char* key, int32_t defaultValue) {
    return int32_t(GetPrivateProfileIntA(section.c_str(), key, defaultValue, kControllerMappingsFile));
}

std::string ActionKey(int32_t action, const char* what) {
    char key[32];
    std::snprintf(key, sizeof key, "Action%02d_%s", action, what);
    return key;
}

// The device's name as one line: control characters become blanks, so a name cannot end the line.
std::string NameLine(const char* name) {
    std::string line;
    for (size_t i = 0; i < MAX_PATH && name[i]; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        line += c < 0x20 || c == 0x7F ? ' ' : char(c);
    }
    return line;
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
    const std::string name = "\"" + NameLine(d.instance.tszInstanceName) + "\"";
    // Each entry replaces the file whole; the first that cannot be written ends the save, since the
    // rest would fail alike.
    bool ok = WritePrivateProfileStringA(section.c_str(), "MyName", name.c_str(), kControllerMappingsFile) &&
              WritePrivateProfileStringA(section.c_str(), "Exist", "1", kControllerMappingsFile) &&
              WriteInt(section, "UseMode", set.mode) && WriteInt(section, "DeadZone", set.DeadZone) &&
              WriteInt(section, "AutoRueck", int32_t(set.AutoRueck)) &&
              WriteInt(section, "UseFF", int32_t(set.UseFF));
    for (int32_t a = 0; ok && a < kStoredActionCount; ++a) {
        const ActionBinding& b = set.action[a];
        ok = WriteInt(section, ActionKey(a, "Typ").c_str(), b.type);
        if (!ok || b.type == kBindingUnbound) continue;
        ok = WriteInt(section, ActionKey(a, "Device").c_str(), b.device) &&
             WriteInt(section, ActionKey(a, "Index").c_str(), b.index);
    }
    return ok;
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
