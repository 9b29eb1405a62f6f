#pragma once
// Writes sections of CtrlMappings.ini with any keys and values, broken ones included, for tests and the
// demo content. The game itself writes the file through the profile functions.
#include <string>
#include <utility>
#include <vector>

using CtrlMappingsEntries = std::vector<std::pair<std::string, std::string>>;

// One section: "[section]" and "key=value" lines, in the given order, with CR LF line ends.
std::string CtrlMappingsSectionText(const std::string& section, const CtrlMappingsEntries& entries);

// The entries the game writes for a device: MyName, Exist 1, the four settings and actions 00..12 from
// (type, device, index) triples; Device and Index only for bound actions.
struct CtrlMappingsBinding {
    int type = -1, device = 0, index = 0;
};
CtrlMappingsEntries CtrlMappingsDeviceEntries(const std::string& name, int mode, int deadZone, int autoRueck,
                                              int useFF, const std::vector<CtrlMappingsBinding>& actions);

// Appends the section to the host file (created when missing); false when it cannot be written.
bool AppendCtrlMappingsSection(const std::string& path, const std::string& section,
                               const CtrlMappingsEntries& entries);
