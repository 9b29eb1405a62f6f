#pragma once
// Tables filled from the devices: the save-game folders and the controller ports.
#include "QUIMCommon/NVQ/CF_NDTabelle.h"

#include <string>

namespace NVQ {

class DeviceTables {
public:
    // Columns 1 to 10 "name", "jahr", "monat", "tag", "stunde", "minute", "sekunde", "blocks", "i_blocks",
    // "s_minute"; one row per sub-folder of folder (that holds requiredFile when it is given).
    static void FillSaveGames(CF_NDTabelle& table, const std::string& requiredFile,
                              const std::string& folder);
    // Columns 1 "Flag" (port active) and 2 "Typ" (device mode), rows 1 to 4 for ports 0 to 3.
    static void FillPads(CF_NDTabelle& table);
};

} // namespace NVQ
