// CtrlMappings.ini: each device's active bindings and settings under its instance GUID. The file is named
// relative to the working directory, so the profile functions resolve it like every game path.
#include "race/input/ControllerMappings.h"
#include "race/input/Input.h"

#include "engine/UserMessage.h"
#include "platform/LastError.h"
#include "platform/ProfileIni.h"

#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Decimal text of a value for the file; 16 bytes hold the longest int32_t, "-2147483648", with its
// terminator.
std::string IntText(int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%i", value);
    return text;
}

// Returns the setting under key in the device's section, or defaultValue when the key is absent.
int32_t ReadInt(const std::string& section, const char* key, int32_t defaultValue) {
    return int32_t(GetPrivateProfileIntA(section.c_str(), key, defaultValue, kControllerMappingsFile));
}

// Builds the key of one action's field, with the action number padded to two digits: action 3 with
// "Typ" gives "Action03_Typ".
std::string ActionKey(int32_t action, const char* what) {
    char key[32];
    std::snprintf(key, sizeof key, "Action%02d_%s", action, what);
    return key;
}

// The device's name as one line in double quotes: control characters become blanks, so a name cannot end
// the line.
std::string QuotedNameLine(const char* name) {
    std::string line = "\"";
    // The MAX_PATH bound stops the copy even when the name has no terminator within that length.
    for (size_t i = 0; i < MAX_PATH && name[i]; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // Control bytes and DEL become blanks; bytes 0x80 and above pass unchanged.
        line += c < 0x20 || c == 0x7F ? ' ' : char(c);
    }
    return line + '"';
}

} // namespace

// Checks one stored setting's range on load. UseMode must be one of the three device modes,
// DeadZone a percent 0..99, and any other key a flag of 0 or 1.
bool MappingSettingInRange(const std::string& key, int32_t value) {
    if (key == "UseMode") return value >= kInputModeKeyboard && value <= kInputModeWheel;
    if (key == "DeadZone") return value >= 0 && value <= 99;
    return value == 0 || value == 1; // AutoRueck, UseFF
}

// Checks whether a stored binding can be used. An unbound one always can, whatever its device and
// index; otherwise the device must be the keyboard or the slot's own device. A keyboard button is
// a key code 0..255 and a device button 0..15, while axis 0..7 and POV 0..3 apply to either
// device.
bool MappingBindingValid(int32_t type, int32_t device, int32_t index) {
    if (type == kBindingUnbound) return true;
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

// Writes the active set of the device on a port. A port outside the table, or one without a
// device, has nothing to save and counts as success. On failure the reason is reported and, when
// why is given, also returned there.
bool SaveControllerMappings(int32_t port, std::string* why) {
    if (port < 0 || port >= kInputPortCount || !InputPortDevice[port] || !InputPortDevice[port]->device)
        return true;
    const InputDevice& d = *InputPortDevice[port];
    const BindingSet& set = d.active;
    // The port's mode takes the saved mode here, before the write, so the port follows the set
    // whether or not the write succeeds.
    InputPortDeviceMode[port] = uint32_t(set.mode);
    // Each device keeps its own section named by its instance GUID, so two devices of the same
    // model keep separate bindings.
    const std::string section = GuidToText(d.instance.guidInstance);
    // The whole set goes to the file in one replacement: a failed or killed save leaves the old set or the
    // new one, never part of each.
    std::vector<ProfileEntry> entries = {{"MyName", QuotedNameLine(d.instance.tszInstanceName)},
                                         {"Exist", "1"},
                                         {"UseMode", IntText(set.mode)},
                                         {"DeadZone", IntText(set.DeadZone)},
                                         {"AutoRueck", IntText(int32_t(set.AutoRueck))},
                                         {"UseFF", IntText(int32_t(set.UseFF))}};
    // Every action writes its Typ; Device and Index follow only for a bound action, so an unbound
    // one is a single key.
    for (int32_t a = 0; a < kStoredActionCount; ++a) {
        const ActionBinding& b = set.action[a];
        entries.push_back({ActionKey(a, "Typ"), IntText(b.type)});
        if (b.type == kBindingUnbound) continue;
        entries.push_back({ActionKey(a, "Device"), IntText(b.device)});
        entries.push_back({ActionKey(a, "Index"), IntText(b.index)});
    }
    // The error code is cleared first, so a failure that sets no code can be told apart and
    // reported as "a write error".
    SetLastError(ERROR_SUCCESS);
    if (WritePrivateProfileEntries(section.c_str(), entries, kControllerMappingsFile)) return true;
    const DWORD error = GetLastError();
    const std::string reason = error != ERROR_SUCCESS ? LastErrorReason(error) : std::string("a write error");
    ReportFileFault(kControllerMappingsFile,
                    "not saved: " + reason + ": the bindings set in the menu hold until the game ends");
    if (why) *why = std::string(kControllerMappingsFile) + ": " + reason;
    return false;
}

// Reads the slot's section over the set already in place. When false comes back for a bad or empty
// slot, or for a section without a nonzero Exist, the caller's defaults stand.
bool LoadControllerMappings(int32_t slot) {
    if (slot < 0 || slot >= kInputSlots || !g_InputDevices[slot].device) return false;
    InputDevice& d = g_InputDevices[slot];
    const std::string section = GuidToText(d.instance.guidInstance);
    if (ReadInt(section, "Exist", 0) == 0) return false;
    BindingSet& set = d.active;
    // A setting out of its range keeps the device's default (ReportDamagedControllerMappings names it).
    const auto setting = [&](const char* key, int32_t readDefault, auto& value) {
        // A key missing from the file yields readDefault, which is in range and so is taken: a
        // missing DeadZone makes it 2. The value is cast to the field's own type, int32_t or
        // uint32_t.
        const int32_t read = ReadInt(section, key, readDefault);
        if (MappingSettingInRange(key, read))
            value = static_cast<std::remove_reference_t<decltype(value)>>(read);
    };
    setting("UseMode", 0, set.mode);
    setting("DeadZone", 2, set.DeadZone);
    setting("AutoRueck", 1, set.AutoRueck);
    setting("UseFF", 0, set.UseFF);
    for (int32_t a = 0; a < kStoredActionCount; ++a) {
        ActionBinding& b = set.action[a];
        // A missing Typ reads as unbound.
        const int32_t type = ReadInt(section, ActionKey(a, "Typ").c_str(), kBindingUnbound);
        int32_t device = 0, index = 0;
        // Device and Index are read only for a nonnegative type; otherwise both stay 0.
        if (type >= 0) {
            device = ReadInt(section, ActionKey(a, "Device").c_str(), 0);
            index = ReadInt(section, ActionKey(a, "Index").c_str(), 0);
        }
        // A binding that fails the check, like an unbound one, becomes a default-constructed
        // ActionBinding. So nothing outside the ranges of MappingBindingValid is kept.
        if (type != kBindingUnbound && MappingBindingValid(type, device, index))
            b = ActionBinding{int16_t(type), int16_t(device), int16_t(index), {}};
        else
            b = ActionBinding{};
    }
    // The binding names are rebuilt from the set just read.
    BuildBindingNames(d, false);
    return true;
}
