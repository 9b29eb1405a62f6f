/*
 * Fills tables for the script commands from device state: save-game folders become one row each,
 * with the name, date and time parts and size texts, and the four controller ports get their
 * active flag and mode. Both fill functions leave an empty table alone. They make sure their
 * columns exist with fixed labels, set the row count to the data plus header row 0, and write data
 * from row 1.
 */
#include "QUIMCommon/NVQ/DeviceTables.h"

#include "player/QUIMPlayer.h"

#include <vector>

namespace NVQ {

namespace {

// The column with the id, created when missing, labelled.
TableColumn& LabelledColumn(CF_NDTabelle& table, uint32_t id, const char* label) {
    // An existing column keeps its cells and only has its label rewritten; a new one is stored
    // first and then fetched again by id, so the returned reference is the table's own copy.
    if (table.GetColumn(id).IsEmptyColumn()) {
        TableColumn column;
        column.SetId(id);
        table.SetColumn(id, column);
    }
    TableColumn& column = table.GetColumn(id);
    column.SetLabel(label);
    return column;
}

} // namespace

void DeviceTables::FillSaveGames(CF_NDTabelle& table, const std::string& requiredFile,
                                 const std::string& folder) {
    if (table.IsEmptyTable()) return;
    std::vector<FileListEntry> entries;
    FileList::ListDirectory(folder, entries, requiredFile);
    static const char* const kLabels[10] = {"name",   "jahr",    "monat",  "tag",      "stunde",
                                            "minute", "sekunde", "blocks", "i_blocks", "s_minute"};
    for (uint32_t id = 1; id <= 10; ++id)
        LabelledColumn(table, id, kLabels[id - 1]);
    // One row more than there are entries, because row 0 is the header: three folders give a row
    // count of 4, with data in rows 1 to 3.
    table.SetRowCount(static_cast<int32_t>(entries.size()) + 1);
    for (size_t i = 0; i < entries.size(); ++i) {
        const FileListEntry& entry = entries[i];
        const int32_t row = static_cast<int32_t>(i) + 1;
        table.GetCell(1, row).SetLiteralText(entry.name); // a folder's name: shown as it is
        const uint32_t numbers[6] = {entry.year, entry.month,  entry.day,
                                     entry.hour, entry.minute, entry.second};
        for (uint32_t k = 0; k < 6; ++k)
            table.GetCell(2 + k, row).SetLong(static_cast<int32_t>(numbers[k]));
        table.GetCell(8, row).SetText(entry.sizeText);
        table.GetCell(9, row).SetLong(static_cast<int32_t>(entry.sizeValue));
        table.GetCell(10, row).SetText(entry.minuteText);
    }
}

void DeviceTables::FillPads(CF_NDTabelle& table) {
    if (table.IsEmptyTable()) return;
    LabelledColumn(table, 1, "Flag");
    LabelledColumn(table, 2, "Typ");
    table.SetRowCount(5);
    for (int32_t port = 0; port < 4; ++port) {
        table.GetCell(1, port + 1).SetLong(PadState::IsActive(port) ? 1 : 0);
        table.GetCell(2, port + 1).SetLong(static_cast<int32_t>(PadState::Get(port)));
    }
}

} // namespace NVQ
