/*
 * Builds CtrlMappings.ini sections and appends them to a file. CtrlMappingsDeviceEntries produces
 * the ordered key and value pairs for one device, CtrlMappingsSectionText formats any pair list,
 * and AppendCtrlMappingsSection appends that text to the host file.
 */
#include "tools/formats/CtrlMappingsWriter.h"

#include <cstdio>
#include <fstream>

std::string CtrlMappingsSectionText(const std::string& section, const CtrlMappingsEntries& entries) {
    // Keys and values are inserted as given, with no quoting or escaping.
    std::string text = "[" + section + "]\r\n";
    for (const auto& [key, value] : entries)
        text += key + "=" + value + "\r\n";
    return text;
}

CtrlMappingsEntries CtrlMappingsDeviceEntries(const std::string& name, int mode, int deadZone, int autoRueck,
                                              int useFF, const std::vector<CtrlMappingsBinding>& actions) {
    // Only the name is wrapped in double quotes. The numeric settings are written as plain
    // decimals.
    CtrlMappingsEntries entries = {
        {"MyName", "\"" + name + "\""},           {"Exist", "1"},
        {"UseMode", std::to_string(mode)},        {"DeadZone", std::to_string(deadZone)},
        {"AutoRueck", std::to_string(autoRueck)}, {"UseFF", std::to_string(useFF)}};
    for (size_t a = 0; a < actions.size(); ++a) {
        char key[32];
        // "%02zu" pads the action number to two digits, so a = 3 gives "Action03_".
        std::snprintf(key, sizeof key, "Action%02zu_", a);
        entries.emplace_back(std::string(key) + "Typ", std::to_string(actions[a].type));
        // Type -1 marks an unbound action, which gets only its Typ line. For example, {-1, 0, 0}
        // at a = 0 yields just "Action00_Typ=-1".
        if (actions[a].type == -1) continue;
        entries.emplace_back(std::string(key) + "Device", std::to_string(actions[a].device));
        entries.emplace_back(std::string(key) + "Index", std::to_string(actions[a].index));
    }
    return entries;
}

bool AppendCtrlMappingsSection(const std::string& path, const std::string& section,
                               const CtrlMappingsEntries& entries) {
    // Binary mode keeps the "\r\n" endings untranslated. Append mode adds to the file's end and
    // creates the file when it is missing.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << CtrlMappingsSectionText(section, entries);
    // A failed open or write leaves the stream failed, so the flush's result turns that into
    // false.
    return bool(out.flush());
}
